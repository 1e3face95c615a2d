#pragma once

#include <QByteArray>
#include <QString>

#include "base/Result.h"

// Size limits of the files the configurator reads: far above any real file of the kind, far below
// what would hurt. A workspace may sit on a shared drive that other people and programs also touch.
namespace ReadLimit {
constexpr qint64 XmlFile = qint64(1024) * 1024;                // Fabricator.xml, ParGen.xml, an export
constexpr qint64 LanguageFile = qint64(4) * 1024 * 1024;       // a .lng file
constexpr qint64 Picture = qint64(1024) * 1024;                // a flag picture
constexpr qint64 ConfigurationFile = qint64(16) * 1024 * 1024; // any file of a configuration, as it is copied
constexpr qint64 Plan = qint64(8) * 1024 * 1024;               // a series commissioning plan (CSV)
constexpr qint64 BankImage = qint64(64) * 1024;                // bin/bank.bin, read back for a report
constexpr qint64 GsdFile = qint64(1024) * 1024;                // a GSD file read back after writing
} // namespace ReadLimit

// Reads a whole file of at most limit bytes. Only a regular file is read (a symbolic link to one
// counts as one): a directory, FIFO, device or socket is refused before it is opened for reading, and
// the file is read without ever waiting, so that a pseudo-file that looks plain but streams without end
// is refused at once too. Nothing can block or stream without end. A failure names the file and says
// why.
Result<QByteArray> readBoundedFile(const QString& path, qint64 limit);

#ifdef Q_OS_UNIX
// The same for a file that the caller opened without blocking (O_NONBLOCK) as fd, by a handle of its
// directory; path names it in a failure. The descriptor stays open.
Result<QByteArray> readBoundedDescriptor(int fd, const QString& path, qint64 limit);
#endif
