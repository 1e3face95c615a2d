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

// The last bytes of the log, reached beneath the handle of PROJECTS, from the first line that starts
// within them when the log is longer; nothing when there is no log. A link or anything but a regular
// file is refused.
Result<QByteArray> tail(const Workspace& ws, const QString& path, qint64 bytes) {
    const Result<WorkspacePlace> log = workspacePlaceOf(ws, path);
    if (!log) {
        const QFileInfo there(path);
        if (log.failure().kind == Failure::Kind::Io && !there.exists() && !there.isSymLink())
            return QByteArray();
        return log.failure();
    }
    const DirHandle::Kind kind = log->dir.kind(log->name);
    if (kind == DirHandle::Kind::Missing)
        return QByteArray();
    if (kind != DirHandle::Kind::File)
        return ioFailure(QStringLiteral("Cannot read \"%1\": %2")
                             .arg(QDir::toNativeSeparators(path), kind == DirHandle::Kind::Link
                                                                      ? QStringLiteral("it is a symbolic link")
                                                                      : QStringLiteral("it is not a regular file")));
    bool cut = false;
    Result<QByteArray> read = log->dir.readTail(log->name, bytes, &cut);
    if (!read || !cut)
        return read;
    QByteArray kept = std::move(read).value();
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

Result<QString> latest(const Workspace& ws, const QString& path) {
    const Result<QByteArray> kept = tail(ws, path, KeptBytes);
    if (!kept)
        return kept.failure();
    return QString::fromUtf8(*kept);
}

QString latestUpdaterLine(const Workspace& ws, const QString& path) {
    const Result<QByteArray> kept = tail(ws, path, LatestLineBytes);
    if (!kept)
        return {};
    const QList<QByteArray> lines = kept->split('\n');
    for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
        QString line = QString::fromUtf8(*it).trimmed();
        if (!line.isEmpty() && !line.startsWith(FrameMark))
            return line;
    }
    return {};
}

} // namespace UpdateLog
