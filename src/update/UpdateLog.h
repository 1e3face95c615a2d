#pragma once

#include <QDateTime>
#include <QString>

#include "base/Result.h"

struct Workspace;

// The log of a configuration's updates, bin/update.log: every run of an updater is framed by a line
// with the date and time and the command line as started, and closed by the line that says how it
// ended; the updater's own output and errors go in between. So an updater that outlives the wait
// holds no terminal or pipe of the configurator's, and what it said can still be read afterwards.
namespace UpdateLog {

// The log keeps only its latest part of this size, cut at a line end.
constexpr qint64 KeptBytes = qint64(1024) * 1024;

// The start of the framing lines, which the updaters' own lines never start with.
inline const QString FrameMark = QStringLiteral("==== ");

// Keeps the latest part of the log at path and appends the opening line of a run, as the workspace's
// writer (WorkspaceLock) and beneath the handle of its PROJECTS (DirHandle), so that a directory
// swapped for a link meanwhile makes it fail instead of writing elsewhere. A log that has another name
// elsewhere (a hard link) is started afresh, so that no output reaches the other file. Fails when the
// log cannot be written (it is a symbolic link or no regular file, or the write failed) or another
// program writes the workspace.
Result<void> begin(const Workspace& ws, const QString& path, const QString& commandLine, const QDateTime& startedAt);

// Appends the closing line of a run; fails as begin does, and when the log has got another name
// meanwhile. The log is cut to its latest part also here when the updater has ended (one still
// running goes on writing to the file it was given).
Result<void> end(const Workspace& ws, const QString& path, const QString& resultLine, bool updaterEnded);

// The latest part of the log as text, at most KeptBytes from the first line that starts within them
// (an updater still running may have written more since the log was last cut). A missing log is an
// empty text; a link or anything but a regular file is refused. Read beneath the handle of ws's
// PROJECTS, as every file of a configuration is.
Result<QString> latest(const Workspace& ws, const QString& path);

// The latest line an updater wrote: the last line that is not a framing line, within the log's last
// few kilobytes; empty when there is none.
QString latestUpdaterLine(const Workspace& ws, const QString& path);

} // namespace UpdateLog
