// Every file the configurator writes, under the faults of a real disk: a full file system, a read-only
// one, a configuration directory removed while it is open. An earlier file must stay as it was and the
// error must carry the system's own reason. Every written file must also be well-formed XML to an
// independent parser.
//
// Full and read-only file systems are small tmpfs mounts, which need root; those tests skip otherwise.
#include "ParGenFixture.h"
#include "Processes.h"
#include "TestFiles.h"
#include "image/UProfibus_GSD.h"
#include "image/USaveBincc.h"
#include "lang/TextIndex.h"
#include "lang/ULanguage.h"
#include "params/GeneralParameters.h"
#include "shell/ConfigurationTransfer.h"
#include "workspace/Settings.h"
#include "workspace/Workspace.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

bool run(const QString& program, const QStringList& arguments, QString* output = nullptr) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    const bool ok =
        process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (output)
        *output = QString::fromLocal8Bit(process.readAll());
    return ok;
}

// A small tmpfs mounted on a fresh directory for the life of the object.
class TinyFileSystem {
public:
    TinyFileSystem() {
        if (!runsAsRoot() || !m_dir.isValid())
            return;
        m_mounted = run(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                                  QStringLiteral("size=256k"), QStringLiteral("tmpfs"), m_dir.path()});
    }
    ~TinyFileSystem() {
        if (m_mounted)
            run(QStringLiteral("umount"), {m_dir.path()});
    }
    bool mounted() const { return m_mounted; }
    QString path() const { return m_dir.path(); }

    // Fills every free block, so that the next write fails.
    bool fill() {
        QFile filler(m_dir.filePath(QStringLiteral("filler")));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return false;
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size()) {
        }
        // Also the last partial block and the remaining inodes' worth of small files.
        while (filler.write("x", 1) == 1) {
        }
        return true;
    }
    bool makeReadOnly() {
        return run(QStringLiteral("mount"), {QStringLiteral("-o"), QStringLiteral("remount,ro"), m_dir.path()});
    }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
};

// The four writers, each with the file it writes and its error (empty on success).
struct Writer {
    const char* name;
    QString (*path)(const Workspace&);
    QString (*write)(const Workspace&);
};

QString writeParGen(const Workspace& ws) {
    General_Parameters parameters;
    parameters.Device_Type = 1;
    parameters.Profi_NB_IN = QStringLiteral("100");
    return Write_ParGen_File(ws.File_ParGen, parameters).error();
}

QString writeBank(const Workspace& ws) {
    const Result<BankImage> image = Build_Bank_Image(ws);
    if (!image)
        return image.error();
    return Write_Bank_File(ws, *image).error();
}

QString gsdPath(const Workspace& ws) {
    return ws.Project_Dir + QStringLiteral("/Gateway.gsd");
}

QString writeGsd(const Workspace& ws) {
    GSD_Byte_IN = 100;
    GSD_Byte_OUT = 20;
    return Write_GSD_File(gsdPath(ws)).error();
}

const Writer Writers[] = {
    {"Fabricator.xml", [](const Workspace& ws) { return ws.settingsFile(); },
     [](const Workspace& ws) { return Save_Setting(ws).error(); }},
    {"ParGen.xml", [](const Workspace& ws) { return ws.File_ParGen; }, writeParGen},
    {"bank.bin", [](const Workspace& ws) { return ws.bankFile(); }, writeBank},
    {"GSD file", gsdPath, writeGsd},
};

} // namespace

class TestFileFaults : public QObject {
    Q_OBJECT
private slots:
    void writers_data();
    void fullDiskKeepsEarlierFile();
    void readOnlyKeepsEarlierFile();
    void removedConfigurationGivesErrors();
    void deleteThatCannotStartChangesNothing();
    void writtenXmlIsWellFormed_data();
    void writtenXmlIsWellFormed();

private:
    // A workspace with every file written once, inside dir; returns the earlier contents by writer.
    QHash<QString, QByteArray> writeEverything(Workspace& ws, const QString& dir);
};

QHash<QString, QByteArray> TestFileFaults::writeEverything(Workspace& ws, const QString& dir) {
    ws.setAppDir(dir);
    ws.Project_Name = QStringLiteral("Plant");
    ws.Project_Dir = ws.projectPath(ws.Project_Name);
    [&] { QVERIFY(QDir().mkpath(ws.Project_Dir + QStringLiteral("/bin"))); }();
    ws.Set_Files();
    QHash<QString, QByteArray> earlier;
    for (const Writer& writer : Writers) {
        const QString error = writer.write(ws);
        [&] { QVERIFY2(error.isEmpty(), qPrintable(error)); }();
        earlier.insert(QLatin1String(writer.name), TestFiles::read(writer.path(ws)));
    }
    return earlier;
}

void TestFileFaults::writers_data() {
    QTest::addColumn<int>("index");
    for (int i = 0; i < int(std::size(Writers)); ++i)
        QTest::addRow("%s", Writers[i].name) << i;
}

void TestFileFaults::fullDiskKeepsEarlierFile() {
    TinyFileSystem disk;
    if (!disk.mounted())
        QSKIP("mounting a small file system needs root");
    Workspace ws;
    const QHash<QString, QByteArray> earlier = writeEverything(ws, disk.path());
    QVERIFY(disk.fill());

    // Longer texts than before, so that no writer fits in blocks the old file frees.
    ws.Project_Name = QString(2000, QLatin1Char('P'));
    for (const Writer& writer : Writers) {
        const QString error = writer.write(ws);
        QVERIFY2(error.contains(QLatin1String("No space left on device")),
                 qPrintable(QLatin1String(writer.name) + QStringLiteral(": ") + error));
        QCOMPARE(TestFiles::read(writer.path(ws)), earlier.value(QLatin1String(writer.name)));
    }
    // Nothing half-written is left beside the files.
    QStringList leftovers = QDir(ws.Project_Dir).entryList(QDir::Files) + QDir(ws.App_Dir).entryList(QDir::Files);
    leftovers.sort();
    QCOMPARE(leftovers, QStringList({QStringLiteral("Fabricator.xml"), QStringLiteral("Gateway.gsd"),
                                     QStringLiteral("ParGen.xml"), QStringLiteral("filler")}));
}

void TestFileFaults::readOnlyKeepsEarlierFile() {
    TinyFileSystem disk;
    if (!disk.mounted())
        QSKIP("mounting a small file system needs root");
    Workspace ws;
    const QHash<QString, QByteArray> earlier = writeEverything(ws, disk.path());
    QVERIFY(disk.makeReadOnly());

    for (const Writer& writer : Writers) {
        const QString error = writer.write(ws);
        // Qt checks an existing file for write access before the system is asked.
        QVERIFY2(error.contains(QLatin1String("Read-only file system")) ||
                     error.contains(QLatin1String("is not writable")),
                 qPrintable(QLatin1String(writer.name) + QStringLiteral(": ") + error));
        QCOMPARE(TestFiles::read(writer.path(ws)), earlier.value(QLatin1String(writer.name)));
    }
}

void TestFileFaults::removedConfigurationGivesErrors() {
    QTemporaryDir dir;
    Workspace ws;
    writeEverything(ws, dir.path());
    QVERIFY(QDir(ws.Project_Dir).removeRecursively());

    for (const Writer& writer : Writers) {
        if (writer.path(ws) == ws.settingsFile())
            continue;
        const QString error = writer.write(ws);
        QVERIFY2(error.contains(QDir::toNativeSeparators(ws.Project_Dir)),
                 qPrintable(QLatin1String(writer.name) + QStringLiteral(": ") + error));
        QVERIFY(!QFileInfo::exists(ws.Project_Dir));
    }
    // Readers see a configuration without files.
    QVERIFY(Read_ParGen_File(ws.File_ParGen) == General_Parameters());
    QVERIFY(!readGsdByteCounts(ws.File_ParGen).ok());
    QVERIFY(Save_Setting(ws).ok());
}

void TestFileFaults::deleteThatCannotStartChangesNothing() {
    TinyFileSystem disk;
    if (!disk.mounted())
        QSKIP("mounting a small file system needs root");
    Workspace ws;
    writeEverything(ws, disk.path());
    Load_Default_Texts(ws);
    QHash<QString, QByteArray> before;
    for (const QString& entry : TestFiles::everything(disk.path()))
        before.insert(entry, TestFiles::read(entry));
    QVERIFY(disk.makeReadOnly());

    const Result<void> removed = ConfigurationTransfer::remove(ws, ws.Project_Name);
    QVERIFY(!removed.ok());
    QCOMPARE(removed.error(),
             ws.text(TextIndex::CannotMoveAside)
                 .arg(QDir::toNativeSeparators(ws.Project_Dir), QStringLiteral("Read-only file system")));
    QVERIFY(ws.isProjectOpen());
    QHash<QString, QByteArray> after;
    for (const QString& entry : TestFiles::everything(disk.path()))
        after.insert(entry, TestFiles::read(entry));
    QCOMPARE(after, before);
}

void TestFileFaults::writtenXmlIsWellFormed_data() {
    QTest::addColumn<QString>("text");
    QTest::addRow("plain") << "Plant A";
    QTest::addRow("markup characters") << "<a> & \"b\" 'c' ]]> &amp;";
    QTest::addRow("non-ASCII") << QString::fromUtf16(u"Größe € 東京 \U0001F600");
    QTest::addRow("empty") << "";
    QTest::addRow("blanks and tab") << "  a\tb  ";
}

void TestFileFaults::writtenXmlIsWellFormed() {
    QFETCH(QString, text);
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    if (xmllint.isEmpty())
        QSKIP("xmllint is not installed (package libxml2-utils)");

    QTemporaryDir dir;
    Workspace ws;
    ws.setAppDir(dir.path());
    ws.Project_Name = text;
    ws.Last_IP_Address = text;
    ws.Language_Name = text;
    QVERIFY(Save_Setting(ws).ok());

    General_Parameters parameters;
    parameters.Eth_IP1 = text;
    parameters.Eth_PORT = text;
    parameters.Profi_ID = text;
    const QString parGen = dir.filePath(QStringLiteral("ParGen.xml"));
    QVERIFY(Write_ParGen_File(parGen, parameters).ok());

    for (const QString& file : {ws.settingsFile(), parGen}) {
        QString output;
        QVERIFY2(run(xmllint, {QStringLiteral("--noout"), file}, &output),
                 qPrintable(file + QLatin1Char('\n') + output));
    }
    // And the values come back as they were written.
    Workspace again;
    again.setAppDir(dir.path());
    (void)Load_Setting(again);
    QCOMPARE(again.Project_Name, text);
    QVERIFY(Read_ParGen_File(parGen) == parameters);
}

QTEST_GUILESS_MAIN(TestFileFaults)
#include "tst_FileFaults.moc"
