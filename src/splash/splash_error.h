#pragma once

#include <QString>

#include <exception>

namespace quorrin {

// An error meant for the user: its text is shown as it is.
class SplashError : public std::exception {
public:
    explicit SplashError(QString message, QString details = QString())
        : message_(std::move(message)), details_(std::move(details)), utf8_(message_.toUtf8())
    {
    }

    const QString& message() const noexcept { return message_; }
    // Why, when the message alone does not say it; may be empty.
    const QString& details() const noexcept { return details_; }
    const char* what() const noexcept override { return utf8_.constData(); }

    // What the error is about, such as the file of a target, when the
    // message alone does not say it; may be empty.
    const QString& subject() const noexcept { return subject_; }
    void setSubject(QString subject) { subject_ = std::move(subject); }

private:
    QString message_;
    QString details_;
    QByteArray utf8_;
    QString subject_;
};

} // namespace quorrin
