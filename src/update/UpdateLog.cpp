#include "update/UpdateLog.h"

#include "workspace/DirHandle.h"
#include "workspace/WorkspaceLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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
QByteArray tail(const QString& path, qint64 bytes) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const qint64 size = file.size();
    if (size <= bytes)
        return file.read(bytes);
    if (!file.seek(size - bytes))
        return {};
    QByteArray kept = file.read(bytes);
    const qsizetype lineEnd = kept.indexOf('\n');
    kept.remove(0, lineEnd < 0 ? 0 : lineEnd + 1);
    return kept;
}

// Cuts the log to its latest KeptBytes, from the first line that starts within them.
Result<void> keepLatest(const WorkspacePlace& log) {
    if (log.dir.kind(log.name) != DirHandle::Kind::File)
        return succeeded();
    bool cut = false;
    const Result<QByteArray> tail = log.dir.readTail(log.name, KeptBytes, &cut);
    if (!tail)
        return tail.failure();
    if (!cut)
        return succeeded();
    QByteArray kept = *tail;
    const qsizetype lineEnd = kept.indexOf('\n');
    kept.remove(0, lineEnd < 0 ? 0 : lineEnd + 1);
    return log.dir.saveFile(log.name, kept);
}

// A log with another name elsewhere (a hard link) would carry the updater's output there: the name
// here is removed, and the log starts afresh as a file of its own.
Result<void> startAfreshWhenShared(const WorkspacePlace& log) {
    if (!log.dir.hasOtherNames(log.name))
        return succeeded();
    return log.dir.removeTree(log.name);
}

Result<void> append(const WorkspacePlace& log, const QString& line) {
    return log.dir.appendFile(log.name, (line + QLatin1Char('\n')).toUtf8());
}

// The log's place, as the workspace's writer holds it.
Result<WorkspacePlace> placeOf(const Workspace& ws, const QString& path) {
    if (Result<void> place = checkPlace(path); !place)
        return place.failure();
    Result<WorkspacePlace> log = workspacePlaceOf(ws, path);
    if (!log && log.failure().kind != Failure::Kind::Refused)
        return failure(path, log.error());
    return log;
}

} // namespace

Result<void> begin(const Workspace& ws, const QString& path, const QString& commandLine, const QDateTime& startedAt) {
    const WorkspaceLock writer(ws);
    if (!writer.taken())
        return writer.taken();
    const Result<WorkspacePlace> log = placeOf(ws, path);
    if (!log)
        return log.failure();
    if (Result<void> own = startAfreshWhenShared(*log); !own)
        return own;
    if (Result<void> kept = keepLatest(*log); !kept)
        return kept;
    return append(*log, FrameMark + startedAt.toString(Qt::ISODate) + QLatin1Char(' ') + commandLine);
}

Result<void> end(const Workspace& ws, const QString& path, const QString& resultLine, bool updaterEnded) {
    const WorkspaceLock writer(ws);
    if (!writer.taken())
        return writer.taken();
    const Result<WorkspacePlace> log = placeOf(ws, path);
    if (!log)
        return log.failure();
    if (Result<void> appended = append(*log, FrameMark + resultLine); !appended)
        return appended;
    return updaterEnded ? keepLatest(*log) : succeeded();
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
