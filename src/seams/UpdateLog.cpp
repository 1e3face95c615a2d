/*
 * Keeps a text log of update runs, held to about its latest KeptBytes. begin checks the path, cuts
 * an overlong log and appends a "====" line with start time and command line; end appends the
 * result line and may cut again. Nothing is remembered between calls: each opens the file anew by
 * its path.
 */
#include "seams/UpdateLog.h"

#include "base/SaveFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace UpdateLog {

namespace {

Failure failure(const QString& path, const QString& reason) {
    return ioFailure(QStringLiteral("Cannot write \"%1\": %2").arg(QDir::toNativeSeparators(path), reason));
}

// The log must be a plain file of the configuration, or not there yet.
Result<void> checkPlace(const QString& path) {
    const QFileInfo info(path);
    // Asked first, because exists() and isFile() follow a link: one with a missing target would
    // look like a log that is not there yet.
    if (info.isSymLink())
        return failure(path, QStringLiteral("it is a symbolic link"));
    if (info.exists() && !info.isFile())
        return failure(path, QStringLiteral("it is not a regular file"));
    return succeeded();
}

// Cuts the log to its latest KeptBytes, from the first line that starts within them.
Result<void> keepLatest(const QString& path) {
    QFile file(path);
    if (!file.exists() || file.size() <= KeptBytes)
        return succeeded();
    if (!file.open(QIODevice::ReadOnly) || !file.seek(file.size() - KeptBytes))
        return failure(path, file.errorString());
    QByteArray tail = file.read(KeptBytes);
    file.close();
    const qsizetype lineEnd = tail.indexOf('\n');
    // The cut mostly falls inside a line, so what is left of it goes: "ond\nthird\n" has its break
    // at 3, loses 4 bytes and becomes "third\n". A tail without any break is kept whole.
    tail.remove(0, lineEnd < 0 ? 0 : lineEnd + 1);
    return saveFileWhole(path, tail);
}

Result<void> append(const QString& path, const QString& line) {
    if (Result<void> place = checkPlace(path); !place)
        return place;
    QFile file(path);
    // Append creates a missing log. Unbuffered makes a failed write show in the result of write
    // below, not at closing.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return failure(path, file.errorString());
    // Encoded before the comparison, since write counts bytes, not characters.
    const QByteArray bytes = (line + QLatin1Char('\n')).toUtf8();
    if (file.write(bytes) != bytes.size())
        return failure(path, file.errorString());
    return succeeded();
}

} // namespace

Result<void> begin(const QString& path, const QString& commandLine, const QDateTime& startedAt) {
    if (Result<void> place = checkPlace(path); !place)
        return place;
    if (Result<void> kept = keepLatest(path); !kept)
        return kept;
    return append(path, QStringLiteral("==== %1 %2").arg(startedAt.toString(Qt::ISODate), commandLine));
}

Result<void> end(const QString& path, const QString& resultLine, bool updaterEnded) {
    if (Result<void> appended = append(path, QStringLiteral("==== %1").arg(resultLine)); !appended)
        return appended;
    // The cut saves the file anew, so it is made only when the caller says the updater has ended;
    // otherwise the log stays long until the next begin.
    return updaterEnded ? keepLatest(path) : succeeded();
}

} // namespace UpdateLog
