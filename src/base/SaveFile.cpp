#include "base/SaveFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace {

Failure failure(const QString& path, const QString& reason) {
    return ioFailure(
        QCoreApplication::translate("SaveFile", "Cannot write \"%1\": %2").arg(QDir::toNativeSeparators(path), reason));
}

} // namespace

Result<void> saveFileWhole(const QString& path, const QByteArray& contents, AtLink atLink) {
    // QSaveFile writes to the target of a link (a dangling one included), which may lie anywhere.
    if (atLink == AtLink::Refuse && QFileInfo(path).isSymLink())
        return failure(path, QStringLiteral("it is a symbolic link"));
    QSaveFile file(path);
    // Unbuffered, so that write() reports a short write (a full disk, a size limit) at once; through
    // the buffer, the rest of the data was dropped silently and commit() saved a truncated file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return failure(path, file.errorString());
    if (file.write(contents) != contents.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return failure(path, reason);
    }
    if (!file.commit())
        return failure(path, file.errorString());
    return succeeded();
}
