#pragma once

#include <QString>
#include <exception>

// An error that no handler of the operation deals with: it travels up to the general error report,
// which shows its text; the application then goes on with the operation abandoned.
class AppError : public std::exception {
public:
    explicit AppError(QString text)
        : m_text(std::move(text))
        , m_utf8(m_text.toUtf8()) {}
    const QString& text() const noexcept { return m_text; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_text;
    QByteArray m_utf8;
};
