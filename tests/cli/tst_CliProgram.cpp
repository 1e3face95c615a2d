// The built program around the commands: its exit status and what reaches its standard streams.
// The commands themselves are tested in-process.
#include "CliProgram.h"
#include "TestFiles.h"
#include "base/Product.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

class TestCliProgram : public QObject {
    Q_OBJECT
private slots:
    void exitStatusAndStreams_data();
    void exitStatusAndStreams();
    void everyWorkspaceHasTheShippedLanguages();
};

void TestCliProgram::exitStatusAndStreams_data() {
    QTest::addColumn<QStringList>("arguments"); // after --workspace
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out"); // how standard output starts; %1: the workspace
    QTest::addColumn<QString>("err"); // how standard error starts; %1: the workspace
    // The expected text is turned into UTF-8 before the comparison, so U+FEFF stands for the bytes
    // EF BB BF. The row fails if the mark is lost or CR LF is translated on the way to standard
    // output.
    QTest::addRow("done, raw bytes") << QStringList{QStringLiteral("texts")} << 0
                                     << QStringLiteral("\uFEFFSTR0 = Begin\r\nSTR1 = ") << QString();
    QTest::addRow("done, lines") << QStringList{QStringLiteral("new"), QStringLiteral("Plant")} << 0
                                 << QStringLiteral("%1/PROJECTS/Plant\n") << QString();
    QTest::addRow("refused") << QStringList{QStringLiteral("show"), QStringLiteral("Other")} << 1 << QString()
                             << QStringLiteral("Other: Error! Project not Valid\n");
    QTest::addRow("version") << QStringList{QStringLiteral("--version")} << 0 << Product::Version + QLatin1Char('\n')
                             << QString();
    QTest::addRow("wrong usage") << QStringList{QStringLiteral("frobnicate")} << 2 << QString()
                                 << QStringLiteral("unknown command frobnicate\nusage: fabricator-cli ");
    QTest::addRow("unreadable file") << QStringList{QStringLiteral("show"), QStringLiteral("Broken")} << 3 << QString()
                                     << QStringLiteral(
                                            "Broken: \"%1/PROJECTS/Broken/ParGen.xml\" is not a valid XML file");
}

void TestCliProgram::exitStatusAndStreams() {
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QTemporaryDir dir;
    QVERIFY(TestFiles::write(dir.filePath(QStringLiteral("PROJECTS/Broken/ParGen.xml")), "<GeneralParameter>"));

    // A path in the system's form (the texts that name one have no other slash); on Windows the lines
    // of text end in CR LF, as the C runtime writes them.
    const auto inWorkspace = [&dir](const QString& text) {
        QString expected = text.contains(QLatin1String("%1")) ? QDir::toNativeSeparators(text.arg(dir.path())) : text;
#ifdef Q_OS_WIN
        expected.replace(QRegularExpression(QStringLiteral("(?<!\r)\n")), QStringLiteral("\r\n"));
#endif
        return expected;
    };

    const CliRun run = runCliProgram(QStringList{QStringLiteral("--workspace"), dir.path()} + arguments);
    QCOMPARE(run.status, status);
    QVERIFY2(run.outBytes.startsWith(inWorkspace(out).toUtf8()), run.outBytes.left(80).constData());
    QVERIFY2(run.err.startsWith(inWorkspace(err)), qPrintable(run.err));
    QCOMPARE(run.out.isEmpty(), out.isEmpty());
    QCOMPARE(run.err.isEmpty(), err.isEmpty());
}

// A workspace made with --workspace gets the languages the program ships with, as the per-user one
// does; one whose LANGUAGE lacks a shipped language reads it where the program keeps it. Either way
// --language takes it without a warning.
void TestCliProgram::everyWorkspaceHasTheShippedLanguages() {
    const QString shipped = QFileInfo(QStringLiteral(FABRICATOR_CLI)).absolutePath() + QStringLiteral("/LANGUAGE");
    if (!QFileInfo(shipped + QStringLiteral("/Deutsch.lng")).isFile())
        QSKIP("the built program has no shipped languages beside it");
    QTemporaryDir dir;
    const QString made = dir.filePath(QStringLiteral("new"));
    const CliRun german = runCliProgram({QStringLiteral("--workspace"), made, QStringLiteral("--language"),
                                         QStringLiteral("Deutsch"), QStringLiteral("show"), QStringLiteral("Other")});
    QCOMPARE(german.status, 1);
    QVERIFY2(german.err.startsWith(QStringLiteral("Other: Fehler!")), qPrintable(german.err));
    QCOMPARE(german.err.count(QLatin1Char('\n')), 1);
    QStringList languages = QDir(shipped).entryList({QStringLiteral("*.lng"), QStringLiteral("*.bmp")}, QDir::Files);
    QCOMPARE(QDir(made + QStringLiteral("/LANGUAGE")).entryList(QDir::Files), languages);
    for (const QString& file : languages)
        QCOMPARE(TestFiles::read(made + QStringLiteral("/LANGUAGE/") + file),
                 TestFiles::read(shipped + QLatin1Char('/') + file));

    // An existing workspace without them: read from the program's, nothing written to it.
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("old/LANGUAGE"))));
    const CliRun italian =
        runCliProgram({QStringLiteral("--workspace"), dir.filePath(QStringLiteral("old")), QStringLiteral("--language"),
                       QStringLiteral("Italiano"), QStringLiteral("show"), QStringLiteral("Other")});
    QCOMPARE(italian.status, 1);
    QVERIFY2(italian.err.startsWith(QStringLiteral("Other: Errore!")), qPrintable(italian.err));
    QCOMPARE(italian.err.count(QLatin1Char('\n')), 1);
    QCOMPARE(QDir(dir.filePath(QStringLiteral("old/LANGUAGE"))).entryList(QDir::Files), QStringList());
}

QTEST_GUILESS_MAIN(TestCliProgram)
#include "tst_CliProgram.moc"
