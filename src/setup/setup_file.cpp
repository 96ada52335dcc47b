/*
 * Turns a JSON setup file into an ExportRequest and an ExportRequest back into such a document.
 * Reading checks the raw bytes first, then parses them, takes out the members that need their own
 * handling, and passes the rest of each level through the settings table, which gives every key
 * its kind and range. Writing walks the same table, so both directions agree on names. Keys that
 * are not known travel along in the request and are put back on saving. A wrong value ends the
 * reading with a SplashError, while an unknown key only adds a warning.
 */
#include "setup_file.h"

#include "bounded_file.h"
#include "option_values.h"
#include "settings.h"
#include "setup_keys.h"
#include "words.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>

namespace quorrin {

namespace {

// The settings a level of the setup file holds: "" for the top, "dark." for
// the dark appearance's object; each with its key at that level.
QList<std::pair<QString, const SettingDescriptor*>> LevelKeys(const QString& prefix)
{
    QList<std::pair<QString, const SettingDescriptor*>> keys;
    for (const SettingDescriptor& setting : SettingTable()) {
        if (!setting.setupKey)
            continue;
        const QString key = QLatin1String(setting.setupKey);
        // The top level needs its own test, because every key starts with an empty prefix. For
        // "dark.", the key "dark.main" passes and is cut to "main"; for the top, "main" passes and
        // "dark.main" is left out.
        if (prefix.isEmpty() ? !key.contains(u'.') : key.startsWith(prefix))
            keys.append({key.mid(prefix.size()), &setting});
    }
    return keys;
}

// Being noreturn matters to the callers: the code after a call relies on the value having the
// right JSON type.
[[noreturn]] void Wrong(const QString& file, const QString& key, const QString& expected)
{
    throw SplashError::Usage(Words("%1: \"%2\" must be %3.").arg(QDir::toNativeSeparators(file), key, expected));
}

// The value a key may take, checked where the file names it.
void CheckValue(const QString& file, const QString& name, const SettingDescriptor& setting, const QJsonValue& value)
{
    const QString native = QDir::toNativeSeparators(file);
    const auto refuse = [&](const QString& expected) -> void {
        // Read has checked the JSON type by now, so a value that is not a string is a number.
        // Seventeen digits keep a value just past a limit from being shown as the limit itself:
        // 100.00000000000001 would print as 100 with the default six.
        const QString shown = value.isString() ? u'"' + Printable(value.toString()) + u'"'
                                               : QString::number(value.toDouble(), 'g', 17);
        throw SplashError::Usage(Words("%1: \"%2\" is %3: %4.").arg(native, name, shown, expected));
    };
    // Lower case is for the word lists only, so that "PNG" passes as "png"; the caller stores the
    // text from the file as it was written.
    const QString text = value.toString().toLower();
    if (setting.id == SettingId::Preset && !QStringList({"android", "ios", "web", "all", "expo"}).contains(text))
        refuse(Words("it takes android, ios, web, all or expo"));
    if (setting.id == SettingId::Format && !QStringList({"png", "jpeg", "jpg"}).contains(text))
        refuse(Words("it takes png or jpeg"));
    if (setting.kind == SettingKind::Colour && !ParseColour(value.toString()))
        refuse(Words("a colour is #RRGGBB, #RRGGBBAA or a name such as white"));
    // Both limits are allowed and fractions are too: for margin, 99 and 12.5 pass and 99.5 is
    // refused.
    if (setting.kind == SettingKind::Number
        && !(value.toDouble() >= setting.minimum && value.toDouble() <= setting.maximum))
        refuse(Words("it takes a number from %1 to %2").arg(setting.minimum).arg(setting.maximum));
}

// "; did you mean \"margin\"?" for a key near one of the level's keys.
QString KeySuggestion(const QString& key, const QString& prefix, const QStringList& others)
{
    // These are the keys that ReadSetupFile handles itself and that LevelKeys therefore does not
    // list. A new key of that sort must also be added to the list in Read, or it is never
    // suggested.
    QStringList known = others;
    for (const auto& [name, setting] : LevelKeys(prefix))
        known << name;
    QString nearest;
    qsizetype best = 3; // more edits than two is no near miss
    for (const QString& candidate : known) {
        const qsizetype distance = EditDistance(key, candidate);
        // Strictly less, so the first of several equally near keys wins. "margn" is one edit from
        // "margin", which beats the starting 3 and is suggested.
        if (distance < best) {
            best = distance;
            nearest = candidate;
        }
    }
    return nearest.isEmpty() ? QString() : Words(" Did you mean \"%1\"?").arg(nearest);
}

// Handles one level of the file: prefix is empty for the top and "dark." for the inner object.
// Each member is looked up, checked for its JSON type, then for its value, and only then stored.
// The members it does not know go into unknown under their bare keys, without the prefix, so that
// they can be written back at the same level.
void Read(const QJsonObject& object, const QString& prefix, const QString& file, const QDir& base,
          ExportRequest& request, QStringList& warnings, QJsonObject& unknown)
{
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QString name = prefix + it.key();
        // A key with a dot in it is never looked up: a top-level member spelled "dark.main" would
        // otherwise be found as the setting inside the "dark" object.
        const SettingDescriptor* key = it.key().contains(u'.') ? nullptr : SettingOfSetupKey(name);
        if (!key) {
            // Kept, so that saving the setup again loses nothing.
            unknown.insert(it.key(), it.value());
            warnings.append(Words("%1: \"%2\" is not a setup key of this version; it is passed over, and "
                                           "kept when the window saves the setup.%3")
                                .arg(QDir::toNativeSeparators(file), name,
                                     KeySuggestion(it.key(), prefix,
                                                   prefix.isEmpty() ? QStringList{"version", "sizes", "showMain", "dark"}
                                                                    : QStringList{})));
            continue;
        }
        const QJsonValue value = it.value();
        switch (key->kind) {
        case SettingKind::File:
        case SettingKind::Folder: {
            if (!value.isString() || value.toString().isEmpty())
                Wrong(file, name, Words("a path"));
            const QString path = value.toString();
            if (HasControlCharacter(path))
                throw SplashError::Usage(Words("%1: \"%2\" holds a control character (\"%3\"): a path is plain text.")
                                     .arg(QDir::toNativeSeparators(file), name, Printable(path)));
            // Relative paths count from the setup file's folder, not from the working directory,
            // so a setup gives the same result wherever the program is started.
            const QString absolute = QDir::cleanPath(base.absoluteFilePath(FilePath(path)));
            // A setup file is a document that others send: it may aim an
            // export only below its own folder.
            if (key->kind == SettingKind::Folder && !StaysBelow(base, path)) {
                (key->id == SettingId::Export ? request.exportOutside : request.projectOutside) = absolute;
                // The setting itself stays unset, and the path is only remembered so that
                // SetupDocument can write it back. The choice above knows two folders: another
                // Folder row with a setup key would land in projectOutside.
                break;
            }
            SetSetting(request, key->id, absolute);
            break;
        }
        case SettingKind::Text:
        case SettingKind::Colour:
            if (!value.isString() || value.toString().isEmpty())
                Wrong(file, name, key->kind == SettingKind::Colour ? Words("a colour such as \"#1E2A44\"")
                                                                   : QStringLiteral("text"));
            CheckValue(file, name, *key, value);
            SetSetting(request, key->id, SettingFromText(key->id, value.toString()));
            break;
        case SettingKind::Number:
            if (!value.isDouble())
                Wrong(file, name, Words("a number"));
            CheckValue(file, name, *key, value);
            SetSetting(request, key->id, value.toDouble());
            break;
        case SettingKind::Switch:
            if (!value.isBool())
                Wrong(file, name, Words("true or false"));
            // False is stored as an invalid value, the same as a switch that is not given, because
            // SetupDocument writes every switch that has a valid value as true.
            SetSetting(request, key->id, value.toBool() ? QVariant(true) : QVariant());
            break;
        }
    }
}

} // namespace

ExportRequest ReadSetupFile(const QString& path, QStringList& warnings)
{
    const QString native = QDir::toNativeSeparators(path);
    BoundedRead file = ReadBoundedFile(FilePath(path), kMaxSetupFileBytes);
    switch (file.status) {
    case BoundedRead::Status::Read:
        break;
    case BoundedRead::Status::NotRegular:
        throw SplashError::Usage(Words("%1: it is %2, not a setup file.").arg(native, file.reason));
    case BoundedRead::Status::TooLarge:
        throw SplashError::Usage(Words("%1: larger than 1 MiB: too large for a setup file.").arg(native));
    case BoundedRead::Status::Failed:
        throw SplashError::Usage(Words("%1: %2").arg(native, file.reason));
    }
    // The mark at the start is allowed and has to go before the later search for marks, which
    // would otherwise refuse every file that begins with one.
    if (file.data.startsWith("\xEF\xBB\xBF"))
        file.data.remove(0, 3);
    if (const std::optional<QString> encoding = NotUtf8(file.data))
        throw SplashError::Usage(Words("%1: not UTF-8%2: save it as UTF-8.").arg(native, *encoding));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.data, &error);
    if (error.error != QJsonParseError::NoError)
        throw SplashError::Usage(Words("%1: not a setup file: %2 at byte %3.")
                             .arg(native, error.errorString())
                             .arg(error.offset));
    // An array such as [] parses without an error, and object() would then return an empty object,
    // so the file would pass as a setup with nothing in it.
    if (!document.isObject())
        throw SplashError::Usage(Words("%1: not a setup file: a JSON object is expected.").arg(native));
    // Qt's reader drops a byte order mark at the start of a key, so that
    // "\uFEFFdark" would read as "dark" yet not be found as it: a mark inside
    // the document is refused.
    if (file.data.contains("\xEF\xBB\xBF") || file.data.toLower().contains("\\ufeff"))
        throw SplashError::Usage(Words("%1: not a setup file: it holds a byte order mark (U+FEFF) after its start, an "
                                        "invisible character that can make one key look like another.")
                             .arg(native));
    // This has to look at the raw bytes: a QJsonObject holds one value for each key, so after
    // parsing a repeated key can no longer be seen.
    if (const QString twice = FirstRepeatedKey(file.data); !twice.isEmpty())
        throw SplashError::Usage(Words("%1: \"%2\" is given twice; give each key once.").arg(native, twice));

    QJsonObject object = document.object();
    const QJsonValue version = object.take(QStringLiteral("version"));
    if (!version.isUndefined() && version.toDouble() != 1)
        Wrong(path, QStringLiteral("version"), QStringLiteral("1"));
    const QDir base = QFileInfo(path).absoluteDir();
    ExportRequest request;
    QJsonObject unknown; // keys of a newer version, or misspelt: kept
    // In the file this is the size list itself, not the path of one as on the command line, which
    // is why its row in the table has no setup key.
    if (const QJsonValue sizes = object.take(QStringLiteral("sizes")); !sizes.isUndefined()) {
        if (!sizes.isString())
            Wrong(path, QStringLiteral("sizes"), Words("the size text"));
        request.sizesText = sizes.toString();
    }
    if (const QJsonValue show = object.take(QStringLiteral("showMain")); !show.isUndefined()) {
        if (!show.isBool())
            Wrong(path, QStringLiteral("showMain"), Words("true or false"));
        request.showMainImage = show.toBool();
    }
    if (const QJsonValue dark = object.take(QStringLiteral("dark")); !dark.isUndefined()) {
        if (!dark.isObject())
            Wrong(path, QStringLiteral("dark"), Words("an object of \"main\", \"background\", \"backgroundColor\", "
                                                              "\"iconBackgroundColor\" and \"branding\""));
        QJsonObject darkUnknown;
        // Unknown members of this level are gathered apart, since the same key may be unknown at
        // the top as well, and are then nested under "dark", where SetupDocument looks for them.
        Read(dark.toObject(), QStringLiteral("dark."), path, base, request, warnings, darkUnknown);
        if (!darkUnknown.isEmpty())
            unknown.insert(QStringLiteral("dark"), darkUnknown);
    }
    // Must come after the take() calls above, when only the table's keys and unknown ones are
    // left.
    Read(object, QString(), path, base, request, warnings, unknown);
    request.unknownSetupKeys = unknown;
    return request;
}

// Only builds the text and writes no file; path serves to make the other paths relative, so it
// must be the place where the document will be saved.
QByteArray SetupDocument(const ExportRequest& request, const QString& path)
{
    const QDir base = QFileInfo(path).absoluteDir();
    // Relative to the file, with forward slashes on every system.
    const auto relative = [&base](const QString& file) {
        // For a setup in /work/app, /work/art/logo.png becomes ../art/logo.png. On Windows a file
        // on another drive has no relative path and stays absolute.
        return QDir::fromNativeSeparators(base.relativeFilePath(QDir::cleanPath(file)));
    };
    const auto write = [&](const QString& prefix, QJsonObject& object) {
        for (const auto& [key, setting] : LevelKeys(prefix)) {
            // An invalid value means not set, and its key is left out, so reading the file again
            // leaves that setting unset too.
            const QVariant value = SettingValue(request, setting->id);
            if (!value.isValid())
                continue;
            switch (setting->kind) {
            case SettingKind::File:
            case SettingKind::Folder:
                object.insert(key, relative(value.toString()));
                break;
            case SettingKind::Text:
                object.insert(key, SettingName(setting->id, value));
                break;
            case SettingKind::Colour:
                object.insert(key, ColourName(value.value<QColor>()));
                break;
            case SettingKind::Number:
                object.insert(key, value.toDouble());
                break;
            case SettingKind::Switch:
                object.insert(key, true);
                break;
            }
        }
    };
    QJsonObject object{{QStringLiteral("version"), 1}};
    write(QString(), object);
    // A folder that Read set aside is written back only while no other has been chosen, so opening
    // and saving a setup does not lose it.
    if (request.exportFolder.isEmpty() && !request.exportOutside.isEmpty())
        object.insert(QLatin1String(Describe(SettingId::Export).setupKey), relative(request.exportOutside));
    if (request.project.isEmpty() && !request.projectOutside.isEmpty())
        object.insert(QLatin1String(Describe(SettingId::Project).setupKey), relative(request.projectOutside));
    if (request.sizesText)
        object.insert(QStringLiteral("sizes"), *request.sizesText);
    // Written in every document, true or false, unlike the table's switches, which appear only
    // when they are on.
    object.insert(QStringLiteral("showMain"), request.showMainImage);
    QJsonObject dark;
    write(QStringLiteral("dark."), dark);
    // What the file held that this version does not read, at its level.
    const QJsonObject& unknown = request.unknownSetupKeys;
    // Values written above win over remembered ones: an unknown key is added only where its level
    // does not hold that key yet.
    for (auto it = unknown.begin(); it != unknown.end(); ++it) {
        if (it.key() == u"dark") {
            const QJsonObject darkUnknown = it.value().toObject();
            for (auto d = darkUnknown.begin(); d != darkUnknown.end(); ++d)
                if (!dark.contains(d.key()))
                    dark.insert(d.key(), d.value());
        } else if (!object.contains(it.key())) {
            object.insert(it.key(), it.value());
        }
    }
    // Comes after the merge, as unknown members alone are reason enough to write the object.
    if (!dark.isEmpty())
        object.insert(QStringLiteral("dark"), dark);
    // QJsonObject sorts its keys, so the members come out in that order and not in the order of
    // the file that was read.
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

bool IsSetupFile(const QString& path)
{
    // Goes by the name alone, whether or not the file exists: "app.QUORRIN" counts,
    // "app.quorrin.json" does not, because suffix() is what follows the last dot.
    return QFileInfo(path).suffix().compare(u"quorrin", Qt::CaseInsensitive) == 0;
}

} // namespace quorrin
