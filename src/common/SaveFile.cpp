#include "common/SaveFile.h"

#include <QDir>
#include <QSaveFile>

QString saveFileWhole(const QString& path, const QByteArray& contents) {
    QSaveFile file(path);
    // Unbuffered, so that write() reports a short write (a full disk, a size limit) at once; through
    // the buffer, the rest of the data was dropped silently and commit() saved a truncated file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return QStringLiteral("Cannot write \"%1\": %2").arg(QDir::toNativeSeparators(path), file.errorString());
    if (file.write(contents) != contents.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return QStringLiteral("Cannot write \"%1\": %2").arg(QDir::toNativeSeparators(path), reason);
    }
    if (!file.commit())
        return QStringLiteral("Cannot write \"%1\": %2").arg(QDir::toNativeSeparators(path), file.errorString());
    return {};
}
