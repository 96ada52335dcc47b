#include "export_request.h"

#include "setup_file.h"
#include "setup_keys.h"

#include <QDir>
#include <QJsonDocument>

namespace quorrin {

namespace {

QString Name(SettingId id)
{
    return OptionName(id);
}

SettingProblem GoesWith(SettingId id, const QString& with)
{
    return {id, QStringLiteral("%1 goes with %2.").arg(Name(id), with)};
}

SettingProblem Exclusive(SettingId a, SettingId b)
{
    return {a, QStringLiteral("%1 and %2 exclude each other.").arg(Name(a), Name(b))};
}

double NumberOf(const Options& options, SettingId id)
{
    const SettingDescriptor& setting = Describe(id);
    return Number(options, QLatin1String(setting.option), setting.fallback.value_or(0), setting.minimum,
                  setting.maximum);
}

} // namespace

QList<SettingProblem> RequestProblems(const ExportRequest& request)
{
    using enum SettingId;
    QList<SettingProblem> problems;
    const bool project = !request.project.isEmpty();
    if (!project && !request.projectOutside.isEmpty())
        problems.append({Project, QStringLiteral("the setup file's \"project\" is \"%1\", outside the setup file's "
                                                 "folder: a setup file may only name a project below its own "
                                                 "folder. Give --project DIR to export there.")
                                      .arg(Printable(QDir::toNativeSeparators(request.projectOutside), 200))});
    if (project && !request.exportFolder.isEmpty())
        problems.append(Exclusive(Project, Export));
    if (!project) {
        if (request.projectAction == ProjectAction::DryRun || request.projectAction == ProjectAction::RemoveDryRun)
            problems.append(GoesWith(DryRun, Name(Project)));
        if (request.projectAction == ProjectAction::Remove || request.projectAction == ProjectAction::RemoveDryRun)
            problems.append(GoesWith(Remove, Name(Project)));
        if (request.projectAction == ProjectAction::Check)
            problems.append(GoesWith(Check, Name(Project)));
        if (!request.webIndex.isEmpty())
            problems.append(GoesWith(WebIndex, Name(Project)));
    }

    if (!project) {
        if (!request.sizesFile.isEmpty() && request.preset)
            problems.append(Exclusive(Sizes, Preset));
        if (request.sizesText && request.preset)
            problems.append({Preset, QStringLiteral("the setup file holds both \"sizes\" and \"preset\"; they "
                                                    "exclude each other.")});
    }
    if (!request.light.background.isEmpty() && request.light.backgroundColor)
        problems.append(Exclusive(Background, BackgroundColor));
    if (!request.dark.background.isEmpty() && request.dark.backgroundColor)
        problems.append(Exclusive(DarkBackground, DarkBackgroundColor));
    if (!project) {
        const QString android = QStringLiteral("--preset android or --preset all");
        if (request.ninePatch && !request.WithAndroid())
            problems.append(GoesWith(NinePatch, android));
        if (!request.WithAndroid()) {
            if (request.light.iconBackgroundColor)
                problems.append(GoesWith(IconBackgroundColor, android));
            if (!request.light.branding.isEmpty())
                problems.append(GoesWith(Branding, android));
            if (request.dark.iconBackgroundColor)
                problems.append(GoesWith(DarkIconBackgroundColor, android));
            if (!request.dark.branding.isEmpty())
                problems.append(GoesWith(DarkBranding, android));
        }
    }
    // A night theme item needs its day one: without it the light appearance
    // would name nothing.
    for (const auto& [dark, light, given] :
         {std::tuple{DarkIconBackgroundColor, IconBackgroundColor,
                     request.dark.iconBackgroundColor && !request.light.iconBackgroundColor},
          std::tuple{DarkBranding, Branding, !request.dark.branding.isEmpty() && request.light.branding.isEmpty()}})
        if (given)
            problems.append({dark, QStringLiteral("%1 goes with %2: without it, the light appearance's theme item "
                                                  "would name nothing.")
                                       .arg(Name(dark), Name(light))});
    if (!project) {
        if (request.webPath && !request.WithWeb())
            problems.append(GoesWith(WebPath, QStringLiteral("--preset web or --preset all")));
        if (request.icons && request.IsFlat())
            problems.append({Icons, QStringLiteral("--icons goes with --preset (or --project): the app icons of its "
                                                   "platforms.")});
        if (request.logoWidth && request.IsFlat())
            problems.append(GoesWith(LogoWidth, Name(Preset)));
    }
    if (request.jpegQuality && request.format != PictureFormat::Jpeg)
        problems.append(GoesWith(Quality, QStringLiteral("--format jpeg")));
    return problems;
}

ExportRequest RequestFromOptions(const Options& options)
{
    using enum SettingId;
    const auto given = [&options](SettingId id) { return options.contains(QLatin1String(Describe(id).option)); };
    const auto text = [&options](SettingId id) { return options.value(QLatin1String(Describe(id).option)); };
    const auto colour = [&options](SettingId id) { return Colour(options, QLatin1String(Describe(id).option)); };

    ExportRequest request;
    if (given(Preset)) {
        const std::optional<ExportLayout> layout = PresetLayout(text(Preset));
        if (!layout)
            throw SplashError::Usage(QStringLiteral("--preset takes android, ios, web or all, not \"%1\".")
                                         .arg(Printable(text(Preset))));
        request.preset = layout;
    }
    request.sizesFile = text(Sizes);
    if (options.contains(kSizesTextOption))
        request.sizesText = options[kSizesTextOption];
    request.ninePatch = given(NinePatch);
    request.icons = given(Icons);
    if (given(WebPath)) {
        QString webPath = text(WebPath);
        if (webPath.isEmpty() || HasControlCharacter(webPath) || webPath.contains(u'"'))
            throw SplashError::Usage(
                QStringLiteral("--web-path takes a path such as /splash/, not \"%1\".").arg(Printable(webPath)));
        if (!webPath.endsWith(u'/'))
            webPath += u'/';
        request.webPath = webPath;
    }
    if (given(LogoWidth))
        request.logoWidth = NumberOf(options, LogoWidth);
    request.light = {text(Main), text(Background), colour(BackgroundColor), colour(IconBackgroundColor), text(Branding)};
    request.dark = {text(DarkMain), text(DarkBackground), colour(DarkBackgroundColor), colour(DarkIconBackgroundColor),
                    text(DarkBranding)};
    if (given(Format)) {
        const QString name = text(Format).toLower();
        if (name == u"jpeg" || name == u"jpg")
            request.format = PictureFormat::Jpeg;
        else if (name != u"png")
            throw SplashError::Usage(QStringLiteral("--format takes png or jpeg, not \"%1\".").arg(Printable(name)));
    }
    if (given(Quality))
        request.jpegQuality = int(NumberOf(options, Quality));
    request.marginPercent = NumberOf(options, Margin);
    request.opacityPercent = NumberOf(options, Opacity);
    for (const SettingId id : {Margin, Opacity})
        if (const std::optional<QString> warning = PercentWarning(options, QLatin1String(Describe(id).option)))
            request.warnings.append(*warning);
    request.crop = given(Crop);
    request.smoothBackground = given(SmoothBackground);
    request.showMainImage = !given(NoMainImage);

    request.exportFolder = text(Export);
    request.exportOutside = options.value(kExportOutsideOption);
    request.project = text(Project);
    request.projectOutside = options.value(kProjectOutsideOption);
    request.webIndex = text(WebIndex);
    if (given(Check) && (given(Remove) || given(DryRun)))
        throw SplashError::Usage(QStringLiteral("--check goes alone, without --remove or --dry-run."));
    request.projectAction = given(Check)                    ? ProjectAction::Check
                            : given(Remove) && given(DryRun) ? ProjectAction::RemoveDryRun
                            : given(Remove)                  ? ProjectAction::Remove
                            : given(DryRun)                  ? ProjectAction::DryRun
                                                             : ProjectAction::Write;
    if (options.contains(kUnknownKeysOption))
        request.unknownSetupKeys = QJsonDocument::fromJson(options[kUnknownKeysOption].toUtf8()).object();

    if (const QList<SettingProblem> problems = RequestProblems(request); !problems.isEmpty())
        throw SplashError::Usage(problems.first().message);
    return request;
}

} // namespace quorrin
