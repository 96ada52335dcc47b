/*
 * Checks an export request for settings that clash, and reads, writes and parses its settings one
 * at a time by id. Text from a command line goes through SettingFromText into a typed QVariant,
 * which SetSetting stores in the request; SettingValue reads the same fields back in the same
 * types, so a case changed in one of the two needs its counterpart changed too. ApplySettingTexts
 * lays a whole set of such texts over a request without judging the combination. That is left to
 * RequestProblems, which CheckRequest turns into an exception, so a caller applies first and
 * checks afterwards.
 */
#include "export_request.h"

#include "option_values.h"
#include "setup_keys.h"
#include "words.h"

#include <QDir>
#include <QJsonDocument>

namespace quorrin {

// Gathers every problem instead of stopping at the first, so a front end can mark several settings
// at once. The order of the checks matters, because CheckRequest shows only the first entry.
QList<SettingProblem> RequestProblems(const ExportRequest& request, const SettingNamer& name)
{
    using enum SettingId;
    // The problem is tagged with the setting that lacks its partner. The partner comes as finished
    // text, so it can also be a phrase such as a preset with its value.
    const auto GoesWith = [&name](SettingId id, const QString& with) {
        return SettingProblem{id, Words("%1 goes with %2.").arg(name(id), with)};
    };
    // Only the first setting is tagged; the second appears in the message alone, so the order of
    // the arguments decides where a front end shows the problem.
    const auto Exclusive = [&name](SettingId a, SettingId b) {
        return SettingProblem{a, Words("%1 and %2 exclude each other.").arg(name(a), name(b))};
    };
    QList<SettingProblem> problems;
    // A project switches off the checks on sizes, preset, Android and web settings below. The
    // checks on backgrounds, day and night pairs, icon pictures and JPEG quality run either way.
    const bool project = !request.project.isEmpty();
    if (!project && !request.projectOutside.isEmpty())
        problems.append({Project, Words("the setup file's \"project\" is \"%1\", outside the setup file's "
                                                 "folder: a setup file may only name a project below its own "
                                                 "folder. Give %2 DIR to export there.")
                                      .arg(Printable(QDir::toNativeSeparators(request.projectOutside), 200),
                                           name(Project))});
    if (project && !request.exportFolder.isEmpty())
        problems.append(Exclusive(Project, Export));
    // A project action other than Write needs a project. RemoveDryRun stands for two switches and
    // so adds two problems, the one for DryRun first.
    if (!project) {
        if (request.projectAction == ProjectAction::DryRun || request.projectAction == ProjectAction::RemoveDryRun)
            problems.append(GoesWith(DryRun, name(Project)));
        if (request.projectAction == ProjectAction::Remove || request.projectAction == ProjectAction::RemoveDryRun)
            problems.append(GoesWith(Remove, name(Project)));
        if (request.projectAction == ProjectAction::Check)
            problems.append(GoesWith(Check, name(Project)));
        if (!request.webIndex.isEmpty())
            problems.append(GoesWith(WebIndex, name(Project)));
        if (!request.keep.isEmpty())
            problems.append(GoesWith(Keep, name(Project)));
    }

    // A size list arrives either as a file name or as text from a setup file. The two are tested
    // apart because the text has no setting of its own to name, so its problem is tagged with
    // Preset.
    if (!project) {
        if (!request.sizesFile.isEmpty() && request.preset)
            problems.append(Exclusive(Sizes, Preset));
        if (request.sizesText && request.preset)
            problems.append({Preset, Words("the setup file holds both \"sizes\" and \"preset\"; they "
                                                    "exclude each other.")});
    }
    if (!request.light.background.isEmpty() && request.light.backgroundColor)
        problems.append(Exclusive(Background, BackgroundColor));
    if (!request.dark.background.isEmpty() && request.dark.backgroundColor)
        problems.append(Exclusive(DarkBackground, DarkBackgroundColor));
    // WithAndroid compares an optional with a value, so a request with no preset at all counts as
    // not Android and is reported here as well.
    if (!project) {
        // The single argument fills both %1 places, so the preset's name appears before each of
        // the two values.
        const QString android = Words("%1 android or %1 all").arg(name(Preset));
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
            problems.append({dark, Words("%1 goes with %2: without it, the light appearance's theme item "
                                                  "would name nothing.")
                                       .arg(name(dark), name(light))});
    if (!project) {
        // An optional that holds an empty string still counts as given here, unlike the path
        // settings, where empty means absent.
        if (request.webPath && !request.WithWeb())
            problems.append(GoesWith(WebPath, Words("%1 web or %1 all").arg(name(Preset))));
        // Icons and the logo width accept any preset other than Flat, while the web path above
        // needs a preset that holds the web tree.
        if (request.icons && request.IsFlat())
            problems.append({Icons, Words("%1 goes with %2 (or %3): the app icons of its platforms.")
                                        .arg(name(Icons), name(Preset), name(Project))});
        if (request.logoWidth && request.IsFlat())
            problems.append(GoesWith(LogoWidth, name(Preset)));
    }
    // This runs for projects too: a themed picture or an icon background has no use until the
    // icons themselves are asked for.
    for (const auto& [id, given] : {std::pair{Monochrome, !request.monochrome.isEmpty()},
                                    std::pair{IconBackground, !request.iconBackground.isEmpty()}})
        if (given && !request.icons)
            problems.append(GoesWith(id, name(Icons)));
    if (request.jpegQuality && request.format != PictureFormat::Jpeg)
        problems.append(GoesWith(Quality, Words("%1 jpeg").arg(name(Format))));
    return problems;
}

// An invalid QVariant means "not given", and SetSetting takes the same value to clear a setting,
// so a value can be copied from one request to another through the pair.
QVariant SettingValue(const ExportRequest& request, SettingId id)
{
    using enum SettingId;
    const auto path = [](const QString& text) { return text.isEmpty() ? QVariant() : QVariant(text); };
    const auto colour = [](const std::optional<QColor>& value) { return value ? QVariant(*value) : QVariant(); };
    // Whole numbers are widened to double as well, so a JPEG quality of 80 comes back as 80.0 and
    // callers handle one number type.
    const auto number = [](const auto& value) { return value ? QVariant(double(*value)) : QVariant(); };
    // A switch that is off reads as not given: the result is true or invalid, never false.
    const auto flag = [](bool value) { return value ? QVariant(true) : QVariant(); };
    switch (id) {
    case Export: return path(request.exportFolder);
    case Project: return path(request.project);
    case WebIndex: return path(request.webIndex);
    // The list travels as one string with a line break between entries; SetSetting splits it at
    // the same character.
    case Keep: return request.keep.isEmpty() ? QVariant() : QVariant(request.keep.join(u'\n'));
    case Monochrome: return path(request.monochrome);
    case IconBackground: return path(request.iconBackground);
    case Trim: return flag(request.trim);
    case Main: return path(request.light.main);
    case Background: return path(request.light.background);
    case BackgroundColor: return colour(request.light.backgroundColor);
    case Sizes: return path(request.sizesFile);
    case Preset: return request.preset ? QVariant::fromValue(*request.preset) : QVariant();
    case NinePatch: return flag(request.ninePatch);
    case Icons: return flag(request.icons);
    case LogoWidth: return number(request.logoWidth);
    case IconBackgroundColor: return colour(request.light.iconBackgroundColor);
    case Branding: return path(request.light.branding);
    case DarkMain: return path(request.dark.main);
    case DarkBackground: return path(request.dark.background);
    case DarkBackgroundColor: return colour(request.dark.backgroundColor);
    case DarkIconBackgroundColor: return colour(request.dark.iconBackgroundColor);
    case DarkBranding: return path(request.dark.branding);
    case WebPath: return request.webPath ? QVariant(*request.webPath) : QVariant();
    // Margin, opacity and format are plain fields with defaults, so they come back valid even when
    // nobody set them.
    case Margin: return request.marginPercent;
    case Opacity: return request.opacityPercent;
    case Crop: return flag(request.crop);
    case SmoothBackground: return flag(request.smoothBackground);
    case Format: return QVariant::fromValue(request.format);
    case Quality: return number(request.jpegQuality);
    // The field is stored the other way round from the setting: showMainImage false reads as
    // NoMainImage true.
    case NoMainImage: return flag(!request.showMainImage);
    // These belong to a run and yield an invalid value. They are listed instead of left to a
    // default label, so a compiler can warn when a new setting has no case.
    case DryRun: case Remove: case Check: case Setup: case Json: case Version: case Help:
        break;
    }
    return QVariant();
}

// The value is converted to every type the cases may need before the switch. An invalid one
// becomes an empty string, an empty optional or false, which is what clears most fields without a
// separate branch.
void SetSetting(ExportRequest& request, SettingId id, const QVariant& value)
{
    using enum SettingId;
    const QString text = value.toString();
    const std::optional<QColor> colour =
        value.isValid() ? std::optional<QColor>(value.value<QColor>()) : std::nullopt;
    const std::optional<double> number = value.isValid() ? std::optional<double>(value.toDouble()) : std::nullopt;
    const bool on = value.isValid() && value.toBool();
    switch (id) {
    case Export: request.exportFolder = text; break;
    case Project: request.project = text; break;
    case WebIndex: request.webIndex = text; break;
    // Skipping empty parts makes empty text an empty list; without it, clearing the setting would
    // leave one empty entry.
    case Keep: request.keep = text.split(u'\n', Qt::SkipEmptyParts); break;
    case Monochrome: request.monochrome = text; break;
    case IconBackground: request.iconBackground = text; break;
    case Trim: request.trim = on; break;
    case Main: request.light.main = text; break;
    case Background: request.light.background = text; break;
    case BackgroundColor: request.light.backgroundColor = colour; break;
    case Sizes: request.sizesFile = text; break;
    case Preset:
        request.preset = value.isValid() ? std::optional<ExportLayout>(value.value<ExportLayout>()) : std::nullopt;
        break;
    case NinePatch: request.ninePatch = on; break;
    case Icons: request.icons = on; break;
    case LogoWidth: request.logoWidth = number; break;
    case IconBackgroundColor: request.light.iconBackgroundColor = colour; break;
    case Branding: request.light.branding = text; break;
    case DarkMain: request.dark.main = text; break;
    case DarkBackground: request.dark.background = text; break;
    case DarkBackgroundColor: request.dark.backgroundColor = colour; break;
    case DarkIconBackgroundColor: request.dark.iconBackgroundColor = colour; break;
    case DarkBranding: request.dark.branding = text; break;
    case WebPath: request.webPath = value.isValid() ? std::optional<QString>(text) : std::nullopt; break;
    // The argument of value_or is evaluated even when a number is present, so the descriptors of
    // Margin and Opacity must always have a fallback.
    case Margin: request.marginPercent = number.value_or(*Describe(Margin).fallback); break;
    case Opacity: request.opacityPercent = number.value_or(*Describe(Opacity).fallback); break;
    case Crop: request.crop = on; break;
    case SmoothBackground: request.smoothBackground = on; break;
    case Format: request.format = value.isValid() ? value.value<PictureFormat>() : PictureFormat::Png; break;
    // The fraction is cut off, not rounded: 87.9 is stored as 87.
    case Quality: request.jpegQuality = number ? std::optional<int>(int(*number)) : std::nullopt; break;
    // Clearing the setting makes "on" false and so brings the main image back.
    case NoMainImage: request.showMainImage = !on; break;
    case DryRun: case Remove: case Check: case Setup: case Json: case Version: case Help:
        break;
    }
}

// Preset and format hold enum values and need their own spelling; the rest use QVariant's text.
// Aliases are not kept: "jpg" parsed by SettingFromText comes back as "jpeg".
QString SettingName(SettingId id, const QVariant& value)
{
    if (id == SettingId::Preset)
        return PresetName(value.value<ExportLayout>());
    if (id == SettingId::Format)
        return value.value<PictureFormat>() == PictureFormat::Jpeg ? QStringLiteral("jpeg") : QStringLiteral("png");
    return value.toString();
}

// Settings with rules of their own are handled by id first; the others fall through to the second
// switch, which goes by the descriptor's kind. The request is not touched, so a rejected text
// changes nothing.
QVariant SettingFromText(SettingId id, const QString& text, const SettingNamer& namer)
{
    using enum SettingId;
    const SettingDescriptor& setting = Describe(id);
    const QString name = namer(id);
    switch (id) {
    case Preset: {
        const std::optional<ExportLayout> layout = PresetLayout(text);
        if (!layout)
            throw SplashError::Usage(
                Words("%1 takes android, ios, web, all or expo, not \"%2\".").arg(name, Printable(text)));
        return QVariant::fromValue(*layout);
    }
    case Format: {
        // Lower case first, so "JPG" and "Png" are accepted; the error message shows the lowered
        // text too.
        const QString format = text.toLower();
        if (format == u"jpeg" || format == u"jpg")
            return QVariant::fromValue(PictureFormat::Jpeg);
        if (format != u"png")
            throw SplashError::Usage(Words("%1 takes png or jpeg, not \"%2\".").arg(name, Printable(format)));
        return QVariant::fromValue(PictureFormat::Png);
    }
    case WebPath: {
        if (text.isEmpty() || HasControlCharacter(text) || text.contains(u'"'))
            throw SplashError::Usage(
                Words("%1 takes a path such as /splash/, not \"%2\".").arg(name, Printable(text)));
        // The stored path must end in a slash because picture paths are put straight after it:
        // "/splash" becomes "/splash/", and "/" stays as it is.
        return text.endsWith(u'/') ? text : text + u'/';
    }
    default:
        break;
    }
    switch (setting.kind) {
    // The text is not read: naming a switch turns it on, and leaving it out is the way to keep it
    // as the request has it.
    case SettingKind::Switch:
        return true;
    // Paths are taken as written; nothing here looks whether the file or folder exists.
    case SettingKind::File:
    case SettingKind::Folder:
    case SettingKind::Text:
        return text;
    case SettingKind::Colour:
        if (const std::optional<QColor> colour = ParseColour(text))
            return *colour;
        throw SplashError::Usage(
            Words("%1 takes a colour (#RRGGBB, #RRGGBBAA or a name such as white), not \"%2\".")
                .arg(name, Printable(text)));
    case SettingKind::Number: {
        bool ok = false;
        const double value = text.toDouble(&ok);
        if (!ok || !(value >= setting.minimum && value <= setting.maximum))
            throw SplashError::Usage(Words("%1 takes a number from %2 to %3, not \"%4\".")
                                         .arg(name)
                                         .arg(setting.minimum)
                                         .arg(setting.maximum)
                                         .arg(Printable(text)));
        return value;
    }
    }
    return QVariant();
}

namespace {

// Settings that stand for one another: given one over a request, its others
// go.
const QList<QList<SettingId>> kAlternatives = {
    {SettingId::Sizes, SettingId::Preset},
    {SettingId::Background, SettingId::BackgroundColor},
    {SettingId::DarkBackground, SettingId::DarkBackgroundColor},
    {SettingId::Main, SettingId::NoMainImage},
    {SettingId::Export, SettingId::Project},
};

} // namespace

// Returns quietly when the request can be run.
void CheckRequest(const ExportRequest& request, const SettingNamer& name)
{
    const QList<SettingProblem> problems = RequestProblems(request, name);
    if (problems.isEmpty())
        return;
    throw SplashError::Usage(problems.first().message);
}

// The request is taken by value, so an exception halfway leaves the caller's own untouched.
// Clearing and setting are two separate passes over the texts.
ExportRequest ApplySettingTexts(ExportRequest request, const SettingTexts& texts)
{
    using enum SettingId;
    // What the request held that a given setting stands in for goes first, so
    // that two settings given together are still seen together.
    for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
        // The whole group is cleared, the given setting included. With a background picture in the
        // request and BackgroundColor in the texts, both are emptied here and the colour is set in
        // the next pass. If the texts hold both, both get set and RequestProblems reports them; a
        // single pass would let the later one silently wipe the earlier.
        for (const QList<SettingId>& group : kAlternatives)
            if (group.contains(it.key()))
                for (const SettingId other : group)
                    SetSetting(request, other, QVariant());
        // The size text from a setup file has no id, so the groups cannot clear it; left in place,
        // it would clash with a preset given here.
        if (it.key() == Sizes || it.key() == Preset)
            request.sizesText.reset();
        // A destination given now replaces the setup file's outside folders as well; a leftover
        // projectOutside would be reported when an export folder is given instead of a project.
        if (it.key() == Export || it.key() == Project) {
            request.exportOutside.clear();
            request.projectOutside.clear();
        }
    }
    for (auto it = texts.cbegin(); it != texts.cend(); ++it)
        SetSetting(request, it.key(), SettingFromText(it.key(), it.value()));
    // This clash has to be caught here, while the texts are at hand: projectAction holds a single
    // value, so RequestProblems could no longer see that Check came with another switch.
    if (texts.contains(Check) && (texts.contains(Remove) || texts.contains(DryRun)))
        throw SplashError::Usage(Words("%1 goes alone, without %2 or %3.")
                                     .arg(OptionName(Check), OptionName(Remove), OptionName(DryRun)));
    // SetSetting ignores these switches, so the action is worked out from the texts: Remove with
    // DryRun gives RemoveDryRun. When none of the three is given, the request keeps the action it
    // came with.
    if (texts.contains(Check))
        request.projectAction = ProjectAction::Check;
    else if (texts.contains(Remove))
        request.projectAction = texts.contains(DryRun) ? ProjectAction::RemoveDryRun : ProjectAction::Remove;
    else if (texts.contains(DryRun))
        request.projectAction = ProjectAction::DryRun;
    return request;
}

} // namespace quorrin
