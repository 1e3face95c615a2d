/*
 * Clicks the GSD button of the main window and checks what the user is asked, what is reported and
 * which files end up in the project directory. A typical test writes ParGen.xml, queues file names
 * and answers in m_f.prompts, clicks, and then compares the recorded questions, errors, notes and
 * save dialogs. The queue has to be filled before the click, since the step takes its answers
 * while the click is running. init() and cleanup() surround each data row as well as each test
 * function, so the records and files of one row do not reach the next.
 */
#include "MainWindowFixture.h"
#include "ParGenFixture.h"
#include "TestFiles.h"
#include "windows/CreateGSD.h"
#include "windows/TFVedivuvadazFirmWare.h"
#include "workspace/Workspace.h"

#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The counts are text rather than numbers, so a row can also put "none" or "0xF4" into the
// document and test how such a value is read.
QByteArray parGen(const char* in, const char* out) {
    return ParGenFixture::document({QStringLiteral("Device_Type=1"), QStringLiteral("Profi_ID=1"),
                                    QStringLiteral("Profi_NB_IN=") + QLatin1String(in),
                                    QStringLiteral("Profi_NB_OUT=") + QLatin1String(out)});
}

const QString FileExists = QStringLiteral("File already exists! Do you want to overwrite the file?");
// Begins with a space because the tests expect it directly behind FileExists, as one question.
const QString ModulesDiffer =
    QStringLiteral(" Its modules differ from the new ones: the master must be configured again.");
const QString NoData = QStringLiteral("No input and no output bytes: the GSD file would offer no module, so no "
                                      "PROFIBUS master could exchange data with the gateway. Write it all the same?");
// The GSD file refers to the two pictures by these names without ".bmp", so a new picture name
// needs the same change in the GSD text.
const QString Normal = QStringLiteral("DPV0_1N.bmp");
const QString Diagnosis = QStringLiteral("DPV0_1S.bmp");
const QString NoParameters =
    QStringLiteral("Error! Please set the Set Communication Parameter before to create the GSD file");

} // namespace

// Qt Test runs the private slots as tests; a slot ending in _data supplies the rows for the slot
// of the same name without that ending.
class TestCreateGSD : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void refusedWithoutParameters();
    void savesWhereChosen_data();
    void savesWhereChosen();
    void byteCountsFromParameters_data();
    void byteCountsFromParameters();
    void cancelWritesNothing();
    void overwriteDeclinedLeavesFileUntouched();
    void overwriteAccepted();
    void overwriteQuestionNotesChangedModules_data();
    void overwriteQuestionNotesChangedModules();
    void unreadableParametersReachErrorReport();
    void writeFailureReachesErrorReport();
    void noDataAsksBeforeAnything_data();
    void noDataAsksBeforeAnything();
    void devicePicturesAsGsdBitmapsAre();
    void devicePicturesWithOtherContentAskFirst_data();
    void devicePicturesWithOtherContentAskFirst();
    void failedWriteLeavesNoPicture();
    void failedPictureLeavesTheEarlierFile();

private:
    // Finds the button by its object name, so renaming it in the form breaks these tests. The
    // prompts answer from their queue without waiting for a user, so results can be compared as
    // soon as this returns.
    void clickGsd() {
        QTest::mouseClick(m_f.window->findChild<QPushButton*>(QStringLiteral("Btn_PROFIBUS_GSD")), Qt::LeftButton);
    }
    // Only builds the path. The target need not exist, which lets a test name a file in an absent
    // directory, such as missing/Gateway.gsd.
    QString inProject(const char* name) const { return m_f.ws.Project_Dir + QLatin1Char('/') + QLatin1String(name); }
    // The files of the configuration's directory, sorted.
    QStringList projectFiles() const {
        // QDir::Files leaves directories out. failedWriteLeavesNoPicture() depends on that: its
        // Gateway.gsd is a directory and must not appear in the list.
        QStringList files = QDir(m_f.ws.Project_Dir).entryList(QDir::Files);
        files.sort();
        return files;
    }

    MainWindowFixture m_f;
};

void TestCreateGSD::init() {
    // If this fails, Qt Test skips the test itself, so no test runs on a half-built fixture. It
    // has to come first because the next line dereferences m_f.root.
    QVERIFY(m_f.setUp());
    ParGenFixture::openConfiguration(m_f.ws, *m_f.root);
    m_f.window->show();
}

void TestCreateGSD::cleanup() {
    m_f.tearDown();
}

void TestCreateGSD::refusedWithoutParameters() {
    // ParGen.xml has not been written here, so the step must stop before it opens a save dialog.
    clickGsd();
    QCOMPARE(m_f.prompts.errors, QStringList{NoParameters});
    QVERIFY(m_f.prompts.saveDialogs.isEmpty());
    QVERIFY(projectFiles().isEmpty());
}

void TestCreateGSD::savesWhereChosen_data() {
    // "chosen" is the name entered in the dialog, "written" the name expected on disk. An ending
    // of .gsd in either case is kept; otherwise .gsd is appended, so Gateway.txt becomes
    // Gateway.txt.gsd.
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("written");
    QTest::addRow("Gateway.GSD") << "Gateway.GSD"
                                 << "Gateway.GSD";
    QTest::addRow("Gateway") << "Gateway"
                             << "Gateway.gsd";
    QTest::addRow("Gateway.txt") << "Gateway.txt"
                                 << "Gateway.txt.gsd";
    QTest::addRow("a.gsd.backup.gsd") << "a.gsd.backup.gsd"
                                      << "a.gsd.backup.gsd";
}

void TestCreateGSD::savesWhereChosen() {
    QFETCH(QString, chosen);
    QFETCH(QString, written);

    QVERIFY(TestFiles::write(m_f.ws.File_ParGen, parGen("100", "20")));
    m_f.prompts.fileNames = {m_f.ws.Project_Dir + QLatin1Char('/') + chosen};
    clickGsd();

    QCOMPARE(m_f.prompts.saveDialogs.size(), 1);
    // A recorded dialog is a pair: the directory it opens in, then its file filter.
    QCOMPARE(m_f.prompts.saveDialogs.first().first, m_f.ws.Project_Dir);
    QCOMPARE(m_f.prompts.saveDialogs.first().second, QStringLiteral("Generic Station Description (*.gsd)"));
    QVERIFY(m_f.prompts.questions.isEmpty());
    QVERIFY(m_f.prompts.errors.isEmpty());
    // A module carries at most 64 bytes in one direction: 100 input bytes need 64 + 36, so two
    // modules, and 20 output bytes need one, which makes three.
    QCOMPARE(m_f.prompts.notes,
             QStringList{QStringLiteral("GSD written: 3 modules, 100 input bytes and 20 output bytes")});
    // The exact list also catches a leftover temporary file or a GSD file under a second name.
    // Both lists are sorted the same way, so only their contents matter.
    QStringList expectedFiles{QStringLiteral("ParGen.xml"), written, Normal, Diagnosis};
    expectedFiles.sort();
    QCOMPARE(projectFiles(), expectedFiles);
    QCOMPARE(TestFiles::read(m_f.ws.Project_Dir + QLatin1Char('/') + written),
             TestFiles::imageFixture("gsd_100_20.gsd"));
}

void TestCreateGSD::byteCountsFromParameters_data() {
    QTest::addColumn<QByteArray>("parameters");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("note");
    QTest::addRow("0/10") << parGen("0", "10") << "gsd_0_10.gsd"
                          << "GSD written: 1 module, 0 input bytes and 10 output bytes";
    // Text that is not a number counts as 0 and is not an error, so this row gives the same file
    // as 0/10.
    QTest::addRow("not numbers give 0") << parGen("none", "10") << "gsd_0_10.gsd"
                                        << "GSD written: 1 module, 0 input bytes and 10 output bytes";
    // With both counts at 0 the step first asks whether to write at all, and the queued yes lets
    // it go on.
    QTest::addRow("counts missing, written all the same")
        << ParGenFixture::document({QStringLiteral("Device_Type=1")}) << "gsd_0_0.gsd"
        << "GSD written: 0 modules, 0 input bytes and 0 output bytes";
    // 0xF4 is 244 in hexadecimal notation. Each direction splits into 64 + 64 + 64 + 52, so four
    // modules each way and eight together.
    QTest::addRow("244/244") << parGen("244", "0xF4") << "gsd_244_244.gsd"
                             << "GSD written: 8 modules, 244 input bytes and 244 output bytes";
    // Covers the singular wording of the note. The empty "expected" means that there is no
    // fixture, so the file contents are not compared.
    QTest::addRow("one byte each way") << parGen("1", "1") << ""
                                       << "GSD written: 2 modules, 1 input byte and 1 output byte";
}

void TestCreateGSD::byteCountsFromParameters() {
    QFETCH(QByteArray, parameters);
    QFETCH(QString, expected);
    QFETCH(QString, note);

    QVERIFY(TestFiles::write(m_f.ws.File_ParGen, parameters));
    m_f.prompts.fileNames = {inProject("Station.gsd")};
    // A configuration without input and output bytes is asked about first.
    m_f.prompts.answers = {true};
    clickGsd();
    QVERIFY(m_f.prompts.errors.isEmpty());
    QCOMPARE(m_f.prompts.notes, QStringList{note});
    if (!expected.isEmpty())
        QCOMPARE(TestFiles::read(inProject("Station.gsd")), TestFiles::imageFixture(qPrintable(expected)));
}

void TestCreateGSD::cancelWritesNothing() {
    QVERIFY(TestFiles::write(m_f.ws.File_ParGen, parGen("100", "20")));
    clickGsd(); // no name queued: the dialog is cancelled
    QCOMPARE(m_f.prompts.saveDialogs.size(), 1);
    QVERIFY(m_f.prompts.questions.isEmpty());
    QVERIFY(m_f.prompts.errors.isEmpty());
    // The pictures must be missing too: cancelling has to stop the step before it writes anything.
    QCOMPARE(projectFiles(), QStringList{QStringLiteral("ParGen.xml")});
}

void TestCreateGSD::overwriteDeclinedLeavesFileUntouched() {
    QVERIFY(TestFiles::write(m_f.ws.File_ParGen, parGen("100", "20")));
    QVERIFY(TestFiles::write(inProject("Gateway.gsd"), "earlier description"));
    // The name is given without its ending, yet the question must come up: the check for an
    // existing file has to use the completed name, Gateway.gsd.
    m_f.prompts.fileNames = {inProject("Gateway")};
    m_f.prompts.answers = {false};
    clickGsd();
    // "earlier description" holds no module lines while the new file would have three, so the
    // question carries the warning about changed modules.
    QCOMPARE(m_f.prompts.questions, QStringList{FileExists + ModulesDiffer});
    QVERIFY(m_f.prompts.errors.isEmpty());
    QVERIFY(m_f.prompts.notes.isEmpty());
    // No is the default, so pressing Enter without reading cannot replace the file.
    QCOMPARE(m_f.prompts.questionDefaults, QList<Prompts::Default>{Prompts::Default::No});
    QCOMPARE(TestFiles::read(inProject("Gateway.gsd")), QByteArray("earlier description"));
    // Not the pictures either.
    QCOMPARE(projectFiles(), (QStringList{QStringLiteral("Gateway.gsd"), QStringLiteral("ParGen.xml")}));
}

void TestCreateGSD::overwriteAccepted() {
    QVERIFY(TestFiles::write(m_f.ws.File_ParGen, parGen("100", "20")));
    QVERIFY(TestFiles::write(inProject("Gateway.GSD"), QByteArray(20000, 'x')));
    m_f.prompts.fileNames = {inProject("Gateway.GSD")};
    m_f.prompts.answers = {true};
    clickGsd();
    QCOMPARE(m_f.prompts.questions, QStringList{FileExists + ModulesDiffer});
    // Compares the whole file, so any remainder of the 20000 old bytes would show up here.
    QCOMPARE(TestFiles::read(inProject("Gateway.GSD")), TestFiles::imageFixture("gsd_100_20.gsd"));
}

void TestCreateGSD::overwriteQuestionNotesChangedModules_data() {
    QTest::addColumn<QString>("existing");
    QTest::addColumn<QByteArray>("parameters");
    QTest::addColumn<QString>("question");
    QTest::addRow("same modules") << "gsd_100_20.gsd" << parGen("100", "20") << FileExists;
    // Both files have three modules, but the last one shrinks from 20 to 19 bytes. Comparing only
    // the number of modules would miss this.
    QTest::addRow("last module shorter") << "gsd_100_20.gsd" << parGen("100", "19") << FileExists + ModulesDiffer;
    // 64 bytes fill one module exactly; the 65th byte opens a second one.
    QTest::addRow("one module more") << "gsd_64_0.gsd" << parGen("65", "0") << FileExists + ModulesDiffer;
    QTest::addRow("no modules before and after") << "gsd_0_0.gsd" << parGen("0", "0") << FileExists;
}

void TestCreateGSD::overwriteQuestionNotesChangedModules() {
    QFETCH(QString, existing);
    QFETCH(QByteArray, parameters);
    QFETCH(QString, question);

    QVERIFY(TestFiles::write(m_f.ws.File_ParGen, parameters));
    QVERIFY(TestFiles::write(inProject("Gateway.gsd"), TestFiles::imageFixture(qPrintable(existing))));
    m_f.prompts.fileNames = {inProject("Gateway.gsd")};
    // The 0/0 row uses up two answers, one for writing without data and one for overwriting. The
    // other rows need only the first.
    m_f.prompts.answers = {true, true};
    clickGsd();
    // Without input and output bytes, the question whether to write the file at all comes first.
    QCOMPARE(m_f.prompts.questions.last(), question);
    QVERIFY(m_f.prompts.errors.isEmpty());
    QCOMPARE(m_f.prompts.notes.size(), 1);
    // Where the question warns of changed modules, the file must really have changed. With the
    // plain question the modules are equal and the contents may stay the same.
    QVERIFY(TestFiles::read(inProject("Gateway.gsd")) != TestFiles::imageFixture(qPrintable(existing)) ||
            question == FileExists);
}

void TestCreateGSD::unreadableParametersReachErrorReport() {
    // The XML breaks off inside an element, so it cannot be parsed. This differs from a missing
    // count, which is read as 0.
    QVERIFY(TestFiles::write(m_f.ws.File_ParGen, "<GeneralParameter><Profi_NB_IN>100"));
    // Calls the step directly first, to separate its two halves: Create_GSD() only returns the
    // failure, and the button's handler shows it. If both reported it, the click below would
    // record two errors.
    const Result<void> created = Create_GSD(m_f.ws, m_f.prompts, m_f.window.get());
    QVERIFY(!created);
    QVERIFY(m_f.prompts.errors.isEmpty()); // the failure is the caller's to report

    clickGsd();
    QCOMPARE(m_f.prompts.errors.size(), 1);
    QVERIFY2(m_f.prompts.errors.first().contains(QLatin1String("ParGen.xml")), qPrintable(m_f.prompts.errors.first()));
    QVERIFY(m_f.prompts.saveDialogs.isEmpty());
    QCOMPARE(projectFiles(), QStringList{QStringLiteral("ParGen.xml")});
}

void TestCreateGSD::writeFailureReachesErrorReport() {
    QVERIFY(TestFiles::write(m_f.ws.File_ParGen, parGen("100", "20")));
    // The directory "missing" does not exist, and the step must not create it to make the write
    // succeed.
    m_f.prompts.fileNames = {inProject("missing/Gateway.gsd")};
    clickGsd();
    QCOMPARE(m_f.prompts.errors.size(), 1);
    QVERIFY2(m_f.prompts.errors.first().contains(QLatin1String("Gateway.gsd")), qPrintable(m_f.prompts.errors.first()));
    QVERIFY(!QFileInfo::exists(inProject("missing")));

    // The configurator goes on: the next try works.
    m_f.prompts.fileNames = {inProject("Gateway.gsd")};
    clickGsd();
    // Errors pile up in the record, so a count that is still 1 means that the second attempt added
    // none.
    QCOMPARE(m_f.prompts.errors.size(), 1);
    QCOMPARE(TestFiles::read(inProject("Gateway.gsd")), TestFiles::imageFixture("gsd_100_20.gsd"));
}

void TestCreateGSD::noDataAsksBeforeAnything_data() {
    QTest::addColumn<bool>("answer");
    QTest::addRow("yes") << true;
    QTest::addRow("no") << false;
}

void TestCreateGSD::noDataAsksBeforeAnything() {
    QFETCH(bool, answer);
    QVERIFY(TestFiles::write(m_f.ws.File_ParGen, parGen("0", "0")));
    m_f.prompts.fileNames = {inProject("Station")};
    m_f.prompts.answers = {answer};
    clickGsd();
    // Exactly one question, even after a yes: neither the GSD file nor a picture exists yet, so
    // there is nothing to overwrite.
    QCOMPARE(m_f.prompts.questions, QStringList{NoData});
    QCOMPARE(m_f.prompts.questionDefaults, QList<Prompts::Default>{Prompts::Default::No});
    QVERIFY(m_f.prompts.errors.isEmpty());
    // After a no the dialog must not open at all; asking for a name first would waste the user's
    // choice.
    QCOMPARE(m_f.prompts.saveDialogs.size(), answer ? 1 : 0);
    QCOMPARE(QFileInfo::exists(inProject("Station.gsd")), answer);
    QCOMPARE(m_f.prompts.notes.size(), answer ? 1 : 0);
}

// 70 x 40 pixels, 16 colours, 4 bits a pixel, the same bytes as the fixtures, beside the file.
void TestCreateGSD::devicePicturesAsGsdBitmapsAre() {
    QVERIFY(TestFiles::write(m_f.ws.File_ParGen, parGen("100", "20")));
    m_f.prompts.fileNames = {inProject("Gateway")};
    clickGsd();
    QVERIFY(m_f.prompts.errors.isEmpty());
    for (const QString& name : {Normal, Diagnosis}) {
        const QByteArray bytes = TestFiles::read(m_f.ws.Project_Dir + QLatin1Char('/') + name);
        QCOMPARE(bytes, TestFiles::imageFixture(qPrintable(name)));
        QVERIFY(bytes.startsWith("BM"));
        // Reads a 16-bit value, low byte first, as BMP headers store them. The bytes 04 00 at
        // offset 28 give 4.
        const auto word = [&bytes](int at) { return quint8(bytes.at(at)) | quint8(bytes.at(at + 1)) << 8; };
        QCOMPARE(word(28), 4);  // bits a pixel
        QCOMPARE(word(30), 0);  // no compression
        QCOMPARE(word(46), 16); // colours in the palette
        // Correct header fields do not prove that the pixel data fits them, so the picture is also
        // decoded and its size and palette are checked.
        QImage image;
        QVERIFY(image.loadFromData(bytes, "BMP"));
        QCOMPARE(image.size(), QSize(70, 40));
        QCOMPARE(image.colorCount(), 16);
    }
    // Guards against the same picture being written under both names.
    QVERIFY(TestFiles::read(inProject(qPrintable(Normal))) != TestFiles::read(inProject(qPrintable(Diagnosis))));
    // The file names them.
    const QByteArray gsd = TestFiles::read(inProject("Gateway.gsd"));
    QVERIFY(gsd.contains("Bitmap_Device = \"DPV0_1N\""));
    QVERIFY(gsd.contains("Bitmap_SF=\"DPV0_1S\""));
}

void TestCreateGSD::devicePicturesWithOtherContentAskFirst_data() {
    QTest::addColumn<bool>("gsdExists");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QString>("question");
    // Only DPV0_1N.bmp is named because only that picture is there beforehand. DPV0_1S.bmp is
    // missing, so writing it replaces nothing and needs no mention.
    const QString replaced =
        QStringLiteral(" The device pictures DPV0_1N.bmp beside it differ and are replaced as well.");
    const QString only = QStringLiteral(
        "The device pictures DPV0_1N.bmp exist already with other content. Do you want to replace them?");
    QTest::addRow("pictures only, kept") << false << false << only;
    QTest::addRow("pictures only, replaced") << false << true << only;
    QTest::addRow("file and pictures, kept") << true << false << FileExists + replaced;
    QTest::addRow("file and pictures, replaced") << true << true << FileExists + replaced;
}

void TestCreateGSD::devicePicturesWithOtherContentAskFirst() {
    QFETCH(bool, gsdExists);
    QFETCH(bool, answer);
    QFETCH(QString, question);
    QVERIFY(TestFiles::write(m_f.ws.File_ParGen, parGen("100", "20")));
    // The existing file already has the modules for 100/20, so the question does not also warn
    // about changed modules.
    if (gsdExists)
        QVERIFY(TestFiles::write(inProject("Gateway.gsd"), TestFiles::imageFixture("gsd_100_20.gsd")));
    QVERIFY(TestFiles::write(inProject(qPrintable(Normal)), "a picture of another device"));
    m_f.prompts.fileNames = {inProject("Gateway")};
    m_f.prompts.answers = {answer};
    clickGsd();
    // The file and the picture share a single question, so a no keeps both and the user is never
    // left with half of the set replaced.
    QCOMPARE(m_f.prompts.questions, QStringList{question});
    QCOMPARE(m_f.prompts.questionDefaults, QList<Prompts::Default>{Prompts::Default::No});
    QVERIFY(m_f.prompts.errors.isEmpty());
    // Compares two truth values: after a yes the picture equals the fixture, after a no it must
    // still differ from it.
    QCOMPARE(TestFiles::read(inProject(qPrintable(Normal))) == TestFiles::imageFixture(qPrintable(Normal)), answer);
    QCOMPARE(QFileInfo::exists(inProject(qPrintable(Diagnosis))), answer);
    // The file is there after a yes, or because it was there before. With only the picture
    // present, a no must leave no GSD file behind.
    QCOMPARE(QFileInfo::exists(inProject("Gateway.gsd")), answer || gsdExists);
}

// The pictures and the file are written together: when the file cannot be, no picture stays.
void TestCreateGSD::failedWriteLeavesNoPicture() {
    QVERIFY(TestFiles::write(m_f.ws.File_ParGen, parGen("100", "20")));
    // A directory under the chosen name makes the write fail on any platform, without changing
    // access rights.
    QVERIFY(QDir().mkpath(inProject("Gateway.gsd")));
    m_f.prompts.fileNames = {inProject("Gateway.gsd")};
    m_f.prompts.answers = {true};
    clickGsd();
    QCOMPARE(m_f.prompts.errors.size(), 1);
    QVERIFY2(m_f.prompts.errors.first().contains(QLatin1String("Gateway.gsd")), qPrintable(m_f.prompts.errors.first()));
    QCOMPARE(projectFiles(), QStringList{QStringLiteral("ParGen.xml")});
}

// A picture that cannot be written takes the new file back with it: the earlier one is there again.
void TestCreateGSD::failedPictureLeavesTheEarlierFile() {
    QVERIFY(TestFiles::write(m_f.ws.File_ParGen, parGen("100", "20")));
    QVERIFY(TestFiles::write(inProject("Gateway.gsd"), "earlier description"));
    // Blocks the second picture with a directory of the same name, while the GSD file and the
    // first picture could be written.
    QVERIFY(QDir().mkpath(inProject(qPrintable(Diagnosis))));
    m_f.prompts.fileNames = {inProject("Gateway")};
    m_f.prompts.answers = {true};
    clickGsd();
    QCOMPARE(m_f.prompts.questions.size(), 1);
    QVERIFY2(m_f.prompts.questions.first().contains(Diagnosis), qPrintable(m_f.prompts.questions.first()));
    QCOMPARE(m_f.prompts.errors.size(), 1);
    QVERIFY2(m_f.prompts.errors.first().contains(Diagnosis), qPrintable(m_f.prompts.errors.first()));
    QCOMPARE(TestFiles::read(inProject("Gateway.gsd")), QByteArray("earlier description"));
    // The first picture did not exist before, so undoing the step means removing it, whereas the
    // GSD file has to get its old contents back.
    QVERIFY(!QFileInfo::exists(inProject(qPrintable(Normal))));
    QVERIFY(m_f.prompts.notes.isEmpty());
}

// Creates a QApplication, which the window and its button need; the guiless variant would not do
// here.
QTEST_MAIN(TestCreateGSD)

#include "tst_CreateGSD.moc"
