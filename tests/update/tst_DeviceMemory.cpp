/*
 * Checks how a configuration's last gateway address and serial port are kept in its Device.xml:
 * the exact bytes written, the values read back, and the outcome for damaged files and failed
 * saves. QTest runs init() before each test function and each data row, so every case starts with
 * a fresh workspace in a new folder. The cases change the file through the remember functions or
 * write its bytes directly, then compare the disk or the values read. read() reports an unusable
 * file as a failure, where remembered() gives empty values.
 */
#include "update/DeviceMemory.h"
#include "workspace/Workspace.h"

#include "SaveFailure.h"
#include "TestFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

Q_DECLARE_METATYPE(DeviceMemory)

namespace {

// Serial ports by the names the system gives them.
#ifdef Q_OS_WIN
const QString PortA = QStringLiteral("COM4");
const QString PortB = QStringLiteral("COM1");
const QString PortC = QStringLiteral("COM2");
#else
const QString PortA = QStringLiteral("ttyUSB1");
const QString PortB = QStringLiteral("ttyS0");
const QString PortC = QStringLiteral("ttyS1");
#endif

// Built from PortA at start-up, so it must stay below it: constants of one file are initialised in
// the order they stand.
const QByteArray BothFile =
    "<device><ipaddress>10.0.0.7</ipaddress><serialport>" + PortA.toLatin1() + "</serialport></device>";

} // namespace

class tst_DeviceMemory : public QObject {
    Q_OBJECT
private slots:
    void init();
    void documentIsByteExact_data();
    void documentIsByteExact();
    void readsWhatWasWritten();
    void rememberingOneKeepsTheOther();
    void unusableFileRemembersNothing_data();
    void unusableFileRemembersNothing();
    void saveIsWholeOrNothing();

private:
    QString file() const { return DeviceMemoryFile::path(m_ws.Project_Dir); }

    std::unique_ptr<QTemporaryDir> m_dir;
    // A workspace with its configuration open.
    Workspace m_ws;
};

void tst_DeviceMemory::init() {
    // The new folder exists before the assignment deletes the old one with all that the previous
    // case left in it.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_ws = Workspace();
    m_ws.Projects_Dir = m_dir->path() + QStringLiteral("/PROJECTS");
    m_ws.Project_Dir = m_ws.Projects_Dir + QStringLiteral("/Gateway");
    QVERIFY(QDir().mkpath(m_ws.Project_Dir));
}

void tst_DeviceMemory::documentIsByteExact_data() {
    QTest::addColumn<DeviceMemory>("memory");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addRow("both") << DeviceMemory{QStringLiteral("10.0.0.7"), PortA} << BothFile;
    QTest::addRow("address only") << DeviceMemory{QStringLiteral("10.0.0.7"), QString()}
                                  << QByteArray("<device><ipaddress>10.0.0.7</ipaddress></device>");
    QTest::addRow("port only") << DeviceMemory{QString(), QStringLiteral("COM3")}
                               << QByteArray("<device><serialport>COM3</serialport></device>");
    // Even with nothing to remember the document has a root element; a file of no bytes would
    // count as unreadable.
    QTest::addRow("nothing") << DeviceMemory() << QByteArray("<device/>");
}

void tst_DeviceMemory::documentIsByteExact() {
    QFETCH(DeviceMemory, memory);
    QFETCH(QByteArray, bytes);
    QCOMPARE(DeviceMemoryFile::document(memory), bytes);
}

void tst_DeviceMemory::readsWhatWasWritten() {
    QVERIFY(DeviceMemoryFile::rememberIpAddress(m_ws, QStringLiteral("10.0.0.7")).ok());
    QVERIFY(DeviceMemoryFile::rememberSerialPort(m_ws, PortA).ok());
    QCOMPARE(TestFiles::read(file()), BothFile);
    const Result<DeviceMemory> memory = DeviceMemoryFile::read(m_ws, m_ws.Project_Dir);
    QVERIFY(memory.ok());
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    QCOMPARE(*memory, (DeviceMemory{QStringLiteral("10.0.0.7"), PortA}));
}

void tst_DeviceMemory::rememberingOneKeepsTheOther() {
    QVERIFY(TestFiles::write(file(), BothFile));
    QVERIFY(DeviceMemoryFile::rememberIpAddress(m_ws, QStringLiteral("192.168.1.2")).ok());
    QCOMPARE(DeviceMemoryFile::remembered(m_ws, m_ws.Project_Dir),
             (DeviceMemory{QStringLiteral("192.168.1.2"), PortA}));
    QVERIFY(DeviceMemoryFile::rememberSerialPort(m_ws, PortB).ok());
    QCOMPARE(DeviceMemoryFile::remembered(m_ws, m_ws.Project_Dir),
             (DeviceMemory{QStringLiteral("192.168.1.2"), PortB}));
}

void tst_DeviceMemory::unusableFileRemembersNothing_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("readFails");
    QTest::addColumn<DeviceMemory>("memory");
    // A null array means that no file is written, which is no read failure; the empty but non-null
    // one in the next row makes a file of zero bytes, which is.
    QTest::addRow("no file") << QByteArray() << false << DeviceMemory();
    QTest::addRow("empty") << QByteArray("") << true << DeviceMemory();
    QTest::addRow("not XML") << QByteArray("10.0.0.7\n") << true << DeviceMemory();
    // The first 40 bytes end just after the "<" that opens serialport. The address element is
    // complete by then (39 bytes), yet nothing of it may be used.
    QTest::addRow("cut short") << BothFile.left(40) << true << DeviceMemory();
    // The length is given because the text starts with a zero byte, at which the array would
    // otherwise end: 2 bytes and the 8 of <device> make 10.
    QTest::addRow("binary") << QByteArray("\x00\xff<device>", 10) << true << DeviceMemory();
    QTest::addRow("declaration first") << QByteArray("<?xml version=\"1.0\"?>\n") + BothFile << true << DeviceMemory();
    // 300 is beyond an octet's 255. Only the bad value is dropped: the file still reads and its
    // port is kept.
    QTest::addRow("address not four octets")
        << "<device><ipaddress>10.0.0.300</ipaddress><serialport>" + PortC.toLatin1() + "</serialport></device>"
        << false << DeviceMemory{QString(), PortC};
    QTest::addRow("port with a path") << "<device><ipaddress>10.0.0.3</ipaddress><serialport>../" + PortC.toLatin1() +
                                             "</serialport></device>"
                                      << false << DeviceMemory{QStringLiteral("10.0.0.3"), QString()};
}

// A file that cannot be used is a failure to read, but the dialogs and the command line take it as
// remembering nothing, and remembering a value again replaces it.
void tst_DeviceMemory::unusableFileRemembersNothing() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, readFails);
    QFETCH(DeviceMemory, memory);
    if (!bytes.isNull()) // null: no file
        QVERIFY(TestFiles::write(file(), bytes));
    QCOMPARE(!DeviceMemoryFile::read(m_ws, m_ws.Project_Dir).ok(), readFails);
    QCOMPARE(DeviceMemoryFile::remembered(m_ws, m_ws.Project_Dir), memory);

    QVERIFY(DeviceMemoryFile::rememberSerialPort(m_ws, PortA).ok());
    QCOMPARE(DeviceMemoryFile::remembered(m_ws, m_ws.Project_Dir).serialPort, PortA);
    QCOMPARE(DeviceMemoryFile::remembered(m_ws, m_ws.Project_Dir).ipAddress, memory.ipAddress);
}

// A save that fails keeps the earlier file as it was and leaves nothing else behind.
void tst_DeviceMemory::saveIsWholeOrNothing() {
    // Hidden entries are listed too, so that a leftover temporary file with a dot name would show.
    const auto entries = [this] {
        return QDir(m_ws.Project_Dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    };
    QVERIFY(TestFiles::write(file(), BothFile));
    {
        FAIL_SAVES_IN(failing, m_ws.Project_Dir);
        const Result<void> saved = DeviceMemoryFile::rememberIpAddress(m_ws, QStringLiteral("10.1.1.1"));
        QVERIFY(!saved.ok());
        QVERIFY2(saved.error().contains(file()), qPrintable(saved.error()));
    }
    QCOMPARE(TestFiles::read(file()), BothFile);
    QCOMPARE(entries(), QStringList{QStringLiteral("Device.xml")});

    // A directory where the file belongs stays, and nothing is made beside it.
    QVERIFY(QFile::remove(file()));
    QVERIFY(QDir().mkdir(file()));
    QVERIFY(!DeviceMemoryFile::rememberSerialPort(m_ws, PortB).ok());
    QCOMPARE(entries(), QStringList{QStringLiteral("Device.xml")});
    // The listing gives the same name for a file and a directory, so the kind is checked
    // separately.
    QVERIFY(QFileInfo(file()).isDir());
}

QTEST_GUILESS_MAIN(tst_DeviceMemory)
#include "tst_DeviceMemory.moc"
