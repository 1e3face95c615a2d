/*
 * Runs the report command against a fresh workspace for each test and checks its exit status, its
 * output streams and the text of the PDF it leaves. Most tests call the command in-process through
 * the fixture's CliRunner; the two about the program's environment start the built program,
 * because display and font settings have to be in place when a process starts. A typical test
 * writes the parameters of configuration Cfg, builds its image where the checksum matters, runs
 * report and then searches the sheet's text. The order counts: without parameters the command
 * refuses, and without an image the sheet says so instead of showing a checksum. The failure cases
 * also check that no new file appears or that an earlier one keeps its bytes.
 */
#include "CliFixture.h"
#include "CliProgram.h"
#include "ParGenFixture.h"
#include "PdfText.h"
#include "SaveFailure.h"
#include "TestFiles.h"
#include "lang/TextIndex.h"
#include "lang/ULanguage.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

// fabricator-cli report: the commissioning sheet as a PDF, read back with pdftotext.

namespace {

// The bytes of a complete ParGen.xml holding the fixture's saved values. The two device types lead
// to different sheets: with "1" the firmware is sim41830K.sim and the image has a checksum, with
// "0" it is sim41830.sim and the sheet has a protocol row.
QByteArray savedConfiguration(const char* deviceType) {
    return ParGenFixture::document(ParGenFixture::savedValues(deviceType));
}

} // namespace

// Qt Test calls init() before each test function and again before each row of a _data function, so
// no test sees files left by another.
class TestCliReport : public QObject {
    Q_OBJECT
private slots:
    void init();
    void sheetHoldsParametersChecksumAndModules();
    void sheetBeforeTheImage();
    void sheetInTheChosenLanguage();
    void onePageInEveryLanguage_data();
    void onePageInEveryLanguage();
    void pdfAddedToTheName();
    void refusedWithoutParameters();
    void configurationMustExist();
    void linkNotFollowed();
    void failedWriteKeepsEarlierFile();
    void longValueIsShownCut();
    void usage_data();
    void usage();
    void help();
    void programWithoutDisplay();
    void programWithoutFonts();

private:
    // Runs in this process, so it shares the test's own environment and fonts; tests that change
    // those go through runCliProgram() instead.
    CliRun report(const QStringList& arguments) {
        return m_fixture->cli.run(QStringList{QStringLiteral("report")} + arguments);
    }
    // The path lies inside the fixture's temporary directory and goes with it. The file is not
    // created here.
    QString out(const char* name) const { return m_fixture->dir.filePath(QLatin1String(name)); }
    // A PDF that cannot be read becomes an empty text, on which a check for an expected line
    // fails. A check that a text is absent would pass on it, so the tests pair such checks with
    // ones for text that must be there.
    QString textOf(const QString& pdf) const { return PdfText::simplified(PdfText::of(pdf).value_or(QString())); }
    // Replaced by init(); it holds the temporary directory, the workspace and the in-process
    // runner.
    std::unique_ptr<CliFixture> m_fixture;
};

// A QSKIP here skips the test function about to run, not just init(). The test without fonts is
// let through because it expects no new sheet and so needs no pdftotext.
void TestCliReport::init() {
    // Every case but the one without fonts reads its sheet back.
    if (!PdfText::available() && QByteArrayView(QTest::currentTestFunction()) != "programWithoutFonts")
        QSKIP("pdftotext (poppler-utils) is not installed");
    // The new fixture is complete before the assignment destroys the previous one, so for a moment
    // both exist.
    m_fixture = std::make_unique<CliFixture>();
}

void TestCliReport::sheetHoldsParametersChecksumAndModules() {
    // Device_Type 1 is needed here: the image must have a checksum for the sheet to show.
    QVERIFY(TestFiles::write(m_fixture->ws.File_ParGen, savedConfiguration("1")));
    const CliRun image = m_fixture->cli.run({QStringLiteral("image"), QStringLiteral("Cfg")});
    QCOMPARE(image.status, 0);
    // Takes what follows the first "checksum=", so "checksum=3865" and a newline give "3865".
    // Output without that word gives an empty string, which the next check catches before it could
    // turn into a number 0.
    const QString checksum = image.out.section(QStringLiteral("checksum="), 1).trimmed();
    QVERIFY(!checksum.isEmpty());

    const CliRun run = report({QStringLiteral("Cfg"), out("Cfg.pdf")});
    QCOMPARE(run.err, QString());
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, QDir::toNativeSeparators(out("Cfg.pdf")) + QLatin1Char('\n'));
    const QString text = textOf(out("Cfg.pdf"));
    // Eight upper-case hexadecimal digits, padded with zeros: 3865 becomes 00000F19, and the
    // sheet's line reads "Checksum 3865 (0x00000F19)". The prefix is added later, so toUpper()
    // leaves its x small.
    const QString hex = QStringLiteral("%1").arg(checksum.toUInt(), 8, 16, QLatin1Char('0')).toUpper();
    // The list is in the order of the sheet, since the search below never goes backwards. The date
    // and time are literal, so the test relies on the in-process run reporting that fixed moment.
    QStringList expected = {
        QStringLiteral("Commissioning Sheet"),
        QStringLiteral("Gateway model RO41830"),
        QStringLiteral("Device generation Device from May 2014 (with Dip-Switch)"),
        QStringLiteral("Configuration Cfg"),
        QStringLiteral("Date and time 2026-03-14 09:26"),
        QStringLiteral("Configurator version 2.002"),
        QStringLiteral("Firmware file sim41830K.sim"),
        QStringLiteral("IP ADDRESS 192.168.0.5"),
        QStringLiteral("SUBNET Mask 255.255.255.0"),
        QStringLiteral("GATEWAY not used"),
        QStringLiteral("Port 502"),
        QStringLiteral("ID Device 1"),
        QStringLiteral("Baudrate automatic"),
        QStringLiteral("Number Byte IN 244"),
        QStringLiteral("Number Byte Out 244"),
        QStringLiteral("Length (bytes) 2048"),
        QStringLiteral("Checksum %1 (0x%2)").arg(checksum, hex),
        QStringLiteral("Insert these modules in this order in the master."),
    };
    // 244 bytes each way: four input modules, then four output modules.
    for (int slot = 1; slot <= 8; ++slot) {
        // Slots 1 to 4 are inputs and 5 to 8 outputs, and the last of each four is the shorter
        // one. The length byte is one less than the module's bytes: 0x3F stands for 64 and 0x33
        // for 52, and 3 × 64 + 52 = 244.
        const bool input = slot <= 4;
        const QString length = slot % 4 == 0 ? QStringLiteral("33") : QStringLiteral("3F");
        // The first arg() fills every %1 with the slot, the second fills %2 to %4 together. Slot 4
        // gives "4 DI (PORT4) 0x42,0x33,0x00,0x04".
        expected << QStringLiteral("%1 %2 (PORT%1) %3,0x%4,0x00,0x0%1")
                        .arg(slot)
                        .arg(input ? QStringLiteral("DI") : QStringLiteral("DO"),
                             input ? QStringLiteral("0x42") : QStringLiteral("0x82"), length);
    }
    // The device with DIP switches has no protocol to choose.
    QVERIFY2(!text.contains(QLatin1String("Protocol")), qPrintable(text));
    // Each search starts where the last match began, so the lines must appear in the listed order
    // while other text may stand between them. A line that is present but too early counts as
    // missing.
    qsizetype at = 0;
    for (const QString& line : expected) {
        const qsizetype found = text.indexOf(line, at);
        QVERIFY2(found >= 0, qPrintable(QStringLiteral("\"%1\" in order in:\n%2").arg(line, text)));
        at = found;
    }
}

// No image command runs first, so the sheet has to carry the sentence about the missing image in
// place of the checksum. The parameters alone are enough for status 0.
void TestCliReport::sheetBeforeTheImage() {
    QVERIFY(TestFiles::write(m_fixture->ws.File_ParGen, savedConfiguration("0")));
    const CliRun run = report({QStringLiteral("Cfg"), out("Cfg.pdf")});
    QCOMPARE(run.status, 0);
    const QString text = textOf(out("Cfg.pdf"));
    QVERIFY2(text.contains(QLatin1String("The configuration image has not been built yet.")), qPrintable(text));
    QVERIFY2(text.contains(QLatin1String("Firmware file sim41830.sim")), qPrintable(text));
    QVERIFY(!text.contains(QLatin1String("Checksum")));
    // The sheet reads the image; it does not build one.
    QVERIFY(!QFileInfo::exists(m_fixture->ws.bankFile()));
}

void TestCliReport::sheetInTheChosenLanguage() {
    const QString languages = m_fixture->dir.filePath(QStringLiteral("LANGUAGE"));
    QVERIFY(QDir().mkpath(languages));
    // The in-process runner looks for languages in the workspace's own LANGUAGE directory, so the
    // file has to be copied there before --language can find it.
    QVERIFY(QFile::copy(QStringLiteral(FABRICATOR_LANGUAGE_DATA "/Deutsch.lng"),
                        languages + QStringLiteral("/Deutsch.lng")));
    QVERIFY(TestFiles::write(m_fixture->ws.File_ParGen, savedConfiguration("0")));
    const CliRun run = m_fixture->cli.run({QStringLiteral("--language"), QStringLiteral("Deutsch"),
                                           QStringLiteral("report"), QStringLiteral("Cfg"), out("de")});
    QCOMPARE(run.status, 0);
    const QString text = textOf(out("de.pdf"));
    // The literals are UTF-8 and one holds an umlaut, hence fromUtf8() rather than the
    // QLatin1String used for the English texts.
    for (const char* expected : {"Inbetriebnahmeprotokoll", "Protokoll TCP", "Baudrate automatisch",
                                 "Das Konfigurationsabbild wurde noch nicht erstellt.",
                                 "Diese Module in dieser Reihenfolge im Master einfügen.", "Unterschrift"})
        QVERIFY2(text.contains(QString::fromUtf8(expected)), qPrintable(QString::fromUtf8(expected) + u'\n' + text));
}

void TestCliReport::onePageInEveryLanguage_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QList<int>>("warnings");
    // Two warnings are the most that a configuration with data bytes draws: one on its address or its
    // mask, one on its gateway. The generation with jumpers has the protocol row, the other the
    // checksum of its full image.
    const auto with = [](const char* deviceType, const QStringList& assignments) {
        // Starts from the saved values and applies the assignments one after another, so each case
        // names only what differs from a configuration that draws no warning.
        QStringList values = ParGenFixture::savedValues(deviceType);
        for (const QString& assignment : assignments)
            values = ParGenFixture::with(values, assignment);
        return values;
    };
    const QList<std::tuple<const char*, QStringList, QList<int>>> cases = {
        {"network address, gateway outside the subnet",
         with("0", {QStringLiteral("Eth_IP4=0"), QStringLiteral("Eth_En_Gateway=1"), QStringLiteral("Eth_GAT1=10")}),
         {TextIndex::IpIsNetworkAddress, TextIndex::GatewayOutsideSubnet}},
        {"mask with a gap, gateway is the address",
         with("1", {QStringLiteral("Eth_SM3=0"), QStringLiteral("Eth_SM4=255"), QStringLiteral("Eth_En_Gateway=1"),
                    QStringLiteral("Eth_GAT4=5")}),
         {TextIndex::MaskNotContiguous, TextIndex::GatewayIsIp}},
        {"broadcast address, gateway is the address",
         with("1", {QStringLiteral("Eth_IP4=255"), QStringLiteral("Eth_En_Gateway=1"), QStringLiteral("Eth_GAT4=255")}),
         {TextIndex::IpIsBroadcastAddress, TextIndex::GatewayIsIp}},
    };
    // The languages come from the directory, so a new .lng file is tested without a change here.
    // Each one gives three rows, one per case.
    for (const QString& file : QDir(QStringLiteral(FABRICATOR_LANGUAGE_DATA)).entryList({QStringLiteral("*.lng")})) {
        const QString language = QFileInfo(file).completeBaseName();
        for (const auto& [name, values, warnings] : cases)
            QTest::addRow("%s, %s", qPrintable(language), name) << language << values << warnings;
    }
}

// The largest sheet a configuration makes (8 modules, the most warnings at once) is one page in every
// shipped language, with every warning and both columns of signatures on it.
void TestCliReport::onePageInEveryLanguage() {
    QFETCH(QString, language);
    QFETCH(QStringList, values);
    QFETCH(QList<int>, warnings);
    // init() has looked only for pdftotext; this test needs pdfinfo as well.
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
        QSKIP("pdfinfo (poppler-utils) is not installed");
    const QString languages = m_fixture->dir.filePath(QStringLiteral("LANGUAGE"));
    QVERIFY(QDir().mkpath(languages));
    const QString file = language + QStringLiteral(".lng");
    QVERIFY(QFile::copy(QStringLiteral(FABRICATOR_LANGUAGE_DATA "/") + file, languages + u'/' + file));
    // A second set of texts, defaults first and the language file over them, supplies the expected
    // words. The test thus repeats no translation and follows any change in the .lng file.
    Workspace texts;
    Load_Default_Texts(texts);
    QVERIFY(readLanguageFile(texts, languages + u'/' + file));

    QVERIFY(TestFiles::write(m_fixture->ws.File_ParGen, ParGenFixture::document(values)));
    // Without an image the sheet would hold the shorter notice instead of the image's data, and
    // would not be the largest one.
    QCOMPARE(m_fixture->cli.run({QStringLiteral("image"), QStringLiteral("Cfg")}).status, 0);
    const CliRun run = m_fixture->cli.run(
        {QStringLiteral("--language"), language, QStringLiteral("report"), QStringLiteral("Cfg"), out("s")});
    QCOMPARE(run.err, QString());
    QCOMPARE(run.status, 0);
    QCOMPARE(PdfText::pages(out("s.pdf")), 1);

    const QString text = textOf(out("s.pdf"));
    // A long warning wraps on the sheet, and the break may come back from the PDF as a space the
    // text does not have. Both sides lose all white space before they are compared.
    const auto unbroken = [](QString words) { return words.remove(QRegularExpression(QStringLiteral("\\s"))); };
    for (const int warning : warnings)
        QVERIFY2(unbroken(text).contains(unbroken(texts.text(warning))),
                 qPrintable(texts.text(warning) + u'\n' + text));
    // Slot 8 is the last module, so finding it shows that the table was not cut short to fit the
    // page.
    QVERIFY2(text.contains(QStringLiteral("8 DO (PORT8)")), qPrintable(text));
    for (const int role : {TextIndex::SheetCommissionedBy, TextIndex::SheetAcceptedBy})
        QVERIFY2(text.contains(texts.text(role)), qPrintable(texts.text(role) + u'\n' + text));
    // Two matches mean one per signature column. The colon keeps the same word elsewhere on the
    // sheet from being counted.
    for (const int field : {TextIndex::SheetFullName, TextIndex::SheetDate, TextIndex::SheetSignature})
        QVERIFY2(text.count(texts.text(field) + u':') == 2, qPrintable(texts.text(field) + u'\n' + text));
}

// The ending is appended, not exchanged: sheet.txt becomes sheet.txt.pdf. The printed path must be
// the one written, since a script would open that.
void TestCliReport::pdfAddedToTheName() {
    QVERIFY(TestFiles::write(m_fixture->ws.File_ParGen, savedConfiguration("0")));
    const CliRun run = report({QStringLiteral("Cfg"), out("sheet.txt")});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, QDir::toNativeSeparators(out("sheet.txt.pdf")) + QLatin1Char('\n'));
    QVERIFY(TestFiles::read(out("sheet.txt.pdf")).startsWith("%PDF-"));
}

// The fixture's Cfg exists but this test writes no ParGen.xml for it. That is a refusal, status 1,
// as distinct from status 3 for a file that cannot be written.
void TestCliReport::refusedWithoutParameters() {
    const CliRun run = report({QStringLiteral("Cfg"), out("Cfg.pdf")});
    QCOMPARE(run.status, 1);
    QCOMPARE(run.err, QStringLiteral("Cfg: Error! Please set the Set Communication Parameter before creating the "
                                     "commissioning sheet\n"));
    QCOMPARE(run.out, QString());
    QVERIFY(!QFileInfo::exists(out("Cfg.pdf")));
}

void TestCliReport::configurationMustExist() {
    QVERIFY(TestFiles::write(m_fixture->ws.File_ParGen, savedConfiguration("0")));
    // "../PROJECTS/Cfg" leads to a configuration that exists and has parameters, so it is refused
    // for being a path and not a name.
    for (const char* name : {"Other", "../PROJECTS/Cfg", ".."}) {
        const CliRun run = report({QLatin1String(name), out("Cfg.pdf")});
        QCOMPARE(run.status, 1);
        QCOMPARE(run.err, QLatin1String(name) + QStringLiteral(": Error! Project not Valid\n"));
    }
    QVERIFY(!QFileInfo::exists(out("Cfg.pdf")));
}

void TestCliReport::linkNotFollowed() {
    QVERIFY(TestFiles::write(m_fixture->ws.File_ParGen, savedConfiguration("0")));
    QVERIFY(TestFiles::write(out("target.pdf"), "earlier"));
    // The link points to a file with known bytes: a write that went through it would change
    // target.pdf, which the last check would show.
    QVERIFY(QFile::link(out("target.pdf"), out("link.pdf")));
    const CliRun run = report({QStringLiteral("Cfg"), out("link.pdf")});
    QCOMPARE(run.status, 3);
    QVERIFY2(run.err.startsWith(QLatin1String("Cfg: ")) && run.err.contains(QLatin1String("link.pdf")),
             qPrintable(run.err));
    QCOMPARE(TestFiles::read(out("target.pdf")), QByteArray("earlier"));
}

void TestCliReport::failedWriteKeepsEarlierFile() {
    QVERIFY(TestFiles::write(m_fixture->ws.File_ParGen, savedConfiguration("0")));
    // A directory of its own keeps the forced failure to the sheet, away from the workspace's
    // files.
    const QString folder = out("sheets");
    QVERIFY(TestFiles::write(folder + QStringLiteral("/Cfg.pdf"), "earlier"));
    // Declared outside the block so that the result outlives the forced failure, which is meant
    // for the report call alone.
    CliRun run;
    {
        FAIL_SAVES_IN(failure, folder);
        run = report({QStringLiteral("Cfg"), folder + QStringLiteral("/Cfg.pdf")});
    }
    QCOMPARE(run.status, 3);
    QVERIFY2(run.err.contains(QLatin1String("Cfg.pdf")), qPrintable(run.err));
    QCOMPARE(TestFiles::read(folder + QStringLiteral("/Cfg.pdf")), QByteArray("earlier"));
}

void TestCliReport::usage_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addRow("nothing") << QStringList();
    QTest::addRow("no file") << QStringList{QStringLiteral("Cfg")};
    // An empty file name is an argument, yet it counts as wrong usage like a missing one.
    QTest::addRow("empty file") << QStringList{QStringLiteral("Cfg"), QString()};
    QTest::addRow("three names") << QStringList{QStringLiteral("Cfg"), QStringLiteral("a"), QStringLiteral("b")};
    QTest::addRow("unknown option") << QStringList{QStringLiteral("Cfg"), QStringLiteral("a"),
                                                   QStringLiteral("--force")};
}

void TestCliReport::usage() {
    QFETCH(QStringList, arguments);
    // With valid parameters in place, nothing but the arguments can be the reason for the refusal.
    QVERIFY(TestFiles::write(m_fixture->ws.File_ParGen, savedConfiguration("0")));
    const CliRun run = report(arguments);
    QCOMPARE(run.status, 2);
    QVERIFY2(run.err.endsWith(QStringLiteral(". Usage: fabricator-cli ") +
                              QStringLiteral("report NAME FILE.pdf [--json]") + QLatin1Char('\n')),
             qPrintable(run.err));
    // The reason and the usage share one line, so the only line break is the one at the end.
    QCOMPARE(run.err.count(QLatin1Char('\n')), 1);
    QCOMPARE(QDir(m_fixture->dir.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files), QStringList());
}

// Help that was asked for goes to standard output with status 0, while the same usage after wrong
// arguments goes to standard error with status 2.
void TestCliReport::help() {
    const CliRun run = report({QStringLiteral("--help")});
    QCOMPARE(run.status, 0);
    QVERIFY(run.out.startsWith(QLatin1String("usage: fabricator-cli report NAME FILE.pdf [--json]\n")));
    QVERIFY(run.out.contains(QLatin1String("exit status:")));
    const CliRun all = m_fixture->cli.run({QStringLiteral("--help")});
    QVERIFY(all.out.contains(QLatin1String("  report NAME FILE.pdf [--json]\n")));
}

// The program itself lays the sheet out with no display at all.
void TestCliReport::programWithoutDisplay() {
    QVERIFY(TestFiles::write(m_fixture->ws.File_ParGen, savedConfiguration("1")));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Changes only the copy handed to the child process. QT_QPA_PLATFORM goes too: test runs often
    // set it to offscreen, which would hide a program that cannot manage without a display on its
    // own.
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        environment.remove(QLatin1String(name));
    const CliRun run = runCliProgram({QStringLiteral("--workspace"), m_fixture->dir.path(), QStringLiteral("report"),
                                      QStringLiteral("Cfg"), out("p")},
                                     environment);
    QCOMPARE(run.err, QString());
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, QDir::toNativeSeparators(out("p.pdf")) + QLatin1Char('\n'));
    QVERIFY2(textOf(out("p.pdf")).contains(QLatin1String("Firmware file sim41830K.sim")),
             qPrintable(textOf(out("p.pdf"))));
}

// With no font at all the sheet would have no text (every glyph an empty box): it is not written, and
// the program says why. The fonts are taken away as each system finds them: fontconfig's
// configuration without a font directory, or an empty directory for the offscreen platform of Windows.
void TestCliReport::programWithoutFonts() {
    QVERIFY(TestFiles::write(m_fixture->ws.File_ParGen, savedConfiguration("1")));
    // The earlier sheet shows that the missing fonts are noticed before the target file is
    // replaced.
    QVERIFY(TestFiles::write(out("sheet.pdf"), "an earlier sheet"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString noFonts = out("no fonts");
    QVERIFY(QDir().mkpath(noFonts));
#ifdef Q_OS_WIN
    environment.insert(QStringLiteral("QT_QPA_FONTDIR"), noFonts);
#else
    // FONTCONFIG_FILE takes the place of the system's configuration, and this one names no font
    // directory. Its cache directory lies in the temporary folder, so the run leaves no font cache
    // elsewhere.
    QVERIFY(TestFiles::write(noFonts + QStringLiteral("/fonts.conf"), "<?xml version=\"1.0\"?><fontconfig><cachedir>" +
                                                                          QFile::encodeName(noFonts) +
                                                                          "</cachedir></fontconfig>"));
    environment.insert(QStringLiteral("FONTCONFIG_FILE"), noFonts + QStringLiteral("/fonts.conf"));
#endif
    const QString german = QStringLiteral(FABRICATOR_LANGUAGE_DATA "/Deutsch.lng");
    QVERIFY(QDir().mkpath(m_fixture->dir.filePath(QStringLiteral("LANGUAGE"))));
    QVERIFY(QFile::copy(german, m_fixture->dir.filePath(QStringLiteral("LANGUAGE/Deutsch.lng"))));
    // The reason must come in the chosen language. English is the built-in default and needs no
    // file, so only German is loaded into the expected texts.
    for (const QString& language : {QStringLiteral("English"), QStringLiteral("Deutsch")}) {
        Workspace texts;
        Load_Default_Texts(texts);
        if (language != QLatin1String("English"))
            Load_Language_File(texts, german);
        const CliRun run =
            runCliProgram({QStringLiteral("--workspace"), m_fixture->dir.path(), QStringLiteral("--language"), language,
                           QStringLiteral("report"), QStringLiteral("Cfg"), out("sheet.pdf")},
                          environment);
        QCOMPARE(run.status, 3);
        QCOMPARE(run.out, QString());
        QVERIFY2(run.err.contains(texts.text(TextIndex::SheetNoFont)), qPrintable(run.err));
        QCOMPARE(TestFiles::read(out("sheet.pdf")), QByteArray("an earlier sheet"));
    }
}

// A value of a megabyte, which fails its rule, is shown cut on the sheet with a mark, and the sheet is
// made at once.
void TestCliReport::longValueIsShownCut() {
    // 1,048,376 digits; the 200 bytes left out make room for the 86 bytes of XML around them, so
    // the whole file stays below 1,048,576 bytes.
    const QByteArray digits(1024 * 1024 - 200, '7');
    QVERIFY(TestFiles::write(m_fixture->ws.File_ParGen, "<GeneralParameter><Device_Type>1</Device_Type><Profi_ID>" +
                                                            digits + "</Profi_ID></GeneralParameter>"));
    QElapsedTimer timer;
    timer.start();
    const CliRun run = report({QStringLiteral("Cfg"), out("Cfg.pdf")});
    // Only the command is timed, not the reading of the PDF. The limit of a second would show a
    // layout that works through the whole value before cutting it.
    QVERIFY2(timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed())));
    // A value that breaks its rule does not stop the sheet from being made.
    QCOMPARE(run.status, 0);
    // The sheet breaks the long word where its column ends.
    const QString text = textOf(out("Cfg.pdf")).remove(QRegularExpression(QStringLiteral("\\s")));
    // With the label directly before and the ellipsis (U+2026) directly after, exactly 64 digits
    // must be shown.
    QVERIFY2(text.contains(QStringLiteral("IDDevice") + QString(64, QLatin1Char('7')) + QChar(0x2026)),
             qPrintable(text.left(600)));
}

// QTEST_MAIN and not the guiless form of the other command-line tests: the in-process runs lay out
// text with fonts, which needs a GUI application object.
QTEST_MAIN(TestCliReport)
#include "tst_CliReport.moc"
