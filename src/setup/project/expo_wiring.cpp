// An Expo app's config: app.json edited as JSON text, every other character
// kept.
#include "wiring.h"

#include "json_text.h"
#include "splash_error.h"
#include "words.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace quorrin {

namespace {

const QString kSplashPlugin = QStringLiteral("expo-splash-screen");

// Paths in messages go through here, so the user reads them with the platform's own separators.
QString Native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// Whether a member or element starts a line of its own.
bool OwnLine(const QString& text, qsizetype position)
{
    // Only blanks and tabs are stepped over, so the answer is true at the text's very start or
    // just after a newline, and false when a bracket, comma or other value comes earlier on the
    // line.
    while (position > 0 && (text[position - 1] == u' ' || text[position - 1] == u'\t'))
        --position;
    return position == 0 || text[position - 1] == u'\n';
}

// Makes each change as a small text edit. Node positions hold only for the text they were parsed
// from, so Set and SetPlugin each parse afresh through Root, make at most one edit and drop the
// tree. A node kept across an edit must not be used for positions.
class ConfigEditor {
public:
    ConfigEditor(const QString& path, const QString& text) : path_(path), edited_(path, text)
    {
        // The unit is read once, from the text before any edit. Root throws here for a config that
        // cannot be edited, so no editor exists for such a file.
        unit_ = JsonIndentUnit(text, Root());
    }

    // The document as it stands now; its "expo" object must be one.
    JsonNode Root() const
    {
        // Parsed anew on each call, because an earlier edit moves everything behind it.
        std::optional<JsonNode> root = ParseJsonText(edited_.Text());
        if (!root || !root->Member(QStringLiteral("expo")) || root->Member(QStringLiteral("expo"))->kind != JsonNode::Kind::Object)
            throw SplashError(Words("The project's \"%1\" is not a JSON object with an \"expo\" object, which Quorrin "
                                    "can edit. Nothing was changed.")
                                  .arg(Native(path_)),
                              QString(), ErrorKind::Input);
        return *root;
    }

    // Sets the value at path below "expo", making the objects on the way.
    void Set(const QStringList& path, const QJsonValue& value)
    {
        // The pointers below lead into this tree, so it has to live until the method returns.
        const JsonNode root = Root();
        const JsonNode* object = root.Member(QStringLiteral("expo"));
        QString where = QStringLiteral("expo");
        // Walks all keys but the last, as long as each names an object. For android, adaptiveIcon,
        // backgroundColor it visits the first two and leaves the third to the code after the loop.
        for (qsizetype i = 0; i + 1 < path.size(); ++i) {
            const JsonNode* next = object->Member(path[i]);
            if (!next || next->kind != JsonNode::Kind::Object) {
                QJsonValue nested = value;
                // Wraps from the innermost key outwards, stopping before path[i]. With "android"
                // missing and that same path, j = 2 gives {backgroundColor: value} and j = 1 puts
                // that in {adaptiveIcon: ...}; the result then becomes the value of "android" in a
                // single edit.
                for (qsizetype j = path.size() - 1; j > i; --j)
                    nested = QJsonObject{{path[j], nested}};
                // A value that is there but is no object, such as null, is replaced and noted in
                // replaced_ like any other the project had set.
                if (next)
                    ReplaceValue(*next, where + u'.' + path[i], nested);
                else
                    InsertMember(*object, path[i], nested);
                return;
            }
            object = next;
            where += u'.' + path[i];
        }
        if (const JsonNode* member = object->Member(path.last()))
            ReplaceValue(*member, where + u'.' + path.last(), value);
        else
            InsertMember(*object, path.last(), value);
    }

    // The plugins' entry of a plugin: in place of the one there, else last.
    void SetPlugin(const QJsonValue& entry)
    {
        const JsonNode root = Root();
        const JsonNode* plugins = root.Member(QStringLiteral("expo"))->Member(QStringLiteral("plugins"));
        // With no array to extend, Set writes a whole new one. A "plugins" value of another kind
        // is thereby replaced and noted.
        if (!plugins || plugins->kind != JsonNode::Kind::Array) {
            Set({QStringLiteral("plugins")}, QJsonArray{entry});
            return;
        }
        for (const JsonNode& element : plugins->children) {
            // A plugin may be listed by its bare name or as an array of name and options; both
            // forms count as the same entry, so that it is not listed twice.
            const bool named = (element.kind == JsonNode::Kind::String && element.string == kSplashPlugin)
                               || (element.kind == JsonNode::Kind::Array && !element.children.isEmpty()
                                   && element.children.first().kind == JsonNode::Kind::String
                                   && element.children.first().string == kSplashPlugin);
            if (named) {
                ReplaceValue(element, QStringLiteral("expo.plugins: %1").arg(kSplashPlugin), entry);
                return;
            }
        }
        // No edit has been made since Root parsed, so the node positions fit this text.
        const QString text = edited_.Text();
        if (plugins->children.isEmpty()) {
            // The line with the "plugins" key sets the outer indentation. For a key four spaces in
            // and a unit of two, the entry goes six spaces in and the closing bracket returns to
            // four.
            const QString outer = LineIndent(text, plugins->memberStart);
            edited_.Insert(plugins->start + 1, unit_.isEmpty() ? JsonValueText(entry, unit_, outer)
                                                              : u'\n' + outer + unit_
                                                                    + JsonValueText(entry, unit_, outer + unit_) + u'\n'
                                                                    + outer);
            return;
        }
        const JsonNode& last = plugins->children.last();
        const QString indent = LineIndent(text, last.start);
        // The text goes straight after the last element, ahead of the white space before the
        // bracket, so the bracket keeps its place. An array written on one line stays so: the
        // entry is then added compactly after a comma, even when the rest of the file is indented.
        edited_.Insert(last.end, OwnLine(text, last.start) && !unit_.isEmpty()
                                     ? QStringLiteral(",\n") + indent + JsonValueText(entry, unit_, indent)
                                     : QStringLiteral(", ") + JsonValueText(entry, QString(), QString()));
    }

    const EditedText& Edited() const { return edited_; }
    // One line for the report for each value of the project's that was overwritten.
    const QStringList& Replaced() const { return replaced_; }

private:
    // The node must come from a parse of the present text, since its positions are used as they
    // are.
    void ReplaceValue(const JsonNode& node, const QString& where, const QJsonValue& value)
    {
        const QString text = edited_.Text();
        const QString old = text.mid(node.start, node.end - node.start);
        // The old text is put in brackets so that a lone string or number parses as a document
        // too. Comparing values rather than text means that spacing and member order make no
        // difference.
        const QJsonDocument wrapped = QJsonDocument::fromJson('[' + old.toUtf8() + ']');
        // Neither an edit nor a note is made for an equal value, so running again on a finished
        // config leaves it alone.
        if (wrapped.isArray() && wrapped.array().at(0) == value)
            return; // as Quorrin would set it already
        replaced_ << Words("Expo: the project's own %1 in %2 was %3; Quorrin's stands in its place, and a removal "
                           "puts it back")
                         .arg(where, Native(path_), Printable(old.simplified(), 120));
        // A member's edit holds its key, so that each edit's text is found
        // once in the file: two keys may name one picture.
        const QString key = text.mid(node.memberStart, node.start - node.memberStart);
        // For an array element memberStart equals start, so key is empty and only the value is
        // written. For a member, the key, colon and spacing are put back as they stood.
        edited_.Replace(node.memberStart, node.end - node.memberStart,
                        key + JsonValueText(value, unit_, LineIndent(text, node.memberStart)));
    }

    // Expects a key the object does not have; Set looks it up first. Otherwise the object would
    // hold the key twice.
    void InsertMember(const JsonNode& object, const QString& key, const QJsonValue& value)
    {
        const QString text = edited_.Text();
        // Going through JsonValueText puts the key in quotes and escapes it as JSON needs.
        const QString name = JsonValueText(key, QString(), QString()) + QStringLiteral(": ");
        if (object.children.isEmpty()) {
            const QString outer = LineIndent(text, object.memberStart);
            edited_.Insert(object.start + 1, unit_.isEmpty()
                                                 ? name + JsonValueText(value, unit_, outer)
                                                 : u'\n' + outer + unit_ + name
                                                       + JsonValueText(value, unit_, outer + unit_) + u'\n' + outer);
            return;
        }
        const JsonNode& last = object.children.last();
        const QString indent = LineIndent(text, last.memberStart);
        // Follows the last member's layout: a new line with the same indentation, or the same line
        // after a comma. The comma is written before the new member, so none is left trailing.
        edited_.Insert(last.end, OwnLine(text, last.memberStart) && !unit_.isEmpty()
                                     ? QStringLiteral(",\n") + indent + name + JsonValueText(value, unit_, indent)
                                     : QStringLiteral(", ") + name + JsonValueText(value, QString(), QString()));
    }

    QString path_;
    EditedText edited_;
    // Empty when the config is on one line; inserted text is then compact as well.
    QString unit_;
    QStringList replaced_;
};

} // namespace

// Puts the wanted members of config into the project's app.json, or, for a config that is a
// program, lists them for the user. The edited text joins wiring last, so a throw on the way adds
// no half-made edit.
void WireExpo(const ExpoProject& expo, const QByteArray& config, const ProjectFiles& files, Wiring& wiring,
              QStringList& nextSteps)
{
    const QJsonObject wanted = QJsonDocument::fromJson(config).object();
    if (!expo.splashPlugin)
        nextSteps << Words("Expo: install the launch screen's config plugin: `npx expo install expo-splash-screen`.");
    nextSteps << Words("Expo: `npx expo prebuild --clean` makes android/ and ios/ with Quorrin's pictures (a cloud "
                       "build runs it itself).");
    // Returns before any file is read: such a project gets instructions and no edit.
    if (!expo.dynamicConfig.isEmpty()) {
        wiring.lines << Words("Expo: %1 is a program, which Quorrin does not edit: merge the members below into its "
                              "\"expo\" object")
                            .arg(Native(expo.dynamicConfig));
        nextSteps << Words("Expo: merge into the \"expo\" object of %1:").arg(Native(expo.dynamicConfig)) + u'\n'
                         + QString::fromUtf8(QJsonDocument(wanted).toJson(QJsonDocument::Indented)).trimmed();
        return;
    }
    const std::optional<QString> text = files.read(expo.config);
    if (!text)
        throw SplashError(Words("Cannot read the project's \"%1\".").arg(Native(expo.config)));
    ConfigEditor editor(expo.config, *text);
    for (const QJsonValue plugin : wanted.value(QStringLiteral("plugins")).toArray())
        editor.SetPlugin(plugin);
    // A snapshot taken after the plugin edit. Later Set calls make its positions stale, so below
    // it only tells whether members exist and what a string holds.
    const JsonNode root = editor.Root();
    const JsonNode* expoObject = root.Member(QStringLiteral("expo"));
    // A splash of the older config form shows what the plugin shows.
    if (expoObject->Member(QStringLiteral("splash"))) {
        // The plugin entry is a pair of name and options, so at(1) is the options. Missing
        // elements read as undefined and end as an empty object.
        QJsonObject splash = wanted.value(QStringLiteral("plugins")).toArray().at(0).toArray().at(1).toObject();
        splash.remove(QStringLiteral("imageWidth"));
        editor.Set({QStringLiteral("splash")}, splash);
    }
    if (wanted.contains(QStringLiteral("icon")))
        editor.Set({QStringLiteral("icon")}, wanted.value(QStringLiteral("icon")));
    const QJsonObject adaptive = wanted.value(QStringLiteral("android")).toObject().value(QStringLiteral("adaptiveIcon")).toObject();
    // Set key by key, so that other members the project has in adaptiveIcon stay as they are.
    for (auto it = adaptive.constBegin(); it != adaptive.constEnd(); ++it)
        editor.Set({QStringLiteral("android"), QStringLiteral("adaptiveIcon"), it.key()}, it.value());
    if (wanted.value(QStringLiteral("ios")).toObject().contains(QStringLiteral("icon")))
        editor.Set({QStringLiteral("ios"), QStringLiteral("icon")}, wanted.value(QStringLiteral("ios")).toObject().value(QStringLiteral("icon")));
    if (wanted.value(QStringLiteral("web")).toObject().contains(QStringLiteral("favicon")))
        editor.Set({QStringLiteral("web"), QStringLiteral("favicon")},
                   wanted.value(QStringLiteral("web")).toObject().value(QStringLiteral("favicon")));
    const QJsonObject splashProps = wanted.value(QStringLiteral("plugins")).toArray().at(0).toArray().at(1).toObject();
    const JsonNode* style = expoObject->Member(QStringLiteral("userInterfaceStyle"));
    // Only a warning is given; the project's setting is left alone. A value that is no string has
    // an empty string field and so does not match.
    if (splashProps.contains(QStringLiteral("dark")) && style && style->string == u"light")
        wiring.lines << Words("Expo: %1 sets \"userInterfaceStyle\" to \"light\", so the app never shows the dark "
                              "launch screen; \"automatic\" follows the phone")
                            .arg(Native(expo.config));
    wiring.lines << Words("Expo: the expo-splash-screen plugin's entry and the icons in %1").arg(Native(expo.config));
    wiring.lines += editor.Replaced();
    // When each value already stood as wanted there are no edits, and the file is not listed as
    // changed.
    if (!editor.Edited().Edits().isEmpty())
        wiring.edited.append(editor.Edited());
}

} // namespace quorrin
