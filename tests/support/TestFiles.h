#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QString>
#include <QStringList>

// Small file helpers for tests that work in a temporary workspace.
namespace TestFiles {

inline bool write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline QByteArray read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every file and folder below root, hidden ones too, sorted: what a step that must leave the tree
// alone is checked against. The lock files of PROJECTS (the writers' and the updaters') hold nothing and are
// left out.
inline QStringList everything(const QString& root) {
    QStringList entries;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString entry = it.next();
        if (!entry.endsWith(QLatin1String("/PROJECTS/.lock")) &&
            !entry.endsWith(QLatin1String("/PROJECTS/.update.lock")))
            entries.append(entry);
    }
    entries.sort();
    return entries;
}

// Every entry below root, as everything lists it, with a digest of its bytes, shown from root on: a
// tree that a step must leave as it was, or make as another run made it, is compared by it.
inline QStringList listing(const QString& root) {
    QStringList entries;
    for (const QString& entry : everything(root)) {
        const QByteArray digest = QCryptographicHash::hash(read(entry), QCryptographicHash::Sha1).toHex();
        entries.append(entry.mid(root.size()) + QLatin1Char(' ') + QString::fromLatin1(digest));
    }
    return entries;
}

#ifdef IMAGE_FIXTURES
// A byte-exact file of the image fixtures; a missing one ends the test program.
inline QByteArray imageFixture(const char* name) {
    QByteArray bytes = read(QStringLiteral(IMAGE_FIXTURES "/") + QLatin1String(name));
    if (bytes.isEmpty())
        qFatal("missing fixture %s", name);
    return bytes;
}
#endif

} // namespace TestFiles
