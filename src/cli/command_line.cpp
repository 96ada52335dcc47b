/*
 * Carries one command line from raw arguments to exit code. RunCommandLine parses the options,
 * lays them over the setup file if one is named, checks the result and passes it to Export, which
 * writes a folder itself or leaves a project to RunProject. All of them fill one Report as they
 * go, so after a failure it still holds what was done before; Failed adds the error. The JSON
 * document is printed from that Report at the very end, outside the try block, which is why it
 * appears for failed runs too.
 */
#include "command_line.h"

#include "arguments.h"
#include "export_plan.h"
#include "project_command.h"
#include "library_versions.h"
#include "setup_file.h"
#include "stop_signals.h"
#include "web.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

namespace quorrin {

namespace {

// Describes one written picture. The path is relative to the document's "folder"; "warnings" is
// present even when empty, while "sameAs" and "devices" appear only when there is something to
// say.
QJsonObject FileJson(const ExportedFile& file)
{
    QJsonArray warnings;
    for (const QString& warning : file.warnings)
        warnings.append(warning);
    QJsonObject document{
        {QStringLiteral("path"), file.item.relativePath},
        {QStringLiteral("width"), file.item.target.Size.cx},
        {QStringLiteral("height"), file.item.target.Size.cy},
        {QStringLiteral("ninePatch"), file.item.target.Is9patch},
        {QStringLiteral("dark"), file.item.inputs.IsDark()},
        {QStringLiteral("bytes"), double(file.bytes)},
        {QStringLiteral("warnings"), warnings},
    };
    if (!file.sameAs.isEmpty())
        document.insert(QStringLiteral("sameAs"), file.sameAs);
    if (const QStringList devices = AppleScreenDevices(file.item.relativePath); !devices.isEmpty())
        document.insert(QStringLiteral("devices"), QJsonArray::fromStringList(devices));
    return document;
}

// The value an option was given in the raw arguments, for reports made before
// or without a successful parse.
QString RawValue(const QStringList& arguments, const QString& option)
{
    // Compares with whole arguments, so option must include its dashes. Both "--export out" and
    // "--export=out" give "out"; the first match wins, and an option that is absent or comes last
    // without a value gives an empty string.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == option && i + 1 < arguments.size())
            return arguments[i + 1];
        if (arguments[i].startsWith(option + u'='))
            return arguments[i].mid(option.size() + 1);
    }
    return QString();
}

// What a run did, reported as lines or as one JSON document.
struct Report {
    QJsonArray files;
    QJsonArray removed;
    QJsonArray setup;
    QJsonArray warnings;
    // Counts pictures and text files alike; removed files are not included.
    qsizetype written = 0;
    qsizetype targets = 0;
    qint64 bytes = 0;
    QString folder;
    QString error;
    // Filled by RunProject only, so it stays empty for an export into a plain folder.
    ProjectReport project;
};

void PrintJson(QTextStream& out, const Report& report, int code, double seconds)
{
    // These keys are present in every document, whatever the outcome; the ones inserted below are
    // left out when empty. An empty folder stays an empty string and gets no delimiter.
    QJsonObject document{
        {QStringLiteral("ok"), code == 0},
        {QStringLiteral("exitCode"), code},
        {QStringLiteral("folder"), report.folder.isEmpty() ? QString() : WithTrailingDelimiter(report.folder)},
        {QStringLiteral("files"), report.files},
        {QStringLiteral("removed"), report.removed},
        {QStringLiteral("setup"), report.setup},
        {QStringLiteral("warnings"), report.warnings},
        {QStringLiteral("totals"), QJsonObject{{QStringLiteral("files"), int(report.written)},
                                               {QStringLiteral("targets"), int(report.targets)},
                                               {QStringLiteral("bytes"), double(report.bytes)}}},
        {QStringLiteral("elapsedSeconds"), seconds},
    };
    if (!report.error.isEmpty())
        document.insert(QStringLiteral("error"), report.error);
    if (!report.project.found.isEmpty()) {
        document.insert(QStringLiteral("found"), report.project.found);
        document.insert(QStringLiteral("wiring"), report.project.wiring);
    }
    if (!report.project.diff.isEmpty())
        document.insert(QStringLiteral("diff"), report.project.diff);
    if (!report.project.problems.isEmpty())
        document.insert(QStringLiteral("problems"), report.project.problems);
    if (!report.project.nextSteps.isEmpty())
        document.insert(QStringLiteral("nextSteps"), report.project.nextSteps);
    out << QJsonDocument(document).toJson(QJsonDocument::Indented);
}

QString Native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// Runs the export the request describes; returns its exit code.
int Export(const ExportRequest& request, QTextStream& out, QTextStream& err, QIODevice& in, bool json, Report& report)
{
    const auto warn = [&](const QString& text) {
        report.warnings.append(text);
        err << "quorrin: warning: " << text << '\n';
    };
    const bool project = !request.project.isEmpty();
    ExportPlan plan;
    // The callbacks below capture root by reference and put it before each path they print, so it
    // must be set before RunProject or WritePlan can call them.
    QString root;
    int code = 0;
    PlanProgress progress;
    progress.picture = [&](const ExportedFile& file) {
        ++report.written;
        report.bytes += file.bytes;
        report.files.append(FileJson(file));
        // A picture's warnings appear twice in the report: under the file itself, and in the
        // common list with the path in front.
        for (const QString& warning : file.warnings)
            warn(file.item.relativePath + QStringLiteral(": ") + warning);
        if (!json)
            out << Native(root + file.item.relativePath) << '\n';
    };
    progress.text = [&](const TextFile& text) {
        ++report.written;
        report.bytes += text.contents.size();
        report.files.append(QJsonObject{{QStringLiteral("path"), text.relativePath},
                                        {QStringLiteral("bytes"), double(text.contents.size())}});
        if (!json)
            out << Native(root + text.relativePath) << '\n';
    };
    progress.removed = [&](const QString& path) {
        report.removed.append(path);
        if (!json)
            out << "Removed " << Native(root + path) << '\n';
    };
    progress.warning = warn;
    const StopSignals stop;
    // Answers false once a signal has arrived. A run cancelled that way comes back as Cancelled or
    // kStopped, and both end in stopped below.
    progress.made = [](const ExportedFile&) { return StopSignals::Received() == 0; };
    const auto stopped = [&] {
        err << "quorrin: stopped by " << StopSignals::ReceivedName() << " before any file was changed\n";
        // Follows the shell's convention: signal 2 (SIGINT) gives 130 and signal 15 (SIGTERM)
        // gives 143. For a project this replaces kStopped, which merely marks the stop.
        return 128 + StopSignals::Received();
    };
    if (project) {
        root = WithTrailingDelimiter(request.project);
        report.folder = request.project;
        code = RunProject(request, out, in, json, progress, report.project);
        if (code == kStopped)
            return stopped();
        // Dry runs and checks get no summary, as they change no files. Three files written and one
        // removed count as 4 changed.
        if (!json && (request.projectAction == ProjectAction::Write || request.projectAction == ProjectAction::Remove))
            out << (report.written + report.removed.size() == 0
                        ? QStringLiteral("Nothing to change in %1\n").arg(Native(root))
                        : QStringLiteral("Changed %1 files in %2\n").arg(report.written + report.removed.size()).arg(Native(root)));
        return code;
    }
    plan = MakePlan(request, &in);
    // Recorded before anything is written, like the plan's warnings, so a report of a failed write
    // still has them.
    report.targets = plan.targetCount;
    for (const QString& warning : plan.warnings)
        warn(warning);
    root = WithTrailingDelimiter(plan.folder);
    if (WritePlan(plan, progress) == ExportEnd::Cancelled)
        return stopped();
    // Reached only when the write was neither cancelled nor ended by an exception, so the setup
    // lines never accompany a failed export.
    for (const QString& line : plan.setup)
        report.setup.append(line);
    if (!json) {
        out << "Wrote " << report.written << (report.written == 1 ? " file" : " files") << " for " << report.targets
            << (report.targets == 1 ? " target" : " targets") << " into " << Native(WithTrailingDelimiter(plan.folder))
            << '\n';
        if (!plan.setup.isEmpty())
            out << "\nTo use them:\n" << plan.setup.join(u'\n') << '\n';
    }
    return code;
}

// Reports the error that ended a run; returns the exit code: 2 for a usage
// error, which --help may help with, 1 for every other.
int Failed(const SplashError& error, QTextStream& err, Report& report)
{
    // The report keeps the bare text for the JSON document; the "quorrin: " prefix belongs to the
    // error stream only.
    report.error = ErrorText(error);
    err << "quorrin: " << report.error << '\n';
    if (error.kind() != ErrorKind::Usage)
        return 1;
    err << "Try 'quorrin --help' for more information.\n";
    return 2;
}

} // namespace

int RunCommandLine(const QStringList& arguments, QTextStream& out, QTextStream& err, QIODevice& in,
                   const QList<qsizetype>& undecodable)
{
    QElapsedTimer clock;
    clock.start();
    // Looked up in the raw arguments, because ParseArguments may throw and that error has to be
    // reported as JSON as well.
    const bool json = arguments.contains(OptionName(SettingId::Json));
    Report report;
    // A first guess, also for the parse's sake. It is filled from the request further down if
    // empty, and Export replaces it with the project's path when there is one.
    report.folder = RawValue(arguments, OptionName(SettingId::Export));
    int code = 0;
    try {
        if (!undecodable.isEmpty())
            throw SplashError::Usage(QStringLiteral("argument %1 is not text in this system's encoding: rename what it names "
                                            "with UTF-8 characters.")
                                 .arg(undecodable.first()));
        SettingTexts given = ParseArguments(arguments);
        ExportRequest request;
        // Copied before take() removes the entry below; the error messages of CheckRequest still
        // need the file's name.
        const QString setupFile = given.value(SettingId::Setup);
        if (given.contains(SettingId::Setup)) {
            QStringList setupWarnings;
            request = ReadSetupFile(given.take(SettingId::Setup), setupWarnings);
            for (const QString& warning : setupWarnings) {
                report.warnings.append(warning);
                err << "quorrin: warning: " << warning << '\n';
            }
        }
        // Help goes before version, and either one ends the run without an export and with code 0.
        if (given.contains(SettingId::Help)) {
            out << CommandLineUsage();
        } else if (given.contains(SettingId::Version)) {
            out << "quorrin " << QUORRIN_VERSION << '\n' << LibraryVersions() << '\n';
        } else {
            given.remove(SettingId::Json);
            // The request as the setup file left it, or the defaults without a file. It is kept
            // apart because the next line lets the options override it.
            const ExportRequest file = request;
            request = ApplySettingTexts(request, given);
            // A setting the setup file gives is named by its key there; any
            // other, by the option that gives it.
            CheckRequest(request, [&](SettingId id) {
                // A setting counts as the file's when a file was named, no option gave it and its
                // value differs from the default. One that the file sets to its default cannot be
                // told from an unset one, and is named by its option.
                const bool inFile = !setupFile.isEmpty() && !given.contains(id)
                                    && SettingValue(file, id) != SettingValue(ExportRequest(), id);
                return inFile ? QStringLiteral("%1 in %2").arg(SetupKeyName(id), QDir::toNativeSeparators(setupFile))
                              : OptionName(id);
            });
            // Still empty when --export was not given; the folder may then come from the setup
            // file.
            if (report.folder.isEmpty())
                report.folder = request.exportFolder;
            code = Export(request, out, err, in, json, report);
        }
    } catch (const SplashError& error) {
        code = Failed(error, err, report);
    } catch (const std::bad_alloc&) {
        // Made into a SplashError so that it takes the same way out as the others: a message, an
        // error in the report and code 1.
        code = Failed(SplashError(QStringLiteral("Out of memory."), QString(), ErrorKind::OutOfMemory), err, report);
    }
    if (json)
        PrintJson(out, report, code, clock.nsecsElapsed() / 1e9);

    // Output that could not be printed is a failure, not a success.
    out.flush();
    // Both streams buffer their text, so a write error may not show in status() until they are
    // flushed.
    err.flush();
    // A code that already tells of a failure is kept: 2 stays 2, and only 0 becomes 1.
    if (out.status() != QTextStream::Ok || err.status() != QTextStream::Ok)
        return code == 0 ? 1 : code;
    return code;
}

} // namespace quorrin
