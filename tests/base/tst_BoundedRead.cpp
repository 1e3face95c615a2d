// The one way the configurator reads a file: only regular files, never more than the limit, and
// never a wait on something that is not a file.
#include "TestFiles.h"
#include "base/BoundedRead.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

class TestBoundedRead : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void reads_data();
    void reads();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    int m_writer = -1; // a writer that holds a FIFO open
};

namespace {

constexpr qint64 Limit = 1000;

// What the entry at path is made as.
enum class Kind {
    Regular,
    Directory,
    Fifo,
    FifoWithWriter,
    LinkToZero,
    LinkToKernelLog,
    LinkToRegular,
    DanglingLink,
    Missing
};

const char* const KernelLog = "/proc/kmsg";

// Whether this system lets the test open the kernel log, a file that looks plain but never ends.
bool kernelLogReadable() {
    const int fd = ::open(KernelLog, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

bool make(Kind kind, const QString& path, qint64 size, int& writer) {
    switch (kind) {
    case Kind::Regular:
        return TestFiles::write(path, QByteArray(size, 'x'));
    case Kind::Directory:
        return QDir().mkdir(path);
    case Kind::Fifo:
        return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    case Kind::FifoWithWriter:
        // Opened for reading and writing, so that the open does not wait for a reader; the writer
        // never closes while the file is read.
        if (::mkfifo(QFile::encodeName(path).constData(), 0600) != 0)
            return false;
        writer = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        return writer >= 0 && ::write(writer, "<a/>", 4) == 4;
    case Kind::LinkToZero:
        return QFile::link(QStringLiteral("/dev/zero"), path);
    case Kind::LinkToKernelLog:
        return QFile::link(QString::fromLatin1(KernelLog), path);
    case Kind::LinkToRegular:
        return TestFiles::write(path + QStringLiteral(".target"), QByteArray(size, 'x')) &&
               QFile::link(path + QStringLiteral(".target"), path);
    case Kind::DanglingLink:
        return QFile::link(path + QStringLiteral(".nowhere"), path);
    case Kind::Missing:
        return true;
    }
    return false;
}

} // namespace

Q_DECLARE_METATYPE(Kind)

void TestBoundedRead::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestBoundedRead::cleanup() {
    if (m_writer >= 0)
        ::close(m_writer);
    m_writer = -1;
}

void TestBoundedRead::reads_data() {
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("refusal"); // empty when the file is read

    QTest::addRow("empty file") << Kind::Regular << qint64(0) << "";
    QTest::addRow("file at the limit") << Kind::Regular << Limit << "";
    QTest::addRow("file above the limit") << Kind::Regular << Limit + 1 << "the file is larger than 1000 bytes";
    QTest::addRow("link to a file") << Kind::LinkToRegular << qint64(10) << "";
    QTest::addRow("directory") << Kind::Directory << qint64(0) << "it is not a regular file";
    QTest::addRow("FIFO") << Kind::Fifo << qint64(0) << "it is not a regular file";
    QTest::addRow("FIFO with a writer") << Kind::FifoWithWriter << qint64(0) << "it is not a regular file";
    QTest::addRow("link to /dev/zero") << Kind::LinkToZero << qint64(0) << "it is not a regular file";
    QTest::addRow("link to the kernel log")
        << Kind::LinkToKernelLog << qint64(0) << "it has no more data to give without waiting (it is not a plain file)";
    QTest::addRow("dangling link") << Kind::DanglingLink << qint64(0) << "No such file or directory";
    QTest::addRow("missing") << Kind::Missing << qint64(0) << "No such file or directory";
}

void TestBoundedRead::reads() {
    QFETCH(Kind, kind);
    QFETCH(qint64, size);
    QFETCH(QString, refusal);

    if (kind == Kind::LinkToKernelLog && !kernelLogReadable())
        QSKIP("the kernel log cannot be opened here");
    const QString path = m_dir->filePath(QStringLiteral("Fabricator.xml"));
    QVERIFY(make(kind, path, size, m_writer));

    QElapsedTimer timer;
    timer.start();
    const Result<QByteArray> bytes = readBoundedFile(path, Limit);
    QVERIFY(timer.elapsed() < 1000);
    if (refusal.isEmpty()) {
        QVERIFY2(bytes, qPrintable(bytes ? QString() : bytes.error()));
        QCOMPARE(bytes->size(), size);
    } else if (kind == Kind::LinkToKernelLog && bytes.error().endsWith(QStringLiteral("larger than 1000 bytes"))) {
        // Messages not yet taken from the log are read first, and may reach the limit before the end.
    } else {
        QVERIFY(!bytes);
        QCOMPARE(bytes.error(), QStringLiteral("Cannot read \"%1\": %2").arg(path, refusal));
    }
}

QTEST_APPLESS_MAIN(TestBoundedRead)
#include "tst_BoundedRead.moc"
