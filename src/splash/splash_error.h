#pragma once

#include <QString>

#include <exception>

namespace quorrin {

// What went wrong, which decides how a front end answers: a usage error is
// the caller's to correct (exit 2), the others end the work (exit 1).
enum class ErrorKind : quint8 {
    Usage,       // options or settings that cannot be run as given
    Input,       // a file read (a picture, a size list, a project file) that cannot be used
    Output,      // a file or folder that cannot be written
    Conflict,    // what stands where the export writes is not Quorrin's to replace
    OutOfMemory, // the work needs more memory than there is
};

// The one error of the program, meant for the user: its text is shown as it is.
class SplashError : public std::exception {
public:
    explicit SplashError(QString message, QString details = QString(), ErrorKind kind = ErrorKind::Input)
        : message_(std::move(message)), details_(std::move(details)), utf8_(message_.toUtf8()), kind_(kind)
    {
    }
    // Options or settings that cannot be run as given.
    static SplashError Usage(QString message) { return SplashError(std::move(message), QString(), ErrorKind::Usage); }

    const QString& message() const noexcept { return message_; }
    // Why, when the message alone does not say it; may be empty.
    const QString& details() const noexcept { return details_; }
    const char* what() const noexcept override { return utf8_.constData(); }
    ErrorKind kind() const noexcept { return kind_; }

    // What the error is about, such as the file of a target, when the
    // message alone does not say it; may be empty.
    const QString& subject() const noexcept { return subject_; }
    void setSubject(QString subject) { subject_ = std::move(subject); }
    // The line of the subject it is about, from 1; 0 for none.
    qsizetype line() const noexcept { return line_; }
    void setLine(qsizetype line) { line_ = line; }

private:
    QString message_;
    QString details_;
    QByteArray utf8_;
    QString subject_;
    qsizetype line_ = 0;
    ErrorKind kind_;
};

// The error's message after what it is about, where that is given:
// "subject: message", or "subject:line: message".
QString ErrorHeadline(const SplashError& error);

// The error in one line, as the command line prints it: the headline, then
// the details.
QString ErrorText(const SplashError& error);

// Text from outside shown in a message: control characters escaped, cut to
// maxLength characters.
QString Printable(const QString& text, qsizetype maxLength = 60);

} // namespace quorrin
