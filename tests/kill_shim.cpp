// Preloaded into a run of quorrin: sends the process SIGKILL just before its
// Nth rename or removal of a file (QUORRIN_KILL_AT=N), as a power cut or an
// out-of-memory kill would stop it there.
#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>

namespace {

std::atomic<long> calls{0};

void MaybeKill()
{
    static const long at = [] {
        const char* given = std::getenv("QUORRIN_KILL_AT");
        return given ? std::atol(given) : 0L;
    }();
    if (at > 0 && calls.fetch_add(1) + 1 == at)
        ::kill(::getpid(), SIGKILL);
}

template <typename Function>
Function Next(const char* name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" {

int rename(const char* from, const char* to)
{
    MaybeKill();
    return Next<int (*)(const char*, const char*)>("rename")(from, to);
}

int renameat(int fromDir, const char* from, int toDir, const char* to)
{
    MaybeKill();
    return Next<int (*)(int, const char*, int, const char*)>("renameat")(fromDir, from, toDir, to);
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags)
{
    MaybeKill();
    return Next<int (*)(int, const char*, int, const char*, unsigned)>("renameat2")(fromDir, from, toDir, to, flags);
}

int unlink(const char* path)
{
    MaybeKill();
    return Next<int (*)(const char*)>("unlink")(path);
}

int unlinkat(int dir, const char* path, int flags)
{
    MaybeKill();
    return Next<int (*)(int, const char*, int)>("unlinkat")(dir, path, flags);
}

} // extern "C"
