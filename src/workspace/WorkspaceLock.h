#pragma once

#include "base/Result.h"

#include <QString>

struct Workspace;

// One writer at a time: whoever changes anything below PROJECTS holds the workspace's advisory lock,
// the file PROJECTS/.lock locked with flock(2) (LockFileEx on Windows), for as long as it writes.
// Readers never take it and never wait. A second writer waits up to ws.writerWaitMs for the first to
// finish, then gives up with a refusal that says another program is writing.
//
// Within one process the lock is taken once: a step that holds it may call others that take it too.
// The lock goes with the process, so a killed writer never leaves it taken.
//
// The lock file is opened beneath the handle of PROJECTS, without following a link and without
// waiting: a link, a FIFO or anything but a regular file in its place is refused with a text that
// names it. A writer that takes the lock first puts in order what killed runs left (their journals,
// work entries and the temporary files of their saves) before it changes anything; readers never do.
class WorkspaceLock {
public:
    explicit WorkspaceLock(const Workspace& ws);
    ~WorkspaceLock();
    WorkspaceLock(const WorkspaceLock&) = delete;
    WorkspaceLock& operator=(const WorkspaceLock&) = delete;

    // Whether this process now holds the lock; otherwise why not (text 1214 when another program
    // holds it).
    const Result<void>& taken() const { return m_taken; }

    // The lock file's name in PROJECTS; it is made with PROJECTS and never listed.
    static constexpr QLatin1StringView FileName{".lock"};

private:
    QString m_key;
    Result<void> m_taken;
};
