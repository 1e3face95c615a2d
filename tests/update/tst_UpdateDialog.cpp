#include "TestFiles.h"
#include "TextMarks.h"
#include "UpdateDialogFixture.h"
#include "UpdaterProcess.h"
#include "update/DeviceMemory.h"
#include "windows/TFBootSer.h"
#include "windows/TFBootTCP.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

// The second step that both update dialogs share: the options, the update button, the updater's line
// and how its run ended. Each row takes one of the two dialogs through its own first step.
class tst_UpdateDialog : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void optionsStep_data() { addDialogRows(); }
    void optionsStep();
    void updateStartsTheUpdater_data();
    void updateStartsTheUpdater();
    void reopeningKeepsTheOptions_data() { addDialogRows(); }
    void reopeningKeepsTheOptions();
    void realUpdaterGetsTheLine_data() { addDialogRows(); }
    void realUpdaterGetsTheLine();
    void missingUpdaterShowsItsPath_data() { addDialogRows(); }
    void missingUpdaterShowsItsPath();
    void texts_data();
    void texts();
    void offersTheConfigurationsOwnDevice_data();
    void offersTheConfigurationsOwnDevice();

private:
    // What distinguishes the two dialogs' updaters.
    struct Path {
        QString updater;
        QStringList leading; // the arguments before the four options
        QString firmware;    // in MASTER
        QString image;       // below the configuration
        QList<const char*> firstStep;
        int title;
        // What each configuration remembers about its device: the element of Device.xml, the other
        // dialog's element, and what the dialog offers when nothing usable is remembered.
        const char* remembered;
        const char* otherRemembered;
        QString fallback;
    };
    static Path serialPath() {
        return {QStringLiteral("Ser_41830_Update"),
                {QStringLiteral("/dev/ttyS2")},
                QStringLiteral("sim41830.sim"),
                QStringLiteral("bin/"),
                {"L_Steps1", "L_Steps2", "L_Steps3", "L_Steps4", "L_Steps5", "CB_Com", "Btn_COM_List"},
                73,
                "serialport",
                "ipaddress",
                QStringLiteral("ttyS2")};
    }
    static Path ethernetPath() {
        return {QStringLiteral("TCP_41830_Update"),
                {QStringLiteral("127.0.0.1"), QStringLiteral("2007")},
                QStringLiteral("sim41830K.sim"),
                QStringLiteral("bin/bank.bin"),
                {"L_IP_Address", "E_IP1", "E_IP2", "E_IP3", "E_IP4", "Label2", "Label3", "Label4", "L_Ping", "Btn_Ping",
                 "LPing"},
                57,
                "ipaddress",
                "serialport",
                QStringLiteral("127.0.0.1")};
    }

    static void addDialogColumn() { QTest::addColumn<bool>("serial"); }
    static void addDialogRows() {
        addDialogColumn();
        QTest::addRow("serial") << true;
        QTest::addRow("ethernet") << false;
    }

    // Runs body with the fixture of the row's dialog and what distinguishes its updater.
    template <class Body>
    void onRowsDialog(Body body) {
        QFETCH(bool, serial);
        if (serial)
            body(m_serial, serialPath());
        else
            body(m_ethernet, ethernetPath());
    }

    // What the first step offers: the port chosen, or the address in the boxes.
    static QString offered(const UpdateDialogFixture<TFBootSer>& f) {
        return f.child<QComboBox>("CB_Com")->currentText();
    }
    static QString offered(const UpdateDialogFixture<TFBootTCP>& f) { return f.dialog->typedAddress(); }

    // Shows the dialog and leaves its first step as a user would.
    static void passFirstStep(UpdateDialogFixture<TFBootSer>& f) {
        f.dialog->show();
        f.click("Btn_Next");
    }
    static void passFirstStep(UpdateDialogFixture<TFBootTCP>& f) {
        f.dialog->show();
        f.click("Btn_Ping");
        f.click("Btn_Next");
    }

    UpdateDialogFixture<TFBootSer> m_serial;
    UpdateDialogFixture<TFBootTCP> m_ethernet;
};

void tst_UpdateDialog::init() {
    QVERIFY(m_serial.setUp(QStringLiteral("Plant 1")));
    m_serial.ports.ports = QStringList{QStringLiteral("ttyUSB0"), QStringLiteral("ttyS10"), QStringLiteral("ttyS2")};
    QVERIFY(m_ethernet.setUp(QStringLiteral("Plant 1")));
    m_ethernet.ws.Last_IP_Address = QStringLiteral("127.0.0.1");
    m_ethernet.echo->script = {FakeEchoClient::reply()};
}

void tst_UpdateDialog::cleanup() {
    m_serial.tearDown();
    m_ethernet.tearDown();
}

void tst_UpdateDialog::optionsStep() {
    onRowsDialog([](auto& f, const Path& path) {
        passFirstStep(f);
        QVERIFY(f.prompts.errors.isEmpty());
        QCOMPARE(f.template child<QLabel>("L_Options")->pos(), QPoint(16, 75));
        QCOMPARE(f.template child<QCheckBox>("CB_Firmware")->pos(), QPoint(36, 96));
        QCOMPARE(f.template child<QCheckBox>("CB_Read_Firm")->pos(), QPoint(56, 119));
        QCOMPARE(f.template child<QCheckBox>("CB_Conf")->pos(), QPoint(36, 142));
        QCOMPARE(f.template child<QCheckBox>("CB_Read_Conf")->pos(), QPoint(56, 165));
        QCOMPARE(f.template child<QPushButton>("Btn_Update")->geometry(), QRect(16, 6, 228, 28));
        for (const char* shown : {"L_Options", "CB_Firmware", "CB_Read_Firm", "CB_Conf", "CB_Read_Conf", "Btn_Update"})
            QVERIFY2(f.template child<QWidget>(shown)->isVisible(), shown);
        for (const char* box : {"CB_Firmware", "CB_Read_Firm", "CB_Conf", "CB_Read_Conf"})
            QVERIFY2(f.template child<QCheckBox>(box)->isChecked(), box);
        for (const char* hidden : path.firstStep + QList<const char*>{"Btn_Cancel", "Btn_Next"})
            QVERIFY2(!f.template child<QWidget>(hidden)->isVisible(), hidden);
    });
}

void tst_UpdateDialog::updateStartsTheUpdater_data() {
    addDialogColumn();
    QTest::addColumn<QStringList>("uncheck");
    QTest::addColumn<QString>("options");
    for (const bool serial : {true, false}) {
        const char* dialog = serial ? "serial" : "ethernet";
        QTest::addRow("%s, all four", dialog) << serial << QStringList() << QStringLiteral("FW FR PW PR");
        QTest::addRow("%s, only firmware", dialog)
            << serial
            << QStringList{QStringLiteral("CB_Read_Firm"), QStringLiteral("CB_Conf"), QStringLiteral("CB_Read_Conf")}
            << QStringLiteral("FW NO NO NO");
        QTest::addRow("%s, only configuration", dialog)
            << serial
            << QStringList{QStringLiteral("CB_Firmware"), QStringLiteral("CB_Read_Firm"),
                           QStringLiteral("CB_Read_Conf")}
            << QStringLiteral("NO NO PW NO");
        QTest::addRow("%s, firmware without read-back", dialog)
            << serial << QStringList{QStringLiteral("CB_Read_Firm")} << QStringLiteral("FW NO PW PR");
        QTest::addRow("%s, none", dialog) << serial
                                          << QStringList{QStringLiteral("CB_Firmware"), QStringLiteral("CB_Read_Firm"),
                                                         QStringLiteral("CB_Conf"), QStringLiteral("CB_Read_Conf")}
                                          << QStringLiteral("NO NO NO NO");
    }
}

void tst_UpdateDialog::updateStartsTheUpdater() {
    QFETCH(QStringList, uncheck);
    QFETCH(QString, options);
    onRowsDialog([&](auto& f, const Path& path) {
        passFirstStep(f);
        for (const QString& name : uncheck)
            f.tick(name);
        f.click("Btn_Update");
        f.click("Btn_Update"); // can be pressed again

        QCOMPARE(f.launcher.calls.size(), 2);
        const FakeLauncher::Call& call = f.launcher.calls.first();
        QCOMPARE(call.program, f.ws.App_Dir + QLatin1Char('/') + path.updater);
        QCOMPARE(call.tipo, 0);
        QCOMPARE(call.parameter.text, QStringLiteral("%1 %2 \"%3/%4\" \"%5/%6\"")
                                          .arg(path.leading.join(QLatin1Char(' ')), options, f.ws.Master_Dir,
                                               path.firmware, f.ws.Project_Dir, path.image));
        QCOMPARE(call.logFile, f.ws.updateLogFile());
        QVERIFY(f.dialog->isVisible());
        QCOMPARE(f.template child<QLabel>("L_Result")->text(), QStringLiteral("Finished, exit code 0"));
    });
}

void tst_UpdateDialog::reopeningKeepsTheOptions() {
    onRowsDialog([](auto& f, const Path&) {
        passFirstStep(f);
        f.tick(QStringLiteral("CB_Read_Firm"));
        f.tick(QStringLiteral("CB_Conf"));
        f.dialog->hide();
        f.dialog->show();
        QVERIFY(f.template child<QWidget>("Btn_Next")->isVisible());
        QVERIFY(!f.template child<QWidget>("Btn_Update")->isVisible());
        passFirstStep(f);
        QVERIFY(f.prompts.errors.isEmpty());
        QVERIFY(f.template child<QCheckBox>("CB_Firmware")->isChecked());
        QVERIFY(!f.template child<QCheckBox>("CB_Read_Firm")->isChecked());
        QVERIFY(!f.template child<QCheckBox>("CB_Conf")->isChecked());
        QVERIFY(f.template child<QCheckBox>("CB_Read_Conf")->isChecked());
        QVERIFY(f.template child<QLabel>("L_Result")->text().isEmpty());
    });
}

void tst_UpdateDialog::realUpdaterGetsTheLine() {
    onRowsDialog([](auto& f, const Path& path) {
        FakeUpdaterRun run{f.dir->filePath(QStringLiteral("record.txt"))};
        QVERIFY(!installFakeUpdater(f.ws.App_Dir, path.updater).isEmpty());
        run.arm(50, 4);
        f.useRealLauncher();
        passFirstStep(f);
        f.click("Btn_Update");

        QVERIFY(f.prompts.errors.isEmpty());
        const QString firmware = f.ws.Master_Dir + QLatin1Char('/') + path.firmware;
        const QString image = f.ws.Project_Dir + QLatin1Char('/') + path.image;
        const QStringList options{QStringLiteral("FW"), QStringLiteral("FR"), QStringLiteral("PW"),
                                  QStringLiteral("PR")};
        const QStringList arguments = path.leading + options + QStringList{firmware, image};
        QCOMPARE(run.arguments(), arguments);
        QCOMPARE(f.template child<QLabel>("L_Result")->text(), QStringLiteral("Finished, exit code 4"));

        // What the updater said is in the configuration's log, between the command line and the result.
        const QStringList log = QString::fromUtf8(TestFiles::read(f.ws.updateLogFile())).split(QLatin1Char('\n'));
        QCOMPARE(log.size(), 5);
        const QString line = QStringLiteral("%1/%2 %3 %4 \"%5\" \"%6\"")
                                 .arg(f.ws.App_Dir, path.updater, path.leading.join(QLatin1Char(' ')),
                                      options.join(QLatin1Char(' ')), firmware, image);
        QVERIFY2(log.at(0).startsWith(QStringLiteral("==== ")) && log.at(0).endsWith(QLatin1Char(' ') + line),
                 qPrintable(log.at(0)));
        const int argumentCount = int(path.leading.size()) + 6;
        const QStringList said{QStringLiteral("fake updater: %1 arguments").arg(argumentCount),
                               QStringLiteral("fake updater: exit code 4"),
                               QStringLiteral("==== Updater finished, exit code 4"), QString()};
        QCOMPARE(log.mid(1), said);
    });
}

void tst_UpdateDialog::missingUpdaterShowsItsPath() {
    onRowsDialog([](auto& f, const Path& path) {
        f.useRealLauncher();
        passFirstStep(f);
        f.click("Btn_Update");
        QCOMPARE(f.prompts.errors.size(), 1);
        QVERIFY2(f.prompts.errors.first().contains(f.ws.App_Dir + QLatin1Char('/') + path.updater),
                 qPrintable(f.prompts.errors.first()));
        // The system's own words ("execvp: ..."), framed in the language.
        QVERIFY2(
            f.prompts.errors.first().section(QLatin1Char('\n'), 1).startsWith(QStringLiteral("The system reports: ")),
            qPrintable(f.prompts.errors.first()));
        QVERIFY(f.dialog->isVisible());
        QVERIFY(f.template child<QLabel>("L_Result")->text().isEmpty());
    });
}

void tst_UpdateDialog::texts_data() {
    addDialogColumn();
    TextMarks::addColumns();
    // The shared step's captions and hints, numbered differently in each dialog.
    struct Row {
        const char* name;
        bool hint;
        int serial;
        int ethernet;
    };
    const Row rows[] = {
        {"L_SW_Desc", false, 74, 57},     {"L_Options", false, 81, 63}, {"CB_Firmware", false, 82, 64},
        {"CB_Read_Firm", false, 83, 65},  {"CB_Conf", false, 84, 66},   {"CB_Read_Conf", false, 85, 67},
        {"Btn_Cancel", false, 86, 61},    {"Btn_Next", false, 87, 62},  {"Btn_Update", false, 88, 68},
        {"Btn_Cancel", true, 334, 346},   {"Btn_Next", true, 335, 347}, {"CB_Firmware", true, 336, 348},
        {"CB_Read_Firm", true, 337, 349}, {"CB_Conf", true, 338, 350},  {"CB_Read_Conf", true, 339, 351},
        {"Btn_Update", true, 340, 352},
    };
    for (const bool serial : {true, false}) {
        for (const Row& row : rows) {
            QTest::addRow("%s, %s%s", serial ? "serial" : "ethernet", row.name, row.hint ? " hint" : "")
                << serial << QString::fromLatin1(row.name) << row.hint << (serial ? row.serial : row.ethernet);
        }
    }
    // Each first step's own controls.
    struct OwnRow {
        bool serial;
        const char* name;
        bool hint;
        int index;
    };
    const OwnRow ownRows[] = {
        {true, "L_Steps1", false, 75}, {true, "L_Steps5", false, 79}, {true, "Btn_COM_List", true, 80},
        {true, "CB_Com", true, 333},   {false, "L_Ping", false, 59},  {false, "Btn_Ping", false, 60},
        {false, "E_IP1", true, 341},   {false, "E_IP4", true, 344},   {false, "Btn_Ping", true, 345},
    };
    for (const OwnRow& row : ownRows) {
        QTest::addRow("%s, %s%s", row.serial ? "serial" : "ethernet", row.name, row.hint ? " hint" : "")
            << row.serial << QString::fromLatin1(row.name) << row.hint << row.index;
    }
}

void tst_UpdateDialog::texts() {
    // Texts of another language reach every control.
    onRowsDialog([](auto& f, const Path& path) { TextMarks::checkRow(f.ws, *f.dialog, path.title); });
}

void tst_UpdateDialog::offersTheConfigurationsOwnDevice_data() {
    addDialogColumn();
    QTest::addColumn<QString>("configuration");
    QTest::addColumn<QString>("ownValue"); // empty: the dialog's fallback
    const QString serialOwn = QStringLiteral("ttyS10");
    const QString ethernetOwn = QStringLiteral("10.0.0.1");
    for (const bool serial : {true, false}) {
        const char* dialog = serial ? "serial" : "ethernet";
        QTest::addRow("%s, its own", dialog)
            << serial << QStringLiteral("Line A") << (serial ? serialOwn : ethernetOwn);
        QTest::addRow("%s, another one's own", dialog)
            << serial << QStringLiteral("Line B") << (serial ? QStringLiteral("ttyUSB0") : QStringLiteral("10.0.0.2"));
        QTest::addRow("%s, none yet", dialog) << serial << QStringLiteral("Line C") << QString();
        QTest::addRow("%s, damaged", dialog) << serial << QStringLiteral("Line D") << QString();
        QTest::addRow("%s, only the other dialog's", dialog) << serial << QStringLiteral("Line E") << QString();
        QTest::addRow("%s, not usable here", dialog) << serial << QStringLiteral("Line F") << QString();
    }
}

void tst_UpdateDialog::offersTheConfigurationsOwnDevice() {
    QFETCH(QString, configuration);
    QFETCH(QString, ownValue);
    onRowsDialog([&](auto& f, const Path& path) {
        const auto device = [&](const char* element, const char* value, const char* end = nullptr) {
            return QByteArray("<device><") + element + ">" + value + "</" + element + ">" + (end ? end : "</device>");
        };
        const bool serial = path.remembered == QByteArray("serialport");
        QVERIFY(f.openConfiguration(QStringLiteral("Line C")));
        QVERIFY(
            f.openConfiguration(QStringLiteral("Line D"), device(path.remembered, serial ? "ttyS10" : "10.0.0.1", "")));
        QVERIFY(f.openConfiguration(QStringLiteral("Line E"),
                                    device(path.otherRemembered, serial ? "10.0.0.1" : "ttyS10")));
        QVERIFY(
            f.openConfiguration(QStringLiteral("Line F"), device(path.remembered, serial ? "ttyACM5" : "300.0.0.1")));
        QVERIFY(
            f.openConfiguration(QStringLiteral("Line B"), device(path.remembered, serial ? "ttyUSB0" : "10.0.0.2")));
        QVERIFY(f.openConfiguration(QStringLiteral("Line A"), device(path.remembered, serial ? "ttyS10" : "10.0.0.1")));
        f.dialog->show();
        f.dialog->hide();

        QVERIFY(f.openConfiguration(configuration));
        f.dialog->show();
        QCOMPARE(offered(f), ownValue.isEmpty() ? path.fallback : ownValue);
        QVERIFY(f.prompts.errors.isEmpty());
    });
}

QTEST_MAIN(tst_UpdateDialog)
#include "tst_UpdateDialog.moc"
