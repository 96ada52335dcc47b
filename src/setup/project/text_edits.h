#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace quorrin {

// One marked edit of a project's text file: the text Quorrin put in, and the
// text it stood in place of (empty for an insertion). Undoing it puts the
// replaced text back, so that a file comes back to its bytes.
struct TextEdit {
    QString file; // relative to the project
    QString inserted;
    QString replaced;
    bool operator==(const TextEdit&) const = default;

    QJsonObject ToJson() const;
    static TextEdit FromJson(const QJsonObject& object);
};

// How a project's text file is stored, so that it is written back with
// every byte Quorrin did not edit as it was.
enum class TextEncoding : quint8 {
    Utf8,
    Utf8Bom, // UTF-8 after a byte order mark
    Bytes,   // not UTF-8: an ASCII-compatible single-byte encoding, each byte one character
};

struct ProjectText {
    QString text;
    TextEncoding encoding = TextEncoding::Utf8;
};

// The text of a project file's bytes. Throws SplashError naming path for a
// file in UTF-16 or UTF-32, which Quorrin does not edit.
ProjectText DecodeProjectText(const QString& path, const QByteArray& bytes);
// The bytes of text in encoding. Throws SplashError naming path when the
// text holds a character the encoding cannot hold.
QByteArray EncodeProjectText(const QString& path, const QString& text, TextEncoding encoding);

// A file's text with edits made, each recorded. In a file whose lines end in
// CR LF, the inserted lines end so too.
class EditedText {
public:
    EditedText(QString file, QString text);

    // Puts inserted at position, recorded.
    void Insert(qsizetype position, const QString& inserted);
    // Puts inserted in place of length characters at position, recorded.
    void Replace(qsizetype position, qsizetype length, const QString& inserted);

    const QString& File() const { return file_; }
    const QString& Text() const { return text_; }
    const QList<TextEdit>& Edits() const { return edits_; }

private:
    QString file_;
    QString text_;
    QList<TextEdit> edits_;
    bool crlf_ = false;
};

// The text with the edits undone, last first. An edit is found as it was
// made, or by what it means where a tool saved the file again: in XML, HTML
// and JSON with other white space, line ends and comments between its
// tokens; in project.pbxproj by the identifiers of Quorrin's objects, in
// any order and form. An insertion that is gone entirely was taken out
// already. Throws SplashError naming the file, and what Quorrin wrote there
// against what stands there now, when an edit was changed (by hand).
QString UndoEdits(const QString& text, const QList<TextEdit>& edits);

// The marker lines of an inserted block, in the file's comment form.
QString BeginMarker(const QString& commentStart, const QString& commentEnd);
QString EndMarker(const QString& commentStart, const QString& commentEnd);

// The comment line in a marked block that says what the block stands in
// place of, so that Quorrin's edit can be undone from the file alone (a
// clone without the record); and what such a line says, read back.
QString ReplacedNote(const QString& indent, const QString& replaced);
std::optional<QString> ReplacedOfNote(const QString& line);

// An object identifier of Quorrin's in project.pbxproj: 24 hex digits, the
// same on every run, made from what the object is ("file NAME", "build NAME").
QString PbxprojObjectId(const QString& role);

// A unified diff of two texts, as `diff -u` prints it, with a few lines of
// context; empty when they are the same.
QString UnifiedDiff(const QString& before, const QString& after, const QString& path);

// Where the bracket that opens at or after from closes, brackets inside
// quoted strings passed over: the index of the closing one, or text's size
// when it never closes. Opening brackets are "{", "[" and "(".
qsizetype ClosingBracket(const QString& text, qsizetype from);

// The indentation of the line that holds position.
QString IndentAt(const QString& text, qsizetype position);

} // namespace quorrin
