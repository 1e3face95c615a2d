#include "update/UpdateLog.h"

#include "base/SaveFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifndef Q_OS_WIN
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace UpdateLog {

namespace {

// Enough for the last lines of any updater's progress.
constexpr qint64 LatestLineBytes = 4096;

Failure failure(const QString& path, const QString& reason) {
    return ioFailure(QStringLiteral("Cannot write \"%1\": %2").arg(QDir::toNativeSeparators(path), reason));
}

// The log must be a plain file of the configuration, or not there yet.
Result<void> checkPlace(const QString& path) {
    const QFileInfo info(path);
    if (info.isSymLink())
        return failure(path, QStringLiteral("it is a symbolic link"));
    if (info.exists() && !info.isFile())
        return failure(path, QStringLiteral("it is not a regular file"));
    return succeeded();
}

// The last bytes of the file, from the first line that starts within them; nothing when it is
// shorter. Empty for a file that cannot be read.
QByteArray tail(const QString& path, qint64 bytes, bool* cut = nullptr) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const qint64 size = file.size();
    if (size <= bytes) {
        if (cut)
            *cut = false;
        return file.read(bytes);
    }
    if (!file.seek(size - bytes))
        return {};
    QByteArray kept = file.read(bytes);
    const qsizetype lineEnd = kept.indexOf('\n');
    kept.remove(0, lineEnd < 0 ? 0 : lineEnd + 1);
    if (cut)
        *cut = true;
    return kept;
}

// Cuts the log to its latest KeptBytes, from the first line that starts within them.
Result<void> keepLatest(const QString& path) {
    if (!QFileInfo(path).isFile() || QFileInfo(path).size() <= KeptBytes)
        return succeeded();
    bool cut = false;
    const QByteArray kept = tail(path, KeptBytes, &cut);
    if (!cut)
        return failure(path, QStringLiteral("it cannot be read"));
    return saveFileWhole(path, kept);
}

// A log with another name elsewhere (a hard link) would carry the updater's output there: the name
// here is removed, and the log starts afresh as a file of its own.
Result<void> startAfreshWhenShared(const QString& path) {
#ifdef Q_OS_WIN
    Q_UNUSED(path)
#else
    struct stat entry {};
    const QByteArray name = QFile::encodeName(path);
    if (::lstat(name.constData(), &entry) == 0 && S_ISREG(entry.st_mode) && entry.st_nlink > 1 &&
        ::unlink(name.constData()) != 0)
        return failure(path, QString::fromLocal8Bit(std::strerror(errno)));
#endif
    return succeeded();
}

Result<void> append(const QString& path, const QString& line) {
    if (Result<void> place = checkPlace(path); !place)
        return place;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return failure(path, file.errorString());
    const QByteArray bytes = (line + QLatin1Char('\n')).toUtf8();
    if (file.write(bytes) != bytes.size())
        return failure(path, file.errorString());
    return succeeded();
}

} // namespace

Result<void> begin(const QString& path, const QString& commandLine, const QDateTime& startedAt) {
    if (Result<void> place = checkPlace(path); !place)
        return place;
    if (Result<void> own = startAfreshWhenShared(path); !own)
        return own;
    if (Result<void> kept = keepLatest(path); !kept)
        return kept;
    return append(path, FrameMark + startedAt.toString(Qt::ISODate) + QLatin1Char(' ') + commandLine);
}

Result<void> end(const QString& path, const QString& resultLine, bool updaterEnded) {
    if (Result<void> appended = append(path, FrameMark + resultLine); !appended)
        return appended;
    return updaterEnded ? keepLatest(path) : succeeded();
}

Result<QString> latest(const QString& path) {
    const QFileInfo info(path);
    if (info.isSymLink())
        return ioFailure(
            QStringLiteral("Cannot read \"%1\": it is a symbolic link").arg(QDir::toNativeSeparators(path)));
    if (!info.exists())
        return QString();
    if (!info.isFile())
        return ioFailure(
            QStringLiteral("Cannot read \"%1\": it is not a regular file").arg(QDir::toNativeSeparators(path)));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ioFailure(
            QStringLiteral("Cannot read \"%1\": %2").arg(QDir::toNativeSeparators(path), file.errorString()));
    file.close();
    return QString::fromUtf8(tail(path, KeptBytes));
}

QString latestUpdaterLine(const QString& path) {
    const QFileInfo info(path);
    if (info.isSymLink() || !info.isFile())
        return {};
    const QList<QByteArray> lines = tail(path, LatestLineBytes).split('\n');
    for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
        QString line = QString::fromUtf8(*it).trimmed();
        if (!line.isEmpty() && !line.startsWith(FrameMark))
            return line;
    }
    return {};
}

} // namespace UpdateLog
