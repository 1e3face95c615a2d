#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

// Helpers shared by the fuzz targets. The readers under test take their input from files, so each
// input is written to a scratch workspace that lives as long as the process.
namespace FuzzSupport {

inline QByteArray bytes(const uint8_t* data, size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// A directory for the whole run, removed at exit.
inline QString scratchDir() {
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/fabricator-fuzz-XXXXXX"));
    if (!dir.isValid())
        std::abort();
    return dir.path();
}

inline void writeFile(const QString& path, const QByteArray& contents) {
    QDir().mkpath(path.section(QLatin1Char('/'), 0, -2));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(contents) != contents.size())
        std::abort();
}

// A property of the code under test does not hold: stop so that the fuzzer keeps the input.
inline void check(bool holds) {
    if (!holds)
        std::abort();
}

} // namespace FuzzSupport
