/*
 * Checks the functions that prepare an updater run: building the parameter line for the serial and
 * the Ethernet updater, naming the program and the port, accepting port names, sorting them and
 * parsing the option list. A slot ending in _data fills the rows, and the slot of the same name
 * without the ending fetches one row and compares. The parameter line has two forms, a text with
 * quoted paths and a list of arguments without those quotes, which separate tests cover. Nothing
 * here starts a program or opens a port.
 */
#include "update/UpdateCommand.h"
#include "workspace/NaturalOrder.h"

#include <QTest>

// Lets QTest store UpdateOptions in a data column and QFETCH read it back.
Q_DECLARE_METATYPE(UpdateOptions)

class tst_UpdaterLines : public QObject {
    Q_OBJECT
private slots:
    void serialLine_data();
    void serialLine();
    void ethernetLine_data();
    void ethernetLine();
    void argumentsAreTheTokensWithoutQuotes();
    void programPaths();
    void serialPortNames_data();
    void serialPortNames();
    void naturalOrder_data();
    void naturalOrder();
    void optionList_data();
    void optionList();
};

namespace {
// The four flags stand in the order of the tokens FW, FR, PW, PR: firmware, readFirmware, conf,
// readConf.
const UpdateOptions All{true, true, true, true};
const UpdateOptions None{false, false, false, false};

QStringList words(const char* text) {
    return QString::fromLatin1(text).split(QLatin1Char(' '));
}
} // namespace

void tst_UpdaterLines::serialLine_data() {
    QTest::addColumn<QString>("port");
    QTest::addColumn<UpdateOptions>("options");
    QTest::addColumn<QString>("masterDir");
    QTest::addColumn<QString>("projectDir");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<QString>("line");

    const QString winMaster = QStringLiteral("C:/Tools/MASTER");
    const QString winProject = QStringLiteral("C:/Tools/PROJECTS/Plant1");
    // The separator is passed in, so the Windows form of the line is checked on other systems too.
    // The input directories have forward slashes, which the function must turn into backslashes.
    const QChar back(QLatin1Char('\\'));
    QTest::addRow("worked example, all options")
        << QStringLiteral("\\\\.\\COM3") << All << winMaster << winProject << back
        << QStringLiteral(R"(\\.\COM3 FW FR PW PR "C:\Tools\MASTER\sim41830.sim" "C:\Tools\PROJECTS\Plant1\bin\")");
    // A flag that is off becomes NO and is not left out, so the tokens after it keep their places:
    // with just conf set the four are NO NO PW NO.
    QTest::addRow("only configuration")
        << QStringLiteral("\\\\.\\COM3") << UpdateOptions{false, false, true, false} << winMaster << winProject << back
        << QStringLiteral(R"(\\.\COM3 NO NO PW NO "C:\Tools\MASTER\sim41830.sim" "C:\Tools\PROJECTS\Plant1\bin\")");
    QTest::addRow("none")
        << QStringLiteral("\\\\.\\COM12") << None << winMaster << winProject << back
        << QStringLiteral(R"(\\.\COM12 NO NO NO NO "C:\Tools\MASTER\sim41830.sim" "C:\Tools\PROJECTS\Plant1\bin\")");
    QTest::addRow("read-backs only")
        << QStringLiteral("\\\\.\\COM1") << UpdateOptions{false, true, false, true} << winMaster << winProject << back
        << QStringLiteral(R"(\\.\COM1 NO FR NO PR "C:\Tools\MASTER\sim41830.sim" "C:\Tools\PROJECTS\Plant1\bin\")");
    // The blanks stay inside the quotes, so /opt/fab x/MASTER/sim41830.sim remains one token of
    // the text. The last path ends with a separator, since the serial updater is given the bin
    // directory and not a file.
    QTest::addRow("device path, blank in a directory")
        << QStringLiteral("/dev/ttyUSB0") << UpdateOptions{true, false, true, false}
        << QStringLiteral("/opt/fab x/MASTER") << QStringLiteral("/opt/fab x/PROJECTS/Plant 1")
        << QChar(QLatin1Char('/'))
        << QStringLiteral(
               R"(/dev/ttyUSB0 FW NO PW NO "/opt/fab x/MASTER/sim41830.sim" "/opt/fab x/PROJECTS/Plant 1/bin/")");
}

void tst_UpdaterLines::serialLine() {
    QFETCH(QString, port);
    QFETCH(UpdateOptions, options);
    QFETCH(QString, masterDir);
    QFETCH(QString, projectDir);
    QFETCH(QChar, separator);
    QFETCH(QString, line);
    QCOMPARE(serialUpdaterLine(port, options, masterDir, projectDir, separator).text, line);
}

void tst_UpdaterLines::ethernetLine_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<UpdateOptions>("options");
    QTest::addColumn<QString>("masterDir");
    QTest::addColumn<QString>("projectDir");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<QString>("line");

    const QString winMaster = QStringLiteral("C:/Tools/MASTER");
    const QString winProject = QStringLiteral("C:/Tools/PROJECTS/Plant1");
    const QChar back(QLatin1Char('\\'));
    // Compared with the serial line, 2007 follows the address, the first path names sim41830K.sim,
    // and the last one names bank.bin itself instead of its directory.
    QTest::addRow("worked example, all options")
        << QStringLiteral("192.168.0.5") << All << winMaster << winProject << back
        << QStringLiteral(
               R"(192.168.0.5 2007 FW FR PW PR "C:\Tools\MASTER\sim41830K.sim" "C:\Tools\PROJECTS\Plant1\bin\bank.bin")");
    QTest::addRow("only firmware")
        << QStringLiteral("10.0.0.1") << UpdateOptions{true, false, false, false} << winMaster << winProject << back
        << QStringLiteral(
               R"(10.0.0.1 2007 FW NO NO NO "C:\Tools\MASTER\sim41830K.sim" "C:\Tools\PROJECTS\Plant1\bin\bank.bin")");
    QTest::addRow("none")
        << QStringLiteral("10.0.0.1") << None << winMaster << winProject << back
        << QStringLiteral(
               R"(10.0.0.1 2007 NO NO NO NO "C:\Tools\MASTER\sim41830K.sim" "C:\Tools\PROJECTS\Plant1\bin\bank.bin")");
    QTest::addRow("configuration with read-back")
        << QStringLiteral("127.0.0.1") << UpdateOptions{false, false, true, true} << QStringLiteral("/srv/fab/MASTER")
        << QStringLiteral("/srv/fab/PROJECTS/Line 4") << QChar(QLatin1Char('/'))
        << QStringLiteral(
               R"(127.0.0.1 2007 NO NO PW PR "/srv/fab/MASTER/sim41830K.sim" "/srv/fab/PROJECTS/Line 4/bin/bank.bin")");
}

void tst_UpdaterLines::ethernetLine() {
    QFETCH(QString, address);
    QFETCH(UpdateOptions, options);
    QFETCH(QString, masterDir);
    QFETCH(QString, projectDir);
    QFETCH(QChar, separator);
    QFETCH(QString, line);
    QCOMPARE(ethernetUpdaterLine(address, options, masterDir, projectDir, separator).text, line);
}

void tst_UpdaterLines::argumentsAreTheTokensWithoutQuotes() {
    // The quotes in the project name P "q" belong to the name and stay; the ones that the text
    // form puts around a path are absent here.
    const ParameterLine serial =
        serialUpdaterLine(QStringLiteral("/dev/ttyS0"), UpdateOptions{true, false, false, true},
                          QStringLiteral("/a b/MASTER"), QStringLiteral("/a b/PROJECTS/P \"q\""), QLatin1Char('/'));
    QCOMPARE(serial.arguments,
             QStringList({QStringLiteral("/dev/ttyS0"), QStringLiteral("FW"), QStringLiteral("NO"),
                          QStringLiteral("NO"), QStringLiteral("PR"), QStringLiteral("/a b/MASTER/sim41830.sim"),
                          QStringLiteral("/a b/PROJECTS/P \"q\"/bin/")}));

    const ParameterLine ethernet = ethernetUpdaterLine(QStringLiteral("127.0.0.1"), All, QStringLiteral("/m"),
                                                       QStringLiteral("/p/X"), QLatin1Char('/'));
    QCOMPARE(ethernet.arguments,
             QStringList({QStringLiteral("127.0.0.1"), QStringLiteral("2007"), QStringLiteral("FW"),
                          QStringLiteral("FR"), QStringLiteral("PW"), QStringLiteral("PR"),
                          QStringLiteral("/m/sim41830K.sim"), QStringLiteral("/p/X/bin/bank.bin")}));
}

void tst_UpdaterLines::programPaths() {
#ifdef Q_OS_WIN
    QCOMPARE(updaterProgramPath(QStringLiteral("C:/Tools"), UpdaterFiles::SerialUpdater, QLatin1Char('\\')),
             QStringLiteral(R"(C:\Tools\Ser_41830_Update.exe)"));
    QCOMPARE(serialPortArgument(QStringLiteral("COM3")), QStringLiteral(R"(\\.\COM3)"));
#else
    // No separator is given here, so the default has to suit the system the test runs on.
    QCOMPARE(updaterProgramPath(QStringLiteral("/opt/fab"), UpdaterFiles::SerialUpdater),
             QStringLiteral("/opt/fab/Ser_41830_Update"));
    QCOMPARE(updaterProgramPath(QStringLiteral("/opt/fab"), UpdaterFiles::EthernetUpdater),
             QStringLiteral("/opt/fab/TCP_41830_Update"));
    QCOMPARE(serialPortArgument(QStringLiteral("ttyUSB0")), QStringLiteral("/dev/ttyUSB0"));
#endif
}

void tst_UpdaterLines::serialPortNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("accepted");
#ifdef Q_OS_WIN
    QTest::addRow("COM3") << QStringLiteral("COM3") << true;
    QTest::addRow("COM256") << QStringLiteral("COM256") << true;
    QTest::addRow("COM0") << QStringLiteral("COM0") << false;
    // The port is the first token of the text line and has no quotes there, so COM3 FW would pass
    // for a port followed by an option.
    QTest::addRow("blank") << QStringLiteral("COM3 FW") << false;
#else
    QTest::addRow("ttyS0") << QStringLiteral("ttyS0") << true;
    QTest::addRow("ttyUSB0") << QStringLiteral("ttyUSB0") << true;
    QTest::addRow("cu.usbserial-1410") << QStringLiteral("cu.usbserial-1410") << true;
    // The port argument is /dev/ followed by the name, so this one would become /dev/../etc/passwd
    // and name a file outside /dev.
    QTest::addRow("path") << QStringLiteral("../etc/passwd") << false;
    QTest::addRow("slash") << QStringLiteral("ttyS0/x") << false;
    // A dot is refused at the start but allowed further on, as in cu.usbserial-1410.
    QTest::addRow("dot first") << QStringLiteral(".hidden") << false;
    QTest::addRow("blank") << QStringLiteral("ttyS0 FW") << false;
#endif
    QTest::addRow("empty") << QString() << false;
}

void tst_UpdaterLines::serialPortNames() {
    QFETCH(QString, name);
    QFETCH(bool, accepted);
    QCOMPARE(isSerialPortName(name), accepted);
}

void tst_UpdaterLines::naturalOrder_data() {
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("sorted");
    // Digits compare as a number: 3 comes before 12, although the character 1 sorts before 3.
    QTest::addRow("COM numbers") << words("COM12 COM3 COM1") << words("COM1 COM3 COM12");
    QTest::addRow("tty kinds") << words("ttyUSB0 ttyS10 ttyACM0 ttyS2 ttyS0")
                               << words("ttyACM0 ttyS0 ttyS2 ttyS10 ttyUSB0");
    // Here 010 counts as 10 and so follows 9; compared by characters it would come first.
    QTest::addRow("leading zeros") << words("ttyS010 ttyS9") << words("ttyS9 ttyS010");
    QTest::addRow("prefix first") << words("ttyUSB tty") << words("tty ttyUSB");
}

void tst_UpdaterLines::naturalOrder() {
    QFETCH(QStringList, names);
    QFETCH(QStringList, sorted);
    std::sort(names.begin(), names.end(), naturalLess);
    QCOMPARE(names, sorted);
}

void tst_UpdaterLines::optionList_data() {
    QTest::addColumn<QString>("list");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<UpdateOptions>("options");
    // An empty list is a valid choice of nothing, while an empty entry, as after the comma in the
    // last row, makes the list invalid.
    QTest::addRow("empty selects none") << QString() << true << None;
    QTest::addRow("all") << QStringLiteral("FW,FR,PW,PR") << true << All;
    QTest::addRow("any order") << QStringLiteral("PR,FW") << true << UpdateOptions{true, false, false, true};
    QTest::addRow("lower case") << QStringLiteral("fw") << false << None;
    QTest::addRow("blank") << QStringLiteral("FW, PW") << false << None;
    // One unknown entry refuses the whole list; the FW before it is not kept.
    QTest::addRow("unknown") << QStringLiteral("FW,XX") << false << None;
    QTest::addRow("trailing comma") << QStringLiteral("FW,") << false << None;
}

void tst_UpdaterLines::optionList() {
    QFETCH(QString, list);
    QFETCH(bool, valid);
    QFETCH(UpdateOptions, options);
    const std::optional<UpdateOptions> parsed = parseUpdateOptions(list);
    QCOMPARE(parsed.has_value(), valid);
    // A refused list yields an empty optional, which must not be dereferenced; the options column
    // of those rows is a filler.
    if (valid) {
        QCOMPARE(parsed->firmware, options.firmware);
        QCOMPARE(parsed->readFirmware, options.readFirmware);
        QCOMPARE(parsed->conf, options.conf);
        QCOMPARE(parsed->readConf, options.readConf);
    }
}

// The functions need neither an event loop nor an application object, so none is created.
QTEST_APPLESS_MAIN(tst_UpdaterLines)
#include "tst_UpdaterLines.moc"
