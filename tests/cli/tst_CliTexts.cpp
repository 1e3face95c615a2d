/*
 * Runs the command line through CliRunner on a temporary workspace and checks its exit status and
 * what it writes to standard output and standard error. Each test function, and each row of a data
 * table, starts with a new directory and runner from init, so a test puts its language and
 * settings files in place before its first run and leaves nothing to the next. Dumped texts are
 * judged by reading them back with the program's own language file loader in loadBack. The last
 * test leaves the runner out and writes to the escaping device of TerminalText directly.
 */
#include "CliRunner.h"
#include "TestFiles.h"
#include "cli/TerminalText.h"
#include "lang/ULanguage.h"
#include "workspace/Workspace.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QTest>

class TestCliTexts : public QObject {
    Q_OBJECT
private slots:
    void init();
    void englishTableLoadsBackExactly();
    void languageOptionChoosesTable();
    void storedLanguageIsTheDefault();
    void unusableLanguageIsNamed_data();
    void unusableLanguageIsNamed();
    void neverWritesSettings();
    void createsMissingWorkspace();
    void refusesUnusableWorkspace_data();
    void refusesUnusableWorkspace();
    void usage_data();
    void usage();
    void commandHelpIsWhole_data();
    void commandHelpIsWhole();
    void usageErrorRepeatsTheWholeHelp();
    void textsReachTheTerminalEscaped();
    void charactersCutBetweenWritesAreShownWhole();

private:
    QStringList loadBack(const QByteArray& file);
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<CliRunner> m_cli;
};

// Qt Test calls this before each test function and each data row. Replacing the objects destroys
// the old ones, and with the old QTemporaryDir goes its directory.
void TestCliTexts::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    m_cli = std::make_unique<CliRunner>();
}

// Turns a dump into the tables it would give the program: writes the bytes to a file, loads that
// as a language file and returns Lang_Texts with Added_Texts behind them. The tests index the
// result with a text's own number, at(12) for STR12. The added texts are numbered from 1000 but
// follow in the list without a gap.
QStringList TestCliTexts::loadBack(const QByteArray& file) {
    const QString path = m_dir->filePath(QStringLiteral("loaded.lng"));
    TestFiles::write(path, file);
    Workspace ws;
    // The loops below replace entries and add none, so both lists must have their full length
    // first.
    Load_Default_Texts(ws);
    // An entry that the file does not set keeps the mark "-". With the English defaults left in
    // place, a text missing from the dump would still compare equal.
    for (QString& text : ws.Lang_Texts)
        text = QStringLiteral("-");
    for (QString& text : ws.Added_Texts)
        text = QStringLiteral("-");
    Load_Language_File(ws, path);
    return ws.Lang_Texts + ws.Added_Texts;
}

// The workspace has no settings and no language file, so the dump is the built-in English table.
// It must be a language file itself: loading it has to give back the same strings, blanks at their
// ends included.
void TestCliTexts::englishTableLoadsBackExactly() {
    const CliRun run = m_cli->run({QStringLiteral("--workspace"), m_dir->path(), QStringLiteral("texts")});
    QCOMPARE(run.status, 0);
    // Bytes are compared, not the decoded text, because the byte-order mark and the CR LF line
    // ends are part of the format.
    QVERIFY(run.outBytes.startsWith("\xEF\xBB\xBFSTR0 = Begin\r\n"));
    Workspace english;
    Load_Default_Texts(english);
    // One line for each text: STR0 to STR367 make 368, and the added texts follow. A text left out
    // or one with a CR LF inside would change the count.
    QCOMPARE(run.outBytes.count("\r\n"), 368 + english.Added_Texts.size());
    // This text ends in a blank. The pilcrow on each side, C2 B6 in UTF-8, shows where the text
    // begins and ends, so the blank can be seen and is not lost at the end of the line.
    QVERIFY(run.outBytes.contains("\r\nSTR9 = \xC2\xB6None Configuration Opened \xC2\xB6\r\n"));
    // The texts of additions follow text 367, numbered from 1000.
    QVERIFY(run.outBytes.contains("\r\nSTR367 = Read with Input Register\r\nSTR1000 = "));
    QCOMPARE(loadBack(run.outBytes), english.Lang_Texts + english.Added_Texts);
    for (const char* dir : {"MASTER", "PROJECTS", "LANGUAGE"})
        QVERIFY(QFileInfo(m_dir->filePath(QLatin1String(dir))).isDir());
}

void TestCliTexts::languageOptionChoosesTable() {
    // The lines are out of order, 0, 23, 12: a text is placed by its number, not by its line.
    // STR23 is two blanks between pilcrows, and the pilcrows must be gone once it is loaded.
    QVERIFY(TestFiles::write(m_dir->filePath(QStringLiteral("LANGUAGE/Italiano.lng")),
                             "STR0 = Inizio\r\nSTR23 = \xC2\xB6  \xC2\xB6\r\nSTR12 = Informazioni\r\n"));
    const CliRun run = m_cli->run({QStringLiteral("--workspace"), m_dir->path(), QStringLiteral("--language"),
                                   QStringLiteral("Italiano"), QStringLiteral("texts")});
    QCOMPARE(run.status, 0);
    const QStringList texts = loadBack(run.outBytes);
    QCOMPARE(texts.at(0), QStringLiteral("Inizio"));
    QCOMPARE(texts.at(12), QStringLiteral("Informazioni"));
    QCOMPARE(texts.at(23), QStringLiteral("  "));
    // STR1 is not in the file and keeps its English text, so a partial translation can be used.
    QCOMPARE(texts.at(1), QStringLiteral("Step 1"));

    // An unknown language falls back to English, as in the configurator.
    const CliRun fallback = m_cli->run({QStringLiteral("--workspace"), m_dir->path(), QStringLiteral("--language"),
                                        QStringLiteral("Nowhere"), QStringLiteral("texts")});
    QCOMPARE(fallback.status, 0);
    QCOMPARE(loadBack(fallback.outBytes).at(0), QStringLiteral("Begin"));
}

// Without --language the name stored in the settings file chooses the table. That the option wins
// when both are given is a row of unusableLanguageIsNamed_data.
void TestCliTexts::storedLanguageIsTheDefault() {
    QVERIFY(TestFiles::write(m_dir->filePath(QStringLiteral("LANGUAGE/Deutsch.lng")), "STR0 = Anfang\r\n"));
    QVERIFY(TestFiles::write(m_dir->filePath(QStringLiteral("Fabricator.xml")),
                             "<Conf_Settings><lastlang><language>Deutsch</language></lastlang></Conf_Settings>"));
    const CliRun run = m_cli->run({QStringLiteral("--workspace"), m_dir->path(), QStringLiteral("texts")});
    QCOMPARE(run.status, 0);
    QCOMPARE(loadBack(run.outBytes).at(0), QStringLiteral("Anfang"));
}

// The rows pair a way to choose the language with a state of its file. unusableLanguageIsNamed
// writes a good Italiano.lng for each row, so a row may name Italiano without creating it.
void TestCliTexts::unusableLanguageIsNamed_data() {
    QTest::addColumn<QString>("stored");   // the language of the settings
    QTest::addColumn<QString>("option");   // the language of --language; none when empty
    QTest::addColumn<QString>("file");     // what is put in LANGUAGE: a file, or a directory when it ends in /
    QTest::addColumn<QByteArray>("bytes"); // the file's bytes
    QTest::addColumn<QString>("warning");  // %1: the workspace; empty when none is printed
    const QByteArray german("STR0 = Anfang\r\n");
    // The mark announces UTF-8, and the byte FF occurs in no UTF-8 text.
    QTest::addRow("stored, damaged") << "Deutsch"
                                     << ""
                                     << "Deutsch.lng" << QByteArray("\xEF\xBB\xBFSTR0 = \xFF\r\n")
                                     << "warning: Cannot read \"%1/LANGUAGE/Deutsch.lng\": it is not text in the "
                                        "encoding its byte-order mark names; the texts are shown in English\n";
    QTest::addRow("stored, a directory") << "Deutsch"
                                         << ""
                                         << "Deutsch.lng/" << QByteArray()
                                         << "warning: Cannot read \"%1/LANGUAGE/Deutsch.lng\": it is not a regular "
                                            "file; the texts are shown in English\n";
    QTest::addRow("stored, missing") << "Deutsch"
                                     << ""
                                     << "" << QByteArray()
                                     << "warning: Cannot read \"%1/LANGUAGE/Deutsch.lng\": the file does not exist; "
                                        "the texts are shown in English\n";
    QTest::addRow("option, missing") << ""
                                     << "Nowhere"
                                     << "" << QByteArray()
                                     << "warning: Cannot read \"%1/LANGUAGE/Nowhere.lng\": the file does not exist; "
                                        "the texts are shown in English\n";
    // Damaged in another way: FF FE announces UTF-16, whose units have two bytes, and a single
    // byte follows.
    QTest::addRow("English, damaged") << ""
                                      << ""
                                      << "English.lng" << QByteArray("\xFF\xFEx")
                                      << "warning: Cannot read \"%1/LANGUAGE/English.lng\": it is not text in the "
                                         "encoding its byte-order mark names; the texts are shown in English\n";
    // Only the language used is read: a damaged file of the stored language does not matter.
    QTest::addRow("option over a damaged stored one") << "Deutsch"
                                                      << "Italiano"
                                                      << "Deutsch.lng/" << QByteArray() << "";
    // Nobody chose a language here, and English is built in, so a missing English.lng brings no
    // warning. A missing file that the settings or the option name does bring one, as two rows
    // above show.
    QTest::addRow("English, missing") << ""
                                      << ""
                                      << "" << QByteArray() << "";
    QTest::addRow("usable") << "Deutsch"
                            << ""
                            << "Deutsch.lng" << german << "";
}

// The texts then fall back to English; one warning line names the file that could not be used.
void TestCliTexts::unusableLanguageIsNamed() {
    QFETCH(QString, stored);
    QFETCH(QString, option);
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, warning);
    const QString languages = m_dir->filePath(QStringLiteral("LANGUAGE"));
    QVERIFY(QDir().mkpath(languages));
    QVERIFY(TestFiles::write(languages + QStringLiteral("/Italiano.lng"), "STR0 = Inizio\r\n"));
    if (file.endsWith(QLatin1Char('/')))
        QVERIFY(QDir().mkpath(languages + QLatin1Char('/') + file));
    else if (!file.isEmpty())
        QVERIFY(TestFiles::write(languages + QLatin1Char('/') + file, bytes));
    if (!stored.isEmpty())
        QVERIFY(TestFiles::write(
            m_dir->filePath(QStringLiteral("Fabricator.xml")),
            QStringLiteral("<Conf_Settings><lastlang><language>%1</language></lastlang></Conf_Settings>")
                .arg(stored)
                .toUtf8()));
    QStringList arguments{QStringLiteral("--workspace"), m_dir->path()};
    if (!option.isEmpty())
        arguments << QStringLiteral("--language") << option;

    const CliRun run = m_cli->run(arguments + QStringList{QStringLiteral("list")});
    QCOMPARE(run.status, 0);
    // The file is named in the system's form; the warning has no other slash.
    QCOMPARE(run.err, warning.isEmpty() ? QString() : QDir::toNativeSeparators(warning.arg(m_dir->path())));
    const CliRun texts = m_cli->run(arguments + QStringList{QStringLiteral("texts")});
    const QString first = loadBack(texts.outBytes).at(0);
    // The option is tested first, since the row with a damaged stored language has no warning
    // either. After it, no warning together with a file means a readable Deutsch.lng, as in the
    // row usable. No warning without a file is the missing English.lng, which gives Begin.
    QCOMPARE(first, option == QLatin1String("Italiano")    ? QStringLiteral("Inizio")
                    : warning.isEmpty() && !file.isEmpty() ? QStringLiteral("Anfang")
                                                           : QStringLiteral("Begin"));
}

// Printing the texts must not create the settings file in a new workspace.
void TestCliTexts::neverWritesSettings() {
    const CliRun run = m_cli->run({QStringLiteral("--workspace"), m_dir->path(), QStringLiteral("texts")});
    QCOMPARE(run.status, 0);
    QVERIFY(!QFileInfo::exists(m_dir->filePath(QStringLiteral("Fabricator.xml"))));
}

// One missing level is created, with the folders in it. The parent exists here;
// refusesUnusableWorkspace has the case of a/b/c, where it does not.
void TestCliTexts::createsMissingWorkspace() {
    const QString fresh = m_dir->filePath(QStringLiteral("workspace"));
    const CliRun run = m_cli->run({QStringLiteral("--workspace"), fresh, QStringLiteral("texts")});
    QCOMPARE(run.status, 0);
    for (const char* dir : {"MASTER", "PROJECTS", "LANGUAGE"})
        QVERIFY(QFileInfo(fresh + QLatin1Char('/') + QLatin1String(dir)).isDir());
}

// A workspace that names a file, or below a missing directory (a mistyped path), is refused and
// nothing is created.
void TestCliTexts::refusesUnusableWorkspace_data() {
    QTest::addColumn<QString>("workspace");
    QTest::addColumn<QString>("message");
    QTest::addRow("a file") << "file.txt"
                            << "is not a directory";
    QTest::addRow("parent missing") << "a/b/c"
                                    << "its parent directory does not exist";
}

void TestCliTexts::refusesUnusableWorkspace() {
    QFETCH(QString, workspace);
    QFETCH(QString, message);
    QVERIFY(TestFiles::write(m_dir->filePath(QStringLiteral("file.txt")), "x"));
    // The names directly below the temporary directory are enough: creating a/b/c would leave an
    // entry a. file.txt is written before this, so it is in both lists.
    const QStringList before = QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    const CliRun run = m_cli->run({QStringLiteral("--workspace"), m_dir->filePath(workspace), QStringLiteral("list")});
    QCOMPARE(run.status, 3);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    QVERIFY(run.out.isEmpty());
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
}

void TestCliTexts::usage_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");

    QTest::addRow("help") << QStringList{QStringLiteral("--help")} << 0;
    QTest::addRow("command help") << QStringList{QStringLiteral("texts"), QStringLiteral("--help")} << 0;
    // usage puts --workspace and its path before the arguments of a row, so this row runs with an
    // option but without a command.
    QTest::addRow("no command") << QStringList{} << 2;
    QTest::addRow("unknown command") << QStringList{QStringLiteral("frobnicate")} << 2;
    QTest::addRow("unknown option") << QStringList{QStringLiteral("--colour"), QStringLiteral("texts")} << 2;
    QTest::addRow("option without value") << QStringList{QStringLiteral("--workspace")} << 2;
    // The empty value is tried in both spellings, as an argument of its own and after the equals
    // sign.
    QTest::addRow("empty workspace") << QStringList{QStringLiteral("--workspace"), QString(), QStringLiteral("list")}
                                     << 2;
    QTest::addRow("empty workspace after =")
        << QStringList{QStringLiteral("--workspace="), QStringLiteral("list")} << 2;
    QTest::addRow("extra argument") << QStringList{QStringLiteral("texts"), QStringLiteral("x")} << 2;
}

void TestCliTexts::usage() {
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    // A row with a --workspace of its own gives the option twice, and its unusable second value
    // must still be noticed.
    const CliRun run = m_cli->run(QStringList{QStringLiteral("--workspace"), m_dir->path()} + arguments);
    QCOMPARE(run.status, status);
    // Help that was asked for belongs on standard output. After wrong usage it goes to standard
    // error, so that a pipe does not take it for a result.
    QVERIFY((status == 0 ? run.out : run.err).contains(QLatin1String("usage: fabricator-cli")));
}

void TestCliTexts::commandHelpIsWhole_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("mentions"); // what the command's own help must explain
    const QStringList none;
    QTest::addRow("texts") << "texts" << none;
    QTest::addRow("list") << "list" << none;
    QTest::addRow("new") << "new" << QStringList{QStringLiteral("NAME")};
    QTest::addRow("show") << "show" << QStringList{QStringLiteral("NAME")};
    QTest::addRow("set") << "set"
                         << QStringList{QStringLiteral("Element"), QStringLiteral("Device_Type"),
                                        QStringLiteral("Eth_En_Gateway")};
    QTest::addRow("check") << "check"
                           << QStringList{QStringLiteral("NAME"), QStringLiteral("contiguous"),
                                          QStringLiteral("Status 1 when a rule fails")};
    QTest::addRow("image") << "image" << QStringList{QStringLiteral("checksum")};
    QTest::addRow("gsd") << "gsd"
                         << QStringList{QStringLiteral("FILE"), QStringLiteral("--force"),
                                        QStringLiteral("other modules"),
                                        QStringLiteral("status 3 when that check fails")};
    QTest::addRow("update") << "update"
                            << QStringList{QStringLiteral("PORT"), QStringLiteral("ADDRESS"), QStringLiteral("LIST"),
                                           QStringLiteral("--print"), QStringLiteral("150 s")};
    QTest::addRow("ping") << "ping" << QStringList{QStringLiteral("ADDRESS"), QStringLiteral("standard error")};
    QTest::addRow("check-version") << "check-version" << QStringList{QStringLiteral("--server URL")};
    QTest::addRow("plan") << "plan"
                          << QStringList{QStringLiteral("FILE.csv"), QStringLiteral("--gsd DIR"),
                                         QStringLiteral("empty cell"), QStringLiteral("row 2"),
                                         QStringLiteral("\"row N: text\"")};
}

void TestCliTexts::commandHelpIsWhole() {
    QFETCH(QString, command);
    QFETCH(QStringList, mentions);
    const CliRun run = m_cli->run({QStringLiteral("--workspace"), m_dir->path(), command, QStringLiteral("--help")});
    QCOMPARE(run.status, 0);
    const QString& help = run.out;
    // The first line must name the command itself, so the general help of the program would not
    // pass.
    QVERIFY2(help.startsWith(QStringLiteral("usage: fabricator-cli ") + command), qPrintable(help));
    for (const QString& mention : mentions)
        QVERIFY2(help.contains(mention), qPrintable(mention));
    // Every exit status, with what it means.
    for (const char* status : {"  0  done", "  1  refused", "  2  wrong usage", "  3  a file"})
        QVERIFY2(help.contains(QLatin1String(status)), status);
}

void TestCliTexts::usageErrorRepeatsTheWholeHelp() {
    const CliRun help =
        m_cli->run({QStringLiteral("--workspace"), m_dir->path(), QStringLiteral("update"), QStringLiteral("--help")});
    const CliRun wrong = m_cli->run({QStringLiteral("--workspace"), m_dir->path(), QStringLiteral("update")});
    QCOMPARE(wrong.status, 2);
    // The error text comes first and the help last, so the help is compared with the end. The size
    // check below makes sure that something stands before it.
    QVERIFY2(wrong.err.endsWith(help.out), qPrintable(wrong.err));
    QVERIFY(wrong.err.size() > help.out.size());
}

// A language file from someone else whose texts would clear the screen, ring the bell, set the
// terminal's title or turn the text around: wherever the command line prints them, those characters
// come out escaped, as in names; the lines of texts keep their CR LF.
void TestCliTexts::textsReachTheTerminalEscaped() {
    // 1B begins a terminal's escape sequences and 07 is the bell. E2 80 AE is U+202E, which makes
    // the text after it run from right to left, so txt.exe would be shown backwards.
    QVERIFY(TestFiles::write(m_dir->filePath(QStringLiteral("LANGUAGE/Evil.lng")),
                             "STR18 = Gone\x1b[2J\x07 \xE2\x80\xAEtxt.exe\r\n"
                             "STR1206 = %1\x1b]0;title\x07 end\r\n"));
    const QStringList evil{QStringLiteral("--workspace"), m_dir->path(), QStringLiteral("--language"),
                           QStringLiteral("Evil")};
    const CliRun refused = m_cli->run(evil + QStringList{QStringLiteral("show"), QStringLiteral("Missing")});
    QCOMPARE(refused.status, 1);
    // A control character becomes a backslash, x and two hex digits, and U+202E a backslash, u and
    // four. The printable rest of a sequence, such as [2J, stays as it is.
    QCOMPARE(refused.err, QStringLiteral("Missing: Gone\\x1b[2J\\x07 \\u202etxt.exe\n"));

    const CliRun dumped = m_cli->run(evil + QStringList{QStringLiteral("texts")});
    QCOMPARE(dumped.status, 0);
    QVERIFY(dumped.outBytes.contains("\r\nSTR18 = Gone\\x1b[2J\\x07 \\u202etxt.exe\r\n"));
    QVERIFY(dumped.outBytes.contains("\r\nSTR1206 = %1\\x1b]0;title\\x07 end\r\n"));
    for (const char control : {'\x1b', '\x07'})
        QVERIFY(!dumped.outBytes.contains(control));
    QVERIFY(!dumped.outBytes.contains("\xE2\x80\xAE"));

    // A warning that a text frames: a language that cannot be used, named in a text that is Evil's.
    const CliRun warned = m_cli->run({QStringLiteral("--workspace"), m_dir->path(), QStringLiteral("--language"),
                                      QStringLiteral("Gone\x1b[2J"), QStringLiteral("list")});
    QVERIFY(!warned.err.contains(QLatin1Char('\x1b')));
}

// The stream hands its bytes over in pieces that may cut a character: it is judged whole.
void TestCliTexts::charactersCutBetweenWritesAreShownWhole() {
    QBuffer target;
    QVERIFY(target.open(QIODevice::WriteOnly));
    {
        const std::unique_ptr<QIODevice> device = TerminalText::safeDevice(&target);
        // The cuts fall inside U+202E after two of its three bytes, inside U+0085 and the accented
        // letter after the first of two, and inside an emoji after two of four.
        for (const QByteArray& piece : {QByteArray("a\xE2\x80"), QByteArray("\xAE b\xC2"), QByteArray("\x85 c\xC3"),
                                        QByteArray("\xA9\x1b[0m\r\n\xF0\x9F"), QByteArray("\x98\x80\x7f\n")})
            device->write(piece);
    }
    // U+202E and the control character U+0085 are escaped although each came in two writes, while
    // the accented letter and the emoji pass unchanged. The CR is escaped even before a line feed,
    // and the line feed itself is kept.
    QCOMPARE(target.data(), QByteArray("a\\u202e b\\x85 c\xC3\xA9\\x1b[0m\\x0d\n\xF0\x9F\x98\x80\\x7f\n"));
    // With true the CR of a CR LF pair is kept, as the lines of texts need it. The CR before b and
    // the one at the end have no line feed after them and are escaped.
    QCOMPARE(TerminalText::safe("STR1 = a\r\n\rb\r", true), QByteArray("STR1 = a\r\n\\x0db\\x0d"));
}

QTEST_GUILESS_MAIN(TestCliTexts)
#include "tst_CliTexts.moc"
