/*
 * Checks which command lines get a printed answer instead of the window, and what the help text
 * and the manual page contain. Both texts are compared with the table from configuratorOptions(),
 * so an option added there has to appear in both or be marked hidden. The manual page is also
 * checked line by line against the rules of roff, and the help against the directory it is given.
 */
#include "base/Product.h"
#include "shell/ConfiguratorCommandLine.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Splits at single blanks and drops empty parts, so an argument that itself holds a blank cannot
// be written this way.
QStringList words(const char* text) {
    return QString::fromUtf8(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

} // namespace

class tst_ConfiguratorCommandLine : public QObject {
    Q_OBJECT
private slots:
    void answers_data();
    void answers();
    void helpAndPageShowEveryOptionButTheHiddenOnes();
    void manualPageHasOnlyTheRequestsItMeans();
    void helpNamesTheWorkspaceItUses();
};

// An empty answer means that the window opens. The rows fix that an option counts only when
// spelled in full, and that the first of several decides.
void tst_ConfiguratorCommandLine::answers_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("answer"); // "version", "help", "page" or empty: the window opens
    QTest::addRow("nothing") << QStringList{} << QString();
    QTest::addRow("Qt's options") << words("-style fusion -reverse") << QString();
    QTest::addRow("version") << words("--version") << "version";
    // "offscreen" belongs to Qt's option and must be passed over without ending the search for an
    // option of the program's own.
    QTest::addRow("version after Qt's option") << words("-platform offscreen --version") << "version";
    QTest::addRow("help") << words("--help") << "help";
    QTest::addRow("the first one counts") << words("--help --version") << "help";
    QTest::addRow("manual page") << words("--help-man") << "page";
    // This row and the next two show near misses. None of them is an error: they are left alone
    // and the window opens.
    QTest::addRow("no prefix of an option") << words("--vers") << QString();
    QTest::addRow("no option with a value") << words("--version=1") << QString();
    QTest::addRow("single dash") << words("-version") << QString();
}

void tst_ConfiguratorCommandLine::answers() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, answer);
    const QString programDir = QCoreApplication::applicationDirPath();
    const std::optional<QString> given = configuratorAnswer(arguments, programDir);
    // The two functions have to agree: configuratorAnswers() says whether there is an answer,
    // configuratorAnswer() gives it.
    QCOMPARE(configuratorAnswers(arguments), !answer.isEmpty());
    if (answer.isEmpty()) {
        QVERIFY(!given);
        return;
    }
    // Must stand before the comparisons, which read the optional's value.
    QVERIFY(given);
    if (answer == QLatin1String("version"))
        QCOMPARE(*given, Product::Version + QLatin1Char('\n'));
    else if (answer == QLatin1String("help"))
        QCOMPARE(*given, configuratorHelp(programDir));
    else
        QCOMPARE(*given, configuratorManualPage());
}

void tst_ConfiguratorCommandLine::helpAndPageShowEveryOptionButTheHiddenOnes() {
    const QString help = configuratorHelp(QCoreApplication::applicationDirPath());
    const QString page = configuratorManualPage();
    QVERIFY(help.startsWith(QLatin1String("usage: fabricator\n       fabricator --version | --help\n")));
    for (const ConfiguratorOption& option : configuratorOptions()) {
        const QString name = QLatin1String(option.name);
        // In roff source the dashes of an option are escaped, so "--version" is looked for as
        // "\-\-version", in bold and on the line after a .TP request.
        const QString inPage =
            QStringLiteral(".TP\n\\fB%1\\fR\n").arg(QString(name).replace(QLatin1String("-"), QLatin1String("\\-")));
        // The blank after the name keeps a longer one from matching: "--help-man" does not make
        // "--help" count as shown. The comparison works both ways, so a hidden option must be
        // absent.
        QCOMPARE(help.contains(name + QLatin1Char(' ')), !option.hidden);
        QCOMPARE(page.contains(inPage), !option.hidden);
        if (!option.hidden)
            QVERIFY2(help.contains(QLatin1String(option.description)), option.name);
    }
    QVERIFY(page.contains(QStringLiteral(".TH FABRICATOR 1 \"%1\" \"Fabricator %2\" \"User Commands\"\n")
                              .arg(Product::ReleaseDate, Product::Version)));
}

// A line that begins with a dot is a request to roff: text must never begin one by chance, and a dash
// of an option stays a dash that can be copied (the date's hyphens are hyphens).
void tst_ConfiguratorCommandLine::manualPageHasOnlyTheRequestsItMeans() {
    // The first entry is roff's comment request. A page that uses a further request needs it added
    // here.
    const QStringList requests = words(".\\\" .TH .SH .TP .PP .nf .fi .BR");
    const QStringList lines = configuratorManualPage().split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        // roff takes an apostrophe at the start of a line for a request as well, so both
        // characters are checked.
        if (line.startsWith(QLatin1Char('.')) || line.startsWith(QLatin1Char('\'')))
            QVERIFY2(requests.contains(line.section(QLatin1Char(' '), 0, 0)), qPrintable(line));
        // Finds a dash at the start of a line or after anything but a backslash. The release date
        // is taken out first because its hyphens are meant, and comment lines are exempt.
        QVERIFY2(
            !QString(line).remove(Product::ReleaseDate).contains(QRegularExpression(QStringLiteral("(^|[^\\\\])-"))) ||
                line.startsWith(QLatin1String(".\\\"")),
            qPrintable(line));
    }
}

// The help names the workspace that the program uses where it runs: a portable one's is its own
// directory; the manual page, for an installed program, the per-user one.
void tst_ConfiguratorCommandLine::helpNamesTheWorkspaceItUses() {
    const QTemporaryDir portable;
    // The directory is passed in, so the test can name one of its own and look for exactly that
    // path under "files:".
    const QString help = configuratorHelp(portable.path());
    QVERIFY2(help.contains(QStringLiteral("\nfiles:\n  %1\n").arg(QDir::toNativeSeparators(portable.path()))),
             qPrintable(help));
    // Each entry must fill a line of its own, indented by four blanks, and use the system's
    // separators.
    for (const QString& held :
         {QStringLiteral("MASTER/sim41830.sim, MASTER/sim41830K.sim"), QStringLiteral("LANGUAGE/"),
          QStringLiteral("PROJECTS/.lock"), QStringLiteral("Fabricator.xml")})
        QVERIFY2(help.contains(QStringLiteral("\n    ") + QDir::toNativeSeparators(held) + QLatin1Char('\n')),
                 qPrintable(held));
    QVERIFY(help.contains(QLatin1String("TCP_41830_Update")));
    // The page takes no directory, so its paths are fixed and do not depend on where it is
    // produced.
    const QString page = configuratorManualPage();
    QVERIFY(page.contains(QLatin1String(".SH FILES\n.TP\n\\fI~/.local/share/Fabricator\\fR\n")));
    QVERIFY(page.contains(QLatin1String("\\fI~/.local/share/Fabricator/PROJECTS/.lock\\fR")));
}

// These tests need no window, so the variant without a GUI is enough. It still creates the
// application object that applicationDirPath() asks for.
QTEST_GUILESS_MAIN(tst_ConfiguratorCommandLine)
#include "tst_ConfiguratorCommandLine.moc"
