#pragma once

#include <QString>

#include <exception>

namespace quorrin {

// An error meant for the user: its text is shown as it is.
class SplashError : public std::exception {
public:
    explicit SplashError(QString message)
        : message_(std::move(message)), utf8_(message_.toUtf8())
    {
    }

    const QString& message() const noexcept { return message_; }
    const char* what() const noexcept override { return utf8_.constData(); }

private:
    QString message_;
    QByteArray utf8_;
};

} // namespace quorrin
