#include "base/BoundedRead.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

QString failure(const QString& path, const QString& reason) {
    return QCoreApplication::translate("BoundedRead", "Cannot read \"%1\": %2")
        .arg(QDir::toNativeSeparators(path), reason);
}

QString tooLarge(qint64 limit) {
    constexpr qint64 MiB = qint64(1024) * 1024;
    if (limit % MiB == 0)
        return QStringLiteral("the file is larger than %1 MiB").arg(limit / MiB);
    if (limit % 1024 == 0)
        return QStringLiteral("the file is larger than %1 KiB").arg(limit / 1024);
    return QStringLiteral("the file is larger than %1 bytes").arg(limit);
}

const QString NotRegular = QStringLiteral("it is not a regular file");
const QString WouldWait = QStringLiteral("it has no more data to give without waiting (it is not a plain file)");

#ifdef Q_OS_UNIX

QString systemReason() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Reads from an open descriptor in non-blocking mode; at most limit + 1 bytes, so that a file that
// grew is still caught. A plain file always has its data ready: one that would make the reader wait
// (a pseudo-file that streams, such as a kernel log) is refused at once.
std::optional<QByteArray> readDescriptor(int fd, qint64 expected, qint64 limit, QString& reason) {
    QByteArray bytes;
    bytes.reserve(expected + 1);
    char buffer[16384];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            reason = WouldWait;
            return std::nullopt;
        }
        if (got < 0) {
            reason = systemReason();
            return std::nullopt;
        }
        if (got == 0)
            return bytes;
        if (bytes.size() + got > limit) {
            reason = tooLarge(limit);
            return std::nullopt;
        }
        bytes.append(buffer, got);
    }
}

#endif

} // namespace

#ifdef Q_OS_UNIX
Result<QByteArray> readBoundedDescriptor(int fd, const QString& path, qint64 limit) {
    struct stat opened {};
    QString reason;
    std::optional<QByteArray> bytes;
    if (::fstat(fd, &opened) != 0) {
        reason = systemReason();
    } else if (!S_ISREG(opened.st_mode)) {
        reason = NotRegular;
    } else if (opened.st_size > limit) {
        reason = tooLarge(limit);
    } else {
        bytes = readDescriptor(fd, opened.st_size, limit, reason);
    }
    if (!bytes)
        return ioFailure(failure(path, reason));
    return std::move(*bytes);
}
#endif

Result<QByteArray> readBoundedFile(const QString& path, qint64 limit) {
    const auto refuse = [&](const QString& why) -> Result<QByteArray> { return ioFailure(failure(path, why)); };

#ifdef Q_OS_UNIX
    const QByteArray native = QFile::encodeName(path);
    struct stat before {};
    if (::stat(native.constData(), &before) != 0)
        return refuse(systemReason());
    if (!S_ISREG(before.st_mode))
        return refuse(NotRegular);
    if (before.st_size > limit)
        return refuse(tooLarge(limit));
    // Non-blocking to the end, so that a FIFO put in place since the test above cannot hold the open,
    // and a file that looks plain but streams without end cannot hold a read; the descriptor is
    // tested again before anything is read from it.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return refuse(systemReason());
    Result<QByteArray> bytes = readBoundedDescriptor(fd, path, limit);
    ::close(fd);
    return bytes;
#else
    const QFileInfo info(path);
    if (!info.exists())
        return refuse(QStringLiteral("the file does not exist"));
    if (!info.isFile())
        return refuse(NotRegular);
    if (info.size() > limit)
        return refuse(tooLarge(limit));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refuse(file.errorString());
    QByteArray bytes = file.read(limit + 1);
    if (bytes.size() > limit)
        return refuse(tooLarge(limit));
    if (file.error() != QFileDevice::NoError)
        return refuse(file.errorString());
    return bytes;
#endif
}
