// The floor of writing files: a tree of directories and files read into memory, and written again
// somewhere else with nothing but the system's calls (mkdir, open, write, close) and, when asked, one
// flush of the file system at the end (syncfs). The benchmarks compare the configurator's writers with
// it, and make big workspaces with it.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

struct FileTree {
    QStringList directories;                     // relative, each after its parent
    QList<std::pair<QString, QByteArray>> files; // relative path and content
    qint64 bytes = 0;
};

// Everything below root but the relative paths of except: links are not followed.
inline FileTree readTree(const QString& root, const QSet<QString>& except = {}) {
    FileTree tree;
    const QDir base(root);
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = base.relativeFilePath(path);
        if (except.contains(relative))
            continue;
        const QFileInfo info = it.fileInfo();
        if (info.isDir() && !info.isSymLink()) {
            tree.directories.append(relative);
        } else {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                std::abort();
            tree.files.append({relative, file.readAll()});
            tree.bytes += tree.files.last().second.size();
        }
    }
    std::sort(tree.directories.begin(), tree.directories.end());
    return tree;
}

// The relative paths of everything below root.
inline QSet<QString> listTree(const QString& root) {
    QSet<QString> paths;
    const QDir base(root);
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        paths.insert(base.relativeFilePath(it.next()));
    return paths;
}

// Writes the tree below root, which exists; with sync, one syncfs of root's file system ends it.
inline bool writeTree(const QString& root, const FileTree& tree, bool sync) {
    const QByteArray base = QFile::encodeName(root) + '/';
    for (const QString& directory : tree.directories) {
        if (::mkdir((base + QFile::encodeName(directory)).constData(), 0777) != 0)
            return false;
    }
    for (const auto& [path, content] : tree.files) {
        const int fd =
            ::open((base + QFile::encodeName(path)).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0)
            return false;
        const bool written = ::write(fd, content.constData(), size_t(content.size())) == content.size();
        if (::close(fd) != 0 || !written)
            return false;
    }
    if (!sync)
        return true;
    const int fd = ::open(base.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::syncfs(fd) == 0;
    return ::close(fd) == 0 && synced;
}
