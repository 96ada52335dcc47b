// Two builds of the program side by side on the big inputs, interleaved run
// by run: the medians of CPU, wall time and peak memory of each workload,
// and whether every file the two write is the same, byte for byte.
//   bench_pipeline OLD NEW [runs] [cores]
// OLD and NEW are quorrin programs (a build of an earlier commit, this
// build's); cores, when given, pins both to that many cores (taskset).
#include "median.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdio>
#include <map>
#include <vector>

// Draws a logo and a photo into a temporary folder, then takes each workload through both programs
// in turn. Run starts one child process, waits for it and returns its Cost, and Files hashes what
// the child wrote. Each run gets an output folder of its own, removed afterwards, so no run finds
// an earlier one's files. Hashing happens after the child has ended and so stays out of the
// timings. The exit status is 0 when the outputs match, 1 when they differ or a child fails, and 2
// when a program is missing from the arguments.
extern char** environ;

namespace {

// What one child process used. CPU time adds up all its threads, so it can exceed the wall time.
struct Cost {
    double cpuMs = 0;
    double wallMs = 0;
    double peakMb = 0;
};

// Starts the command and blocks until it ends. A command that cannot start or does not exit with 0
// ends the whole benchmark, so a returned Cost belongs to a successful run.
Cost Run(const QString& program, const QStringList& arguments, int cores)
{
    QStringList command;
    // With cores 2 the command begins with taskset -c 0-1; with 0 or less it is the bare program.
    if (cores > 0)
        command << QStringLiteral("taskset") << QStringLiteral("-c") << QStringLiteral("0-%1").arg(cores - 1);
    command << program << arguments;
    std::vector<QByteArray> bytes;
    for (const QString& part : command)
        bytes.push_back(part.toLocal8Bit());
    // argv holds pointers into bytes, so bytes has to stay alive and unchanged until the process
    // is started.
    std::vector<char*> argv;
    for (QByteArray& part : bytes)
        argv.push_back(part.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's output is discarded so that it cannot break up the table printed here.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    QElapsedTimer wall;
    wall.start();
    pid_t pid = 0;
    // The p variant searches PATH, which is how the bare name taskset is found. Under taskset, a
    // program that cannot start shows up as a failed exit below instead.
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        std::fprintf(stderr, "cannot start %s\n", argv[0]);
        std::exit(1);
    }
    int status = 0;
    rusage usage{};
    // wait4 reports the usage of this child. RUSAGE_CHILDREN would give the largest peak of all
    // children so far, and a small run after a big one would show the big one's memory.
    wait4(pid, &status, 0, &usage);
    posix_spawn_file_actions_destroy(&actions);
    // A child killed by a signal has no exit code, so WIFEXITED is asked first.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed\n", qPrintable(command.join(u' ')));
        std::exit(1);
    }
    // User and system time together in milliseconds: 1 s and 250000 µs make 1250 ms. Linux gives
    // ru_maxrss in KiB, hence the division by 1024.
    return Cost{(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3,
                wall.nsecsElapsed() / 1e6, usage.ru_maxrss / 1024.0};
}

// Every file below root, by path, with its hash; .quorrin's record (which
// names the program's version) left out.
std::map<QString, QByteArray> Files(const QString& root)
{
    std::map<QString, QByteArray> files;
    // Without QDir::Hidden, files whose names begin with a dot would escape the comparison.
    for (QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
        const QString path = it.next();
        const QString relative = QDir(root).relativeFilePath(path);
        // The path is relative to root, so this matches the folder directly below root and not one
        // deeper in the tree.
        if (relative.startsWith(QStringLiteral(".quorrin/")))
            continue;
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        files[relative] = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
    }
    return files;
}

// Copies files and makes the folders they need first, as QFile::copy does not create them. Folders
// without files are not carried over.
void CopyTree(const QString& from, const QString& to)
{
    for (QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
        const QString path = it.next();
        const QString target = to + u'/' + QDir(from).relativeFilePath(path);
        QDir().mkpath(QFileInfo(target).path());
        QFile::copy(path, target);
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Has to be set before the application object is made. The children inherit the environment
    // through environ, so they run without a display too.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt is shown the program's name alone; the other arguments belong to the benchmark.
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_pipeline OLD NEW [runs] [cores]\n");
        return 2;
    }
    const QString programs[2] = {QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2])};
    const int runs = argc > 3 ? std::max(1, atoi(argv[3])) : 5;
    const int cores = argc > 4 ? atoi(argv[4]) : 0;
    QTemporaryDir dir;

    // A 3000 x 3000 logo with soft edges and a 4000 x 3000 photograph-like
    // background, made the same every time.
    QImage logo(3000, 3000, QImage::Format_ARGB32);
    logo.fill(Qt::transparent);
    {
        // The block ends the painter before the image is saved.
        QPainter painter(&logo);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor(64, 96, 224));
        painter.setPen(Qt::NoPen);
        painter.drawRoundedRect(QRectF(300, 300, 2400, 2400), 400, 400);
        painter.setBrush(Qt::white);
        painter.drawEllipse(QPointF(1500, 1500), 700, 700);
        painter.setBrush(QColor(240, 176, 48));
        painter.drawEllipse(QPointF(1300, 1300), 150, 150);
    }
    QImage photo(4000, 3000, QImage::Format_RGB32);
    QRandomGenerator random(4711);
    for (int y = 0; y < photo.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(photo.scanLine(y));
        // Red and green are slow ramps and blue is noise: at x 1600, y 240 red is 100 + 10 = 110
        // and green is 384000 / 5000 = 76. The largest x * y is about 12 million, well within an
        // int.
        for (int x = 0; x < photo.width(); ++x)
            line[x] = qRgb((x / 16 + y / 24) % 256, (x * y / 5000) % 256, int(random.bounded(256)));
    }
    const QString logoPath = dir.filePath(QStringLiteral("logo.png"));
    const QString deepLogoPath = dir.filePath(QStringLiteral("logo-16-bit.png"));
    const QString photoPath = dir.filePath(QStringLiteral("photo.jpg"));
    logo.save(logoPath);
    logo.convertToFormat(QImage::Format_RGBA64).save(deepLogoPath); // as design tools write 16-bit logos
    photo.save(photoPath, "JPEG", 90);

    struct Workload {
        const char* name;
        QStringList arguments; // @OUT@ for the output folder
        // When true, the fixture project is copied to the output folder before the run, outside
        // the measured time.
        bool project = false;
    };
    const std::vector<Workload> workloads = {
        {"export (a): 37 targets, 3000 px logo", {"--export", "@OUT@", "--main", logoPath}},
        {"export (a), the logo at 16 bits", {"--export", "@OUT@", "--main", deepLogoPath}},
        {"--preset all --icons, logo and photo",
         {"--export", "@OUT@", "--preset", "all", "--icons", "--main", logoPath, "--background", photoPath}},
        {"Capacitor project with icons", {"--project", "@OUT@", "--icons", "--main", logoPath}, true},
    };
    bool same = true;
    std::printf("medians of %d interleaved runs%s\n", runs,
                cores > 0 ? qPrintable(QStringLiteral(", on %1 cores").arg(cores)) : "");
    std::printf("%-40s %9s %9s %9s %9s %8s %8s\n", "", "old CPU", "new CPU", "old wall", "new wall", "old MB", "new MB");
    for (const Workload& workload : workloads) {
        std::vector<double> cpu[2], wall[2], peak[2];
        std::map<QString, QByteArray> written[2];
        // The programs alternate within each run, so a machine that slows down or warms up over
        // time affects both alike.
        for (int run = 0; run < runs; ++run)
            for (int which = 0; which < 2; ++which) {
                const QString out = dir.filePath(QStringLiteral("out-%1-%2").arg(which).arg(run));
                if (workload.project)
                    CopyTree(QStringLiteral(QUORRIN_PROJECTS "/capacitor"), out);
                QStringList arguments = workload.arguments;
                // Works on this run's copy; the workload keeps its placeholder for the next run.
                arguments.replaceInStrings(QStringLiteral("@OUT@"), out);
                const Cost cost = Run(programs[which], arguments, cores);
                cpu[which].push_back(cost.cpuMs);
                wall[which].push_back(cost.wallMs);
                peak[which].push_back(cost.peakMb);
                // The files of the first run stand for the workload; later runs add measurements
                // only.
                if (run == 0)
                    written[which] = Files(out);
                QDir(out).removeRecursively();
            }
        // The maps are equal only if both paths and hashes agree, so a file that one program did
        // not write counts as a difference.
        const bool identical = written[0] == written[1];
        same &= identical;
        std::printf("%-40s %9.0f %9.0f %9.0f %9.0f %8.0f %8.0f %s\n", workload.name, Median(cpu[0]), Median(cpu[1]),
                    Median(wall[0]), Median(wall[1]), Median(peak[0]), Median(peak[1]),
                    identical ? "" : "(files differ)");
    }
    std::printf("%s\n", same ? "every file byte-identical" : "FILES DIFFER");
    return same ? 0 : 1;
}
