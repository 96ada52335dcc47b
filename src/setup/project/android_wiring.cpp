// Android: the launch items on the launcher activity's theme.
#include "wiring.h"

#include "android.h"
#include "splash_error.h"
#include "words.h"

#include <QDir>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace quorrin {

namespace {

QString Native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

[[noreturn]] void Unreadable(const QString& path, const QString& why)
{
    throw SplashError(Words("The project's \"%1\" cannot be read as Android XML: %2. Nothing was changed.")
                          .arg(Native(path), why));
}

// The theme the launcher activity starts with: its own, or the application's.
// ownTheme: whether it is the activity's own, not the application's.
QString LaunchTheme(const QString& manifestPath, const QString& manifest, bool* ownTheme)
{
    QXmlStreamReader xml(manifest);
    // The launcher category stands inside the activity, after its start tag, so the theme read at
    // the start tag waits in activityTheme until the end tag shows whether the activity was the
    // launcher.
    QString application, activityTheme, launcherTheme;
    bool inActivity = false, launcher = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QStringView name = xml.name();
            const QString theme = xml.attributes().value(QStringLiteral("android:theme")).toString();
            if (name == u"application")
                application = theme;
            else if (name == u"activity" || name == u"activity-alias") {
                inActivity = true;
                launcher = false;
                activityTheme = theme;
            } else if (inActivity && name == u"category"
                       && xml.attributes().value(QStringLiteral("android:name")) == u"android.intent.category.LAUNCHER")
                launcher = true;
        } else if (xml.isEndElement() && (xml.name() == u"activity" || xml.name() == u"activity-alias")) {
            // The first launcher activity in the manifest counts and later ones are passed over.
            // "-" marks one without a theme, so that it still takes the place and the
            // application's theme is used for it.
            if (launcher && launcherTheme.isEmpty())
                launcherTheme = activityTheme.isEmpty() ? QStringLiteral("-") : activityTheme;
            inActivity = false;
        }
    }
    // A parse error ends the loop just as the end of the document does, so only this check tells a
    // broken manifest from one read to its end.
    if (xml.hasError())
        Unreadable(manifestPath, xml.errorString());
    // ownTheme compares the names, not where they stand: an activity that names @style/AppTheme
    // under an application with the same @style/AppTheme counts as having none of its own, since a
    // change to that theme would reach the whole app.
    QString theme = launcherTheme.isEmpty() || launcherTheme == u"-" ? application : launcherTheme;
    *ownTheme = theme != application;
    if (!theme.startsWith(QStringLiteral("@style/")))
        throw SplashError(Words("\"%1\": the launcher activity has no theme of the app's own (\"%2\"), which "
                                         "the launch items could be set on. Give it one, then export again.")
                              .arg(Native(manifestPath), theme));
    // 7 is the length of "@style/", so "@style/LaunchTheme" gives "LaunchTheme", the form in which
    // a resource file's name attribute has it.
    return theme.mid(7);
}

// Where a <style> is defined in a resource file.
struct StyleDefinition {
    QString file;
    // The whole file as it was read. bodyStart and bodyEnd count characters in it, and edits
    // queued later do not change it.
    QString text;
    QString parent;       // the parent attribute; empty when implicit
    qsizetype bodyStart = -1; // after the start tag
    qsizetype bodyEnd = -1;   // at the end tag
    QString resourcesTag;     // the <resources ...> start tag, for a copy
};

// Looks for a style directly under the root element and gives its place in text, or nothing when
// the file does not define it. A second definition of the name, an empty element and malformed XML
// each end in a SplashError.
std::optional<StyleDefinition> FindStyle(const QString& path, const QString& text, const QString& name)
{
    QXmlStreamReader xml(text);
    std::optional<StyleDefinition> found;
    QString resourcesTag;
    int depth = 0, styleDepth = -1;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            ++depth;
            if (xml.name() == u"resources" && depth == 1) {
                // Taken from the raw text, as the reader gives names and attributes but not the
                // tag as written. The namespace declarations in it are needed again by a copy of
                // the style.
                static const QRegularExpression tag(QStringLiteral("<resources\\b[^>]*>"));
                resourcesTag = tag.match(text).captured(0);
            }
            if (xml.name() == u"style" && depth == 2 && xml.attributes().value(QStringLiteral("name")) == name) {
                if (found)
                    throw SplashError(Words("\"%1\" defines the style \"%2\" twice.").arg(Native(path), name));
                // The reader stands just after the start tag here, so its offset is where the body
                // begins. The end stays -1 until the matching end tag is met.
                found = StyleDefinition{path, text, xml.attributes().value(QStringLiteral("parent")).toString(),
                                        xml.characterOffset(), -1, QString()};
                styleDepth = depth;
            }
        } else if (xml.isEndElement()) {
            // styleDepth is not reset after the style ends, so a later style at the same depth
            // comes here too; the test on bodyEnd keeps it from moving the end already found.
            if (depth == styleDepth && found && found->bodyEnd < 0) {
                // The reader has passed the end tag by now, so the search goes back to its "</".
                // For <style .../> there is no such tag after bodyStart, and the search lands on
                // an earlier one or gives -1, which the next check catches.
                found->bodyEnd = text.lastIndexOf(QStringLiteral("</"), xml.characterOffset() - 1);
                if (found->bodyEnd < found->bodyStart) // <style .../>: no body to add to
                    throw SplashError(QStringLiteral("\"%1\": the style \"%2\" is written as an empty element; write "
                                                     "it as <style ...></style>, then export again.")
                                          .arg(Native(path), name));
            }
            --depth;
        }
    }
    if (xml.hasError())
        Unreadable(path, xml.errorString());
    if (found)
        found->resourcesTag = resourcesTag;
    return found;
}

// The style's definition in the resource folder (values, values-v31, ...).
std::optional<StyleDefinition> FindStyleIn(const QString& folder, const QString& name, const ProjectFiles& files)
{
    // The first file, in the order the list gives, that defines the style is the answer, and the
    // files after it are not read. A file that cannot be read is passed over, while a malformed
    // one read on the way stops the search with an error.
    for (const QString& file : files.list(folder)) {
        if (!file.endsWith(QStringLiteral(".xml")))
            continue;
        const QString path = folder + u'/' + file;
        if (const std::optional<QString> text = files.read(path))
            if (std::optional<StyleDefinition> style = FindStyle(path, *text, name))
                return style;
    }
    return std::nullopt;
}

// The names have no prefix here: androidx takes them as they are, and for the platform's own items
// "android:" is put before them, by AddItems or by Prefixed. The background is in the list
// whatever the inputs; the others follow only where their input is set.
QList<std::pair<QString, QString>> LaunchItems(const AndroidWiringInputs& inputs)
{
    QList<std::pair<QString, QString>> items{
        {QStringLiteral("windowSplashScreenBackground"), QStringLiteral("@color/quorrin_splash_background")}};
    if (inputs.icon)
        items.append({QStringLiteral("windowSplashScreenAnimatedIcon"), QStringLiteral("@drawable/quorrin_splash_icon")});
    if (inputs.iconBackground)
        items.append({QStringLiteral("windowSplashScreenIconBackgroundColor"),
                      QStringLiteral("@color/quorrin_splash_icon_background")});
    if (inputs.branding)
        items.append({QStringLiteral("windowSplashScreenBrandingImage"), QStringLiteral("@drawable/quorrin_splash_branding")});
    return items;
}

// The list comes by value, so the caller's own keeps its plain names. With "android:",
// windowSplashScreenBackground becomes android:windowSplashScreenBackground.
QList<std::pair<QString, QString>> Prefixed(QList<std::pair<QString, QString>> items, const QString& prefix)
{
    for (auto& item : items)
        item.first.prepend(prefix);
    return items;
}

// Gives the one EditedText of the style's file, made from the text as read when the file has none
// yet. Several edits of a file must meet in it, or each would start from the unedited text and
// know nothing of the others. The reference points into wiring.edited, so use it before anything
// else is appended there.
EditedText& EditOf(Wiring& wiring, const StyleDefinition& style)
{
    for (EditedText& text : wiring.edited)
        if (text.File() == style.file)
            return text;
    wiring.edited.append(EditedText(style.file, style.text));
    return wiring.edited.last();
}

// The prefix is put before each name; pass an empty one for names that have theirs already, or it
// would stand there twice.
QString ItemLines(const QList<std::pair<QString, QString>>& items, const QString& prefix, const QString& indent)
{
    QString lines;
    for (const auto& [name, value] : items)
        lines += indent + QStringLiteral("<item name=\"%1%2\">%3</item>\n").arg(prefix, name, value);
    return lines;
}

// Adds the items, marked, at the end of the style's body.
void AddItems(const StyleDefinition& style, const QString& theme, const QList<std::pair<QString, QString>>& items,
              const QString& prefix, Wiring& wiring)
{
    // Looked at before anything is queued, so a theme that sets one of the items already gets no
    // edit from this call. The search includes the opening quote and the prefix:
    // name="windowSplashScreenBackground" does not count as the platform's
    // name="android:windowSplashScreenBackground".
    const QString body = style.text.mid(style.bodyStart, style.bodyEnd - style.bodyStart);
    for (const auto& item : items)
        if (body.contains(QStringLiteral("name=\"%1%2\"").arg(prefix, item.first)))
            throw SplashError(Words("\"%1\": the theme \"%2\" sets %3%4 already. Take that item out, so "
                                             "that Quorrin's is the one, then export again.")
                                  .arg(Native(style.file), theme, prefix, item.first));
    const QString closing = IndentAt(style.text, style.bodyEnd);
    const QString indent = closing + QStringLiteral("    ");
    // The block starts on a line of its own, after whatever ends the body.
    const qsizetype at = style.text.lastIndexOf(u'\n', style.bodyEnd - 1) + 1;
    // True when the end tag has a line to itself within the body. The block then goes in at the
    // start of that line and the tag keeps its indent. For <style name="A"></style> on one line it
    // is false: the block opens with a line break at the end tag, which moves to the line below
    // the block.
    const bool ownLine = at > style.bodyStart && style.text.mid(at, style.bodyEnd - at).trimmed().isEmpty();
    const QString block = (ownLine ? QString() : QStringLiteral("\n")) + indent + BeginMarker("<!--", "-->") + u'\n'
                          + ItemLines(items, prefix, indent) + indent + EndMarker("<!--", "-->") + u'\n';
    EditOf(wiring, style).Insert(ownLine ? at : style.bodyEnd, block);
}

// A copy of the theme for a qualified folder, with the items added (their
// names as given) and, where given, another parent.
QByteArray ThemeCopy(const StyleDefinition& from, const QString& theme, const QList<std::pair<QString, QString>>& items,
                     const QString& newParent = QString())
{
    // An empty newParent keeps the parent of the source. When that is empty too, no attribute is
    // written, so a dotted name such as App.Launch still inherits from App by its name.
    const QString parentName = newParent.isEmpty() ? from.parent : newParent;
    const QString parent = parentName.isEmpty() ? QString() : QStringLiteral(" parent=\"%1\"").arg(parentName);
    // This body comes from the text as read, without the edits queued for that style in the same
    // run, so the caller has to pass every item the copy needs.
    QString body = from.text.mid(from.bodyStart, from.bodyEnd - from.bodyStart);
    // What follows the last line break is the indent of the old end tag. It is cut so that the
    // first added item gets exactly its own indent.
    while (body.endsWith(u' ') || body.endsWith(u'\t'))
        body.chop(1);
    if (!body.endsWith(u'\n'))
        body += u'\n';
    // Body and resources tag are joined on after the arg calls, not passed through them, so a "%1"
    // inside the project's own values stays as it is. The resources tag is carried over because
    // prefixes used in the body, such as tools:, are declared there.
    const QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                        "<!-- Written by Quorrin: the app's launch theme on Android 12 and later, a "
                                        "copy of it from %1 with the launch items. Quorrin's remove option takes "
                                        "it out. -->\n")
                             .arg(from.file)
                         + (from.resourcesTag.isEmpty() ? QStringLiteral("<resources>") : from.resourcesTag) + u'\n'
                         + QStringLiteral("    <style name=\"%1\"%2>").arg(theme, parent) + body
                         + ItemLines(items, QString(), QStringLiteral("        "))
                         + QStringLiteral("    </style>\n</resources>\n");
    return text.toUtf8();
}

// What Android 11 and older show: the layer list, or the nine-patch
// pictures the tree writes with --nine-patch.
QString LegacyPicture(const AndroidWiringInputs& inputs)
{
    return inputs.launchLayers ? QStringLiteral("@drawable/%1").arg(QLatin1String(kAndroidLaunchScreen))
                               : QStringLiteral("@drawable/splash");
}

// A launcher activity whose theme is the app's for as long as it runs
// (React Native): Quorrin's launch theme, derived from it with the layer
// list as its window background, is the activity's in the manifest, and
// the activity takes the app's theme back in onCreate, before its views.
void WireOwnLaunchTheme(const AndroidProject& android, const QString& res, const QString& appTheme,
                        const QString& picture, const ProjectFiles& files, Wiring& wiring)
{
    const std::optional<QString> source = android.mainActivity.isEmpty() ? std::nullopt : files.read(android.mainActivity);
    const std::optional<QString> manifest = files.read(android.manifest);
    // Matches an activity whose name ends in MainActivity, such as ".MainActivity", wherever the
    // name stands among the attributes and also when the tag runs over several lines.
    static const QRegularExpression activity(QStringLiteral("<activity\\b[^>]*android:name=\"[^\"]*MainActivity\"[^>]*>"));
    const QRegularExpressionMatch tag = manifest ? activity.match(*manifest) : QRegularExpressionMatch();
    // Both halves are needed, so this is settled before anything is queued: a manifest with the
    // launch theme but no setTheme call in the activity would leave the launch picture behind the
    // app's views.
    if (!source || !tag.hasMatch()) {
        wiring.lines << Words("Android 11 and older: not wired, since the launcher activity's theme %1 is the "
                                       "app's for as long as it runs and its MainActivity was not found: a launch "
                                       "picture there would stay behind the app's views.")
                            .arg(appTheme);
        return;
    }
    const QString own = QStringLiteral("QuorrinLaunchTheme");
    const QString file = res + QStringLiteral("/values/quorrin_launch_theme.xml");
    // With the app's theme as parent, the new one differs from it in the window background alone.
    wiring.ownFiles.append(
        {file, QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!-- Written by Quorrin: the launch theme of "
                              "Android 11 and older, the app's theme %1 with the launch screen as its window "
                              "background; MainActivity takes %1 back as it starts. Quorrin's remove option takes it "
                              "out. -->\n<resources>\n    <style name=\"%2\" parent=\"%1\">\n        <item "
                              "name=\"android:windowBackground\">%3</item>\n    </style>\n</resources>\n")
                   .arg(appTheme, own, picture)
                   .toUtf8()});

    EditedText manifestEdit(android.manifest, *manifest);
    static const QRegularExpression theme(QStringLiteral("android:theme=\"([^\"]*)\""));
    const QRegularExpressionMatch given = theme.match(tag.captured(0));
    // The activity can have a theme here, when it names the same one as the application; then only
    // the value between the quotes is replaced. Otherwise the attribute goes in right after
    // "<activity". The inner match counts from the start of the tag, so the tag's own position is
    // added to reach a position in the manifest.
    if (given.hasMatch())
        manifestEdit.Replace(tag.capturedStart(0) + given.capturedStart(1), given.capturedLength(1),
                             QStringLiteral("@style/") + own);
    else
        manifestEdit.Insert(tag.capturedStart(0) + int(strlen("<activity")),
                            QStringLiteral(" android:theme=\"@style/%1\"").arg(own));
    wiring.edited.append(manifestEdit);

    // The app's theme back before the activity's views are made.
    const bool kotlin = android.mainActivity.endsWith(QStringLiteral(".kt"));
    // Android's R class has underscores where a style's name has dots: Theme.App is set as
    // R.style.Theme_App.
    const QString call = QStringLiteral("setTheme(R.style.%1)%2").arg(QString(appTheme).replace(u'.', u'_'),
                                                                     kotlin ? QString() : QStringLiteral(";"));
    const QString text = *source;
    EditedText activityEdit(android.mainActivity, text);
    static const QRegularExpression onCreate(QStringLiteral("(override fun|void) onCreate\\s*\\("));
    const QRegularExpressionMatch defined = onCreate.match(text);
    // Searched from the end of the onCreate match, so a super.onCreate( that stands earlier in the
    // file is not taken.
    const qsizetype superCall = defined.hasMatch() ? text.indexOf(QStringLiteral("super.onCreate("), defined.capturedEnd()) : -1;
    if (superCall >= 0) {
        // The call goes on a line above super.onCreate, as the theme has to be in place before the
        // activity is created. On the file's first line lastIndexOf gives -1 and the position
        // becomes 0.
        const qsizetype line = text.lastIndexOf(u'\n', superCall) + 1;
        const QString indent = IndentAt(text, superCall);
        activityEdit.Insert(line, indent + BeginMarker("//", QString()).trimmed() + u'\n' + indent + call + u'\n' + indent
                                      + EndMarker("//", QString()).trimmed() + u'\n');
    } else {
        // Without a super.onCreate call to stand before, a whole method goes in above the line
        // with the file's last closing brace. It names android.os.Bundle in full, so the file
        // needs no new import.
        const qsizetype end = text.lastIndexOf(u'}');
        const qsizetype line = text.lastIndexOf(u'\n', end) + 1;
        const QString method =
            kotlin ? QStringLiteral("  override fun onCreate(savedInstanceState: android.os.Bundle?) {\n    %1\n"
                                    "    super.onCreate(savedInstanceState)\n  }\n")
                         .arg(call)
                   : QStringLiteral("  @Override\n  protected void onCreate(android.os.Bundle savedInstanceState) {\n    %1\n"
                                    "    super.onCreate(savedInstanceState);\n  }\n")
                         .arg(call);
        // Its lines all between the markers, so that they alone say what is Quorrin's.
        activityEdit.Insert(line, QStringLiteral("  ") + BeginMarker("//", QString()).trimmed() + QStringLiteral("\n\n")
                                      + method + QStringLiteral("  ") + EndMarker("//", QString()).trimmed() + u'\n');
    }
    wiring.edited.append(activityEdit);
    wiring.lines << Words("Android 11 and older: the launch theme %1 in %2, the launcher activity's in %3, "
                                   "which takes %4 back in %5")
                        .arg(own, Native(file), Native(android.manifest), appTheme, Native(android.mainActivity));
}

// The launch theme's picture on Android 11 and older: the value of its
// window background (or Capacitor's background) made the layer list, or
// the item added; in the night's definition too.
void WireLegacyBackground(const AndroidProject& android, const QString& res, const StyleDefinition& base,
                          const QString& theme, bool ownTheme, const QString& layers, const ProjectFiles& files,
                          Wiring& wiring)
{
    // The application's theme stays in force after the launch, so it is not edited for the
    // picture; the activity gets a launch theme of its own instead.
    if (!ownTheme) {
        WireOwnLaunchTheme(android, res, theme, layers, files, wiring);
        return;
    }
    std::optional<StyleDefinition> night = FindStyleIn(res + QStringLiteral("/values-night"), theme, files);
    // The night definition replaces the day one on a dark phone, so both need the picture. A null
    // pointer stands for a project without one.
    for (const StyleDefinition* style : std::initializer_list<const StyleDefinition*>{&base, night ? &*night : nullptr}) {
        if (!style)
            continue;
        // Captures the text between the tags as its second group. An item with further attributes
        // or with elements inside does not match.
        static const QRegularExpression item(
            QStringLiteral("<item\\s+name=\"android:(windowBackground|background)\"\\s*>([^<]*)</item>"));
        const QString body = style->text.mid(style->bodyStart, style->bodyEnd - style->bodyStart);
        const QRegularExpressionMatch found = item.match(body);
        if (found.hasMatch()) {
            // The picture is there already, so this definition needs neither an edit nor a line in
            // the report.
            if (found.captured(2).trimmed() == layers)
                continue;
            // The match counts from the start of the body, so bodyStart is added to get the
            // position in the file. Only the value changes; the tag and its indent stay.
            EditOf(wiring, *style).Replace(style->bodyStart + found.capturedStart(2), found.capturedLength(2), layers);
        } else {
            // The item's name has its android: already, hence the empty prefix.
            AddItems(*style, theme, {{QStringLiteral("android:windowBackground"), layers}}, QString(), wiring);
        }
        wiring.lines << Words("Android 11 and older: %1 as the launch theme %2's background in %3")
                            .arg(layers, theme, Native(style->file));
    }
}

// The androidx launch theme: its items set on it; Android 12's icon circle
// through the parent that passes its colour on; the branding picture, which
// androidx has no item for, in a definition of the theme for Android 12 and
// later with the platform's item.
void WireAndroidx(const AndroidProject& android, const QString& res, const StyleDefinition& base, const QString& theme,
                  const AndroidWiringInputs& inputs, bool ownTheme, const ProjectFiles& files, Wiring& wiring)
{
    QList<std::pair<QString, QString>> items = LaunchItems(inputs);
    // Left out of the items for the base theme; for Android 12 it comes back below under the
    // platform's name.
    items.removeIf([](const auto& item) { return item.first == u"windowSplashScreenBrandingImage"; });
    // The edits of one style from its end to its start, so that each
    // position holds.
    AddItems(base, theme, items, QString(), wiring);
    wiring.lines << Words("Android: the androidx launch theme %1 in %2").arg(theme, Native(base.file));
    WireLegacyBackground(android, res, base, theme, ownTheme, LegacyPicture(inputs), files, wiring);
    // Only the plain parent is exchanged. A theme that derives from it through another style, or
    // from another variant of it, keeps the parent it has.
    static const QRegularExpression plainParent(QStringLiteral("^(@style/)?Theme\\.SplashScreen$"));
    QString copyParent;
    if (inputs.iconBackground && plainParent.match(base.parent).hasMatch()) {
        // The search starts at this style's own start tag and the result must lie before its body,
        // so the same parent on another style in the file is not touched.
        const qsizetype tag = base.text.lastIndexOf(QStringLiteral("<style"), base.bodyStart);
        const qsizetype at = base.text.indexOf(QStringLiteral("parent=\"%1\"").arg(base.parent), tag);
        if (at >= 0 && at < base.bodyStart) {
            copyParent = base.parent + QStringLiteral(".IconBackground");
            // 9 counts parent=" and the closing quote: for Theme.SplashScreen, 18 characters long,
            // 27 are replaced.
            EditOf(wiring, base).Replace(at, base.parent.size() + 9, QStringLiteral("parent=\"%1\"").arg(copyParent));
            wiring.lines << Words("Android: its parent %1, which shows the icon's circle").arg(copyParent);
        }
    }
    if (!inputs.branding)
        return;
    // Appended last, because the loop below takes it with items.last() for a definition that
    // exists already.
    items.append({QStringLiteral("android:windowSplashScreenBrandingImage"), QStringLiteral("@drawable/quorrin_splash_branding")});
    const std::optional<StyleDefinition> night = FindStyleIn(res + QStringLiteral("/values-night"), theme, files);
    for (const bool dark : {false, true}) {
        if (dark && !night)
            continue;
        const QString folder = res + (dark ? QStringLiteral("/values-night-v31") : QStringLiteral("/values-v31"));
        if (const std::optional<StyleDefinition> defined = FindStyleIn(folder, theme, files)) {
            AddItems(*defined, theme, {items.last()}, QString(), wiring);
            wiring.lines << Words("Android: the branding picture on %1 in %2").arg(theme, Native(defined->file));
        } else {
            const QString file = folder + QStringLiteral("/quorrin_splash_theme.xml");
            // Android takes a style whole from the best matching folder and does not merge it with
            // the one in values, so the copy needs the androidx items as well as the branding
            // picture. An empty copyParent leaves the parent as the source has it.
            wiring.ownFiles.append({file, ThemeCopy(dark ? *night : base, theme, items, copyParent)});
            wiring.lines << Words("Android: the branding picture on %1 for Android 12 and later in %2")
                                .arg(theme, Native(file));
        }
    }
}

} // namespace

// Finds the launch theme from the manifest, then its definition in values, and takes one of two
// ways: the androidx items where the theme descends from Theme.SplashScreen, else the platform's
// items for API 31. Edits, new files and report lines are gathered in wiring, not written here. An
// error can come after some were added, so a wiring from a call that threw is incomplete.
void WireAndroid(const AndroidProject& android, const AndroidWiringInputs& inputs, const ProjectFiles& files,
                 Wiring& wiring)
{
    const std::optional<QString> manifest = files.read(android.manifest);
    if (!manifest)
        throw SplashError(Words("Cannot read the project's \"%1\".").arg(Native(android.manifest)));
    bool ownTheme = false;
    const QString theme = LaunchTheme(android.manifest, *manifest, &ownTheme);
    const QString res = android.mainDir + QStringLiteral("/res");
    const std::optional<StyleDefinition> base = FindStyleIn(res + QStringLiteral("/values"), theme, files);
    if (!base)
        throw SplashError(Words("The launch theme \"%1\" that \"%2\" names is not defined in %3/values.")
                              .arg(theme, Native(android.manifest), Native(res)));

    const QList<std::pair<QString, QString>> items = LaunchItems(inputs);

    // androidx's Theme.SplashScreen, through the app's own styles.
    QString parent = base->parent;
    // Climbs the parent attributes through the styles in values. A LaunchTheme with the parent
    // @style/App.Starting, whose own parent is Theme.SplashScreen, is recognised after one step. A
    // parent not defined there ends the climb with an empty name, and the limit of eight ends it
    // for styles that name each other in a circle.
    for (int step = 0; step < 8 && !parent.isEmpty() && !parent.contains(QStringLiteral("Theme.SplashScreen")); ++step) {
        const QString own = parent.startsWith(QStringLiteral("@style/")) ? parent.mid(7) : parent;
        const std::optional<StyleDefinition> next = FindStyleIn(res + QStringLiteral("/values"), own, files);
        parent = next ? next->parent : QString();
    }
    if (parent.contains(QStringLiteral("Theme.SplashScreen"))) {
        WireAndroidx(android, res, *base, theme, inputs, ownTheme, files, wiring);
        return;
    }
    WireLegacyBackground(android, res, *base, theme, ownTheme, LegacyPicture(inputs), files, wiring);

    // The platform's own items, from Android 12 on: a definition of the theme
    // for API 31, and for the night where the project or the export has one
    // (the night qualifier outranks the API level on a dark phone).
    const std::optional<StyleDefinition> night = FindStyleIn(res + QStringLiteral("/values-night"), theme, files);
    for (const bool dark : {false, true}) {
        // Either reason is enough: a night theme in the project would otherwise hide the new
        // definition on a dark phone, and a night export needs a definition of its own even where
        // the project has none.
        if (dark && !night && !inputs.night)
            continue;
        const QString folder = res + (dark ? QStringLiteral("/values-night-v31") : QStringLiteral("/values-v31"));
        if (const std::optional<StyleDefinition> defined = FindStyleIn(folder, theme, files)) {
            // A definition the project has already is added to, not replaced. AddItems puts the
            // prefix before the plain names itself.
            AddItems(*defined, theme, items, QStringLiteral("android:"), wiring);
            wiring.lines << Words("Android: the launch theme %1 in %2").arg(theme, Native(defined->file));
        } else {
            const QString file = folder + QStringLiteral("/quorrin_splash_theme.xml");
            // ThemeCopy writes names as given, so they are prefixed first. The night copy starts
            // from the project's night theme, or from the day's where only the export has a night.
            wiring.ownFiles.append({file, ThemeCopy(dark && night ? *night : *base, theme, Prefixed(items, QStringLiteral("android:")))});
            wiring.lines << Words("Android: the launch theme %1 for Android 12 and later in %2")
                                .arg(theme, Native(file));
        }
    }
}

} // namespace quorrin
