/*
 * Carries out the keyboard service's system calls through Win32. Win32Api holds no state: its
 * methods convert handles and strings, make the call and, where the caller needs to know, turn a
 * failure into false, an empty optional or a default value.
 */
#include "system_api.h"

#include <windows.h>
#include <shellapi.h>

#include <vector>

namespace quorrin::keyboard {

namespace {

// Valid because wchar_t is 16 bits wide on Windows, like char16_t. The pointer belongs to text and
// must not outlive it.
const wchar_t* Wide(const std::u16string& text)
{
    return reinterpret_cast<const wchar_t*>(text.c_str());
}

HWND Handle(Hwnd window)
{
    return reinterpret_cast<HWND>(window);
}

class Win32Api final : public IWindowsApi {
public:
    Hwnd FindWindowByClass(const std::u16string& className) override
    {
        return reinterpret_cast<Hwnd>(FindWindowW(Wide(className), nullptr));
    }

    // The leading "::" selects the Win32 function; without it the name would mean this method.
    bool IsWindowVisible(Hwnd window) override { return ::IsWindowVisible(Handle(window)) != FALSE; }

    bool IsIconic(Hwnd window) override { return ::IsIconic(Handle(window)) != FALSE; }

    std::uint32_t WindowStyle(Hwnd window) override
    {
        return static_cast<std::uint32_t>(GetWindowLongW(Handle(window), GWL_STYLE));
    }

    bool GetWindowRect(Hwnd window, TRect& rect) override
    {
        RECT r;
        // On failure rect keeps the caller's values.
        if (!::GetWindowRect(Handle(window), &r))
            return false;
        rect = {r.left, r.top, r.right, r.bottom};
        return true;
    }

    std::optional<std::u16string> EnvironmentVariable(const std::u16string& name) override
    {
        // This size counts the terminating NUL, the length from the second call does not: "C:"
        // gives 3, then 2.
        const DWORD size = GetEnvironmentVariableW(Wide(name), nullptr, 0);
        if (size == 0)
            return std::nullopt;
        std::vector<wchar_t> buffer(size);
        const DWORD length = GetEnvironmentVariableW(Wide(name), buffer.data(), size);
        // A variable that is empty counts as unset. A length of size or more means the value grew
        // between the two calls and did not fit.
        if (length == 0 || length >= size)
            return std::nullopt;
        return std::u16string(reinterpret_cast<const char16_t*>(buffer.data()), length);
    }

    std::u16string SystemWindowsDirectory() override
    {
        wchar_t buffer[MAX_PATH] = {};
        const UINT length = GetSystemWindowsDirectoryW(buffer, MAX_PATH);
        // For a buffer that is too small the call returns the size it needs, so its content can't
        // be used.
        if (length == 0 || length >= MAX_PATH)
            return u"C:\\Windows";
        return std::u16string(reinterpret_cast<const char16_t*>(buffer), length);
    }

    bool StartProcess(const std::u16string& application, const std::u16string& commandLine) override
    {
        // CreateProcessW may write into its command line.
        std::vector<wchar_t> command(commandLine.begin(), commandLine.end());
        // The string's range ends before its NUL, which CreateProcessW needs.
        command.push_back(L'\0');
        STARTUPINFOW startup = {};
        startup.cb = sizeof(startup);
        // Without this flag wShowWindow is ignored.
        startup.dwFlags = STARTF_USESHOWWINDOW;
        startup.wShowWindow = SW_SHOWNORMAL;
        PROCESS_INFORMATION process = {};
        if (!CreateProcessW(Wide(application), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                            &startup, &process))
            return false;
        // Closing the handles does not end the new process; keeping them would leak two with each
        // start.
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        return true;
    }

    void ShellOpen(Hwnd owner, const std::u16string& file) override
    {
        // A null verb stands for the file's default action. The result is dropped, so the caller
        // can't learn of a failure.
        ShellExecuteW(Handle(owner), nullptr, Wide(file), nullptr, nullptr, SW_SHOWNORMAL);
    }

    void SetActiveWindow(Hwnd window) override { ::SetActiveWindow(Handle(window)); }

    void SetFocus(Hwnd window) override { ::SetFocus(Handle(window)); }

    // Posting returns at once, before the window has handled the command, so it may still be
    // visible afterwards.
    void PostCloseCommand(Hwnd window) override { PostMessageW(Handle(window), WM_SYSCOMMAND, SC_CLOSE, 0); }

    int GetSystemMetrics(int index) override { return ::GetSystemMetrics(index); }

    OsVersion Version() override
    {
        // RtlGetVersion reports the real version, whatever the manifest says.
        using RtlGetVersionFunction = LONG(WINAPI*)(OSVERSIONINFOW*);
        OSVERSIONINFOW info = {};
        // The size has to be set before the call, which uses it to recognise the structure.
        info.dwOSVersionInfoSize = sizeof(info);
        // GetModuleHandleW adds no reference to the module, so there is nothing to release.
        if (const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll")) {
            const auto rtlGetVersion = reinterpret_cast<RtlGetVersionFunction>(
                reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetVersion")));
            // Zero is the success status; with anything else the default version below is
            // returned.
            if (rtlGetVersion && rtlGetVersion(&info) == 0)
                return {int(info.dwMajorVersion), int(info.dwMinorVersion)};
        }
        return {};
    }
};

} // namespace

std::unique_ptr<IWindowsApi> CreateSystemApi()
{
    return std::make_unique<Win32Api>();
}

} // namespace quorrin::keyboard
