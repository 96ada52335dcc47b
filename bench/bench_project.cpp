// Runs into an app project as a build pipeline makes them, and prints the
// medians (CPU and wall) of each: the first run, an unchanged run and a
// check as the record's hashes answer them, and the same two made the way
// that renders every picture to compare it (the record without the hashes
// of what each platform was made from).
//   bench_project [runs] [project]   (default: the Capacitor fixture)
#include "median.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>
#include <vector>

namespace {

// Measures the program by starting it as a child process, one at a time, in fresh copies of a
// fixture project. Each round goes through a first run, an unchanged run and a check, then removes
// the platforms' hashes from the record and measures the check and the run again. The order
// matters, because each step relies on the state the one before left in the project. Run returns a
// Cost and ends the benchmark on an unexpected exit code, so the medians come from rounds in which
// each run ended as expected.
struct Cost {
    double cpuMs = 0;
    double wallMs = 0;
};

// The total of all children that have ended and been waited for, so it grows from run to run. A
// single run's share is the difference between two readings.
double ChildrenCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// Reads the children's CPU total before and after the run. This works because no other child runs
// meanwhile.
Cost Run(const QStringList& arguments, int expected)
{
    const double cpu = ChildrenCpuMs();
    QElapsedTimer wall;
    wall.start();
    QProcess process;
    process.start(QStringLiteral(QUORRIN_PROGRAM), arguments);
    // -1 turns off the default limit of 30 seconds. The wait also has to come before the second
    // CPU reading, as a child still running is not in the total.
    process.waitForFinished(-1);
    const Cost cost{ChildrenCpuMs() - cpu, wall.nsecsElapsed() / 1e6};
    if (process.exitCode() != expected) {
        std::fprintf(stderr, "quorrin %s: exit %d\n%s\n", qPrintable(arguments.join(u' ')), process.exitCode(),
                     process.readAllStandardError().constData());
        std::exit(1);
    }
    return cost;
}

// Gives each round its own project, so the runs never write to the fixture. Hidden files come
// along as well.
void CopyTree(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = to + u'/' + QDir(from).relativeFilePath(path);
        QDir().mkpath(QFileInfo(target).path());
        QFile::copy(path, target);
    }
}

// The record as a Quorrin without the platforms' hashes left it.
void ForgetWhatPlatformsWereMadeFrom(const QString& project)
{
    QFile file(project + QStringLiteral("/.quorrin/project.json"));
    file.open(QIODevice::ReadOnly);
    QJsonObject record = QJsonDocument::fromJson(file.readAll()).object();
    // The file has to be closed before it can be opened again for writing.
    file.close();
    // The record's other entries stay as they were.
    record.remove(QStringLiteral("platforms"));
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(QJsonDocument(record).toJson());
}

} // namespace

int main(int argc, char** argv)
{
    // The program started by Run inherits this setting, so it needs no display either.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    // Zero, a negative number or text that is not a number gives one run.
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    const QString fixture = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral(QUORRIN_PROJECTS "/capacitor");
    QTemporaryDir dir;

    // A 3000 x 3000 logo, as a design tool exports one.
    QImage logo(3000, 3000, QImage::Format_ARGB32);
    logo.fill(Qt::transparent);
    {
        QPainter painter(&logo);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor(220, 40, 40));
        painter.drawEllipse(QRectF(300, 300, 2400, 2400));
    }
    const QString logoPath = dir.filePath(QStringLiteral("logo.png"));
    // Written once, before the rounds, so the picture is the same file in all runs and cannot
    // itself cause a change.
    logo.save(logoPath);
    const QStringList options{"--icons", "--main", logoPath, "--background-color", "#1E2A44"};

    std::vector<double> firstCpu, firstWall, againCpu, againWall, checkCpu, checkWall, oldAgainCpu, oldAgainWall,
        oldCheckCpu, oldCheckWall;
    for (int run = 0; run < runs; ++run) {
        const QString project = dir.filePath(QStringLiteral("app%1").arg(run));
        CopyTree(fixture, project);
        const QStringList into = QStringList{"--project", project} + options;
        const Cost first = Run(into, 0);
        // Same arguments on the project just written, so nothing is left to change.
        const Cost again = Run(into, 0);
        // Exit code 0 is required here too: a check that ends otherwise stops the benchmark.
        const Cost check = Run(into + QStringList{"--check"}, 0);
        ForgetWhatPlatformsWereMadeFrom(project);
        // The check has to come before the run, which puts the hashes back; after it, the check
        // would be answered from them.
        const Cost oldCheck = Run(into + QStringList{"--check"}, 0);
        const Cost oldAgain = Run(into, 0); // writes the hashes again
        ForgetWhatPlatformsWereMadeFrom(project);
        firstCpu.push_back(first.cpuMs), firstWall.push_back(first.wallMs);
        againCpu.push_back(again.cpuMs), againWall.push_back(again.wallMs);
        checkCpu.push_back(check.cpuMs), checkWall.push_back(check.wallMs);
        oldAgainCpu.push_back(oldAgain.cpuMs), oldAgainWall.push_back(oldAgain.wallMs);
        oldCheckCpu.push_back(oldCheck.cpuMs), oldCheckWall.push_back(oldCheck.wallMs);
    }
    std::printf("project run, %s with --icons and a 3000 x 3000 logo, medians of %d runs (ms)\n",
                qPrintable(QDir(fixture).dirName()), runs);
    std::printf("%-34s %10s %10s\n", "", "CPU", "wall");
    // Prints one table row, CPU before wall, with each median taken over the rounds.
    const auto line = [](const char* what, const std::vector<double>& cpu, const std::vector<double>& wall) {
        std::printf("%-34s %10.1f %10.1f\n", what, Median(cpu), Median(wall));
    };
    line("first run", firstCpu, firstWall);
    line("unchanged run, rendering (old)", oldAgainCpu, oldAgainWall);
    line("unchanged run, by hashes (new)", againCpu, againWall);
    line("--check, rendering (old)", oldCheckCpu, oldCheckWall);
    line("--check, by hashes (new)", checkCpu, checkWall);
    // Ratios of the medians: an unchanged run of 50 ms against a first run of 2000 ms prints
    // 0.025.
    std::printf("new / first run: unchanged run %.3f, --check %.3f (CPU)\n", Median(againCpu) / Median(firstCpu),
                Median(checkCpu) / Median(firstCpu));
    return 0;
}
