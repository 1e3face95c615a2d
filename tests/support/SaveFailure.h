#pragma once

#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTest>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#endif

// FAIL_SAVES_IN(name, directory): every save into the directory fails while `name` lives. Windows has
// no way to do so that holds for the test's own user (a read-only directory takes new files there), so
// there the test is skipped from this point.
#ifdef Q_OS_UNIX
#define FAIL_SAVES_IN(name, directory) const SaveFailure name(directory)
#else
#define FAIL_SAVES_IN(name, directory) QSKIP("saves cannot be made to fail on Windows")
#endif

#ifdef Q_OS_UNIX
// The directory becomes read-only. A user that may write anyway (root) gets a tiny file-size limit
// instead, so that writing fails part-way as on a full disk.
class SaveFailure {
public:
    explicit SaveFailure(const QString& directory)
        : m_directory(directory) {
        QFile::setPermissions(m_directory, QFile::ReadOwner | QFile::ExeOwner);
        if (QFileInfo(m_directory).isWritable()) {
            getrlimit(RLIMIT_FSIZE, &m_limit);
            m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
            rlimit tiny = m_limit;
            tiny.rlim_cur = 16;
            m_limited = setrlimit(RLIMIT_FSIZE, &tiny) == 0;
        }
    }
    ~SaveFailure() {
        if (m_limited) {
            setrlimit(RLIMIT_FSIZE, &m_limit);
            std::signal(SIGXFSZ, m_oldHandler);
        }
        QFile::setPermissions(m_directory, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    SaveFailure(const SaveFailure&) = delete;
    SaveFailure& operator=(const SaveFailure&) = delete;

private:
    QString m_directory;
    rlimit m_limit{};
    void (*m_oldHandler)(int) = SIG_DFL;
    bool m_limited = false;
};
#endif
