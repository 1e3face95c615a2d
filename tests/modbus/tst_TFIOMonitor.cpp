/*
 * Runs the I/O monitor window against a real Modbus TCP server on the local host, while the time
 * between polls comes from a fake clock. The client still records each request in sent but relays
 * it to the server, so answers arrive through sockets and the event loop and must be awaited.
 * Polling sends its first request at once; each later one needs the clock moved by the interval,
 * which nextPoll() does. Writing reads the old value, asks the user and only then writes. The
 * server and the window are made anew for every test, the server being the last to go.
 */
#include "DialogFixture.h"
#include "TestModbusServer.h"
#include "lang/TextIndex.h"
#include "modbus/ModbusTexts.h"
#include "seams/Prompts.h"
#include "windows/TFIOMonitor.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTcpServer>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <ctime>

namespace {

// The processor time this thread has used, in milliseconds.
qint64 threadWorkMs() {
    // CPU time and not wall time: time in which the thread sleeps or is displaced by other
    // processes does not count. Both parts are cut to whole milliseconds, so 2 s and 7,999,999 ns
    // give 2007, and a difference of two readings may be off by just under 1 ms.
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

} // namespace

// The I/O monitor against a real Modbus TCP server in the test's process, its polls on the fake clock.
class TestTFIOMonitor : public QObject {
    Q_OBJECT

    DialogFixture<TFIOMonitor> m_f;
    // Made after the fixture is prepared and released after it is torn down, so that the window
    // never outlives the server it polls.
    std::unique_ptr<TestModbusServer> m_server;

    // The fixture owns the window; the pointer is good from m_f.start() in init until tearDown in
    // cleanup.
    TFIOMonitor* dialog() const { return m_f.dialog.get(); }
    template <class T>
    T* child(const char* name) const {
        return m_f.child<T>(name);
    }
    // Fetched from the view at each call, so the helpers below read whatever model the view has at
    // that moment. Column 0 holds the address, column 1 the value as it is shown.
    QAbstractItemModel* table() const { return child<QTableView>("Grid_Values")->model(); }
    QString cell(int row, int column) const { return table()->index(row, column).data().toString(); }
    // A mark is a background on the value cell; an unmarked cell returns no background at all, not
    // a white one.
    bool marked(int row) const { return table()->index(row, 1).data(Qt::BackgroundRole).isValid(); }
    // Counts requests since the last start, not over the life of the window:
    // stopAndCloseEndThePolls starts twice and finds the count of answers at 1 again.
    int polls() const { return dialog()->registerMonitor().counts().requests; }

    // Moves the clock to the next poll's turn (the interval polled at) and waits for its outcome.
    void nextPoll(int intervalMs = 100) {
        // The poll before must have ended, otherwise no timer is waiting and moving the clock
        // sends nothing. The spy is set up before the clock moves so that no outcome can slip past
        // it.
        QSignalSpy polled(&dialog()->registerMonitor(), &RegisterMonitor::polled);
        const int before = polls();
        m_f.clock.advance(intervalMs);
        // The request goes out within advance(), so the count is checked at once; the outcome has
        // to come back over the socket and is waited for.
        QCOMPARE(polls(), before + 1);
        QTRY_COMPARE(polled.count(), 1);
    }

    // Whether a write of the given value was asked of the gateway.
    bool writeSent() const {
        // A write is preceded by a read of the old value, so requests as such prove nothing; only
        // one of kind Write tells that the gateway was asked to change something.
        return std::any_of(m_f.modbus.sent.cbegin(), m_f.modbus.sent.cend(), [](const FakeModbusClient::Sent& sent) {
            return sent.request.kind == ModbusRequest::Kind::Write;
        });
    }

    // Chooses the function (its entry: 0 coils, 1 discrete inputs, 2 holding, 3 input registers) and
    // the block, and starts.
    void startPolling(int function, int start, int count, int intervalMs = 100) {
        child<QComboBox>("CB_Function")->setCurrentIndex(function);
        child<QLineEdit>("E_Start")->setText(QString::number(start));
        child<QLineEdit>("E_Count")->setText(QString::number(count));
        child<QLineEdit>("E_Interval")->setText(QString::number(intervalMs));
        // The first poll goes out on this click without the clock moving. Its outcome is still
        // under way when the helper returns, so callers wait for it themselves.
        QTest::mouseClick(child<QPushButton>("Btn_Start"), Qt::LeftButton);
    }

    void write(const QString& address, const QString& value) {
        child<QLineEdit>("E_Write_Address")->setText(address);
        child<QLineEdit>("E_Write_Value")->setText(value);
        // Returns before the write is done: the old value is read first, then comes the question,
        // then the write. Answers in m_f.prompts must therefore be set before the call.
        QTest::mouseClick(child<QPushButton>("Btn_Write"), Qt::LeftButton);
    }

    ModbusTarget serverTarget(quint16 port) const {
        // The unit keeps its default, which shows as 1 in the window. The 1000 ms time-out is the
        // figure failuresAreCountedAndTold passes on when it builds the expected line.
        ModbusTarget target;
        target.host = QStringLiteral("127.0.0.1");
        target.port = port;
        target.timeoutMs = 1000;
        return target;
    }

private slots:
    // Runs once, before the first test. The Modbus module is loaded from this directory at run
    // time, so the path has to be known before a request is relayed to the real client.
    void initTestCase() { QCoreApplication::addLibraryPath(QStringLiteral(FABRICATOR_MODBUS_MODULE_DIR)); }

    void init() {
        QVERIFY(m_f.prepare());
        // Switched before the window exists, so that even its first request goes to the server.
        m_f.modbus.relayToReal();
        m_server = std::make_unique<TestModbusServer>();
        QVERIFY(m_server->isListening());
        m_f.start();
        // The server's port is known only once it listens, hence the gateway is set here and not
        // when the window is made.
        dialog()->setGateway(serverTarget(m_server->port()));
        dialog()->show();
    }

    void cleanup() {
        // The window goes first, with any poll under way; only then is the server it talks to
        // released.
        m_f.tearDown();
        m_server.reset();
    }

    void showsTheServersValues_data() {
        QTest::addColumn<int>("function");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("count");
        // The blocks have the largest size allowed, 125 registers or 2000 bits. Two of them do not
        // start at 0, so that a row number taken for an address would be noticed.
        QTest::addRow("125 holding registers") << 2 << 0 << 125;
        QTest::addRow("125 input registers from 100") << 3 << 100 << 125;
        QTest::addRow("2000 coils") << 0 << 0 << 2000;
        QTest::addRow("2000 discrete inputs from 50") << 1 << 50 << 2000;
    }

    void showsTheServersValues() {
        QFETCH(int, function);
        QFETCH(int, start);
        QFETCH(int, count);
        // The order matches the entries of CB_Function, since the function number is used as the
        // index here; the first two entries are the ones that deliver bits.
        const QModbusDataUnit::RegisterType types[] = {QModbusDataUnit::Coils, QModbusDataUnit::DiscreteInputs,
                                                       QModbusDataUnit::HoldingRegisters,
                                                       QModbusDataUnit::InputRegisters};
        const bool bits = function < 2;
        // Neighbouring registers differ by 31 and every third bit is set, so a block shifted by
        // one address fails. The largest register address is 224, which gives 224 * 31 + 7 = 6951
        // and stays within 16 bits.
        for (int address = start; address < start + count; ++address)
            m_server->set(types[function], address, bits ? quint16(address % 3 == 0) : quint16(address * 31 + 7));
        startPolling(function, start, count);
        QTRY_VERIFY(dialog()->registerMonitor().counts().answers >= 1);
        QCOMPARE(table()->rowCount(), count);
        for (int row = 0; row < count; ++row) {
            // For the input registers from 100, row 0 must show address 100 and the value 100 * 31
            // + 7 = 3107.
            const int address = start + row;
            QCOMPARE(cell(row, 0), QString::number(address));
            QCOMPARE(cell(row, 1), QString::number(bits ? int(address % 3 == 0) : address * 31 + 7));
        }
    }

    void changedValuesAreMarked() {
        startPolling(2, 0, 10);
        // The first poll has nothing before it to compare with, so no row may be marked, although
        // all the values are new to the table.
        QTRY_VERIFY(dialog()->registerMonitor().counts().answers >= 1);
        for (int row = 0; row < 10; ++row)
            QVERIFY(!marked(row));
        // No poll can come between setting the value and nextPoll(), because polls move with the
        // fake clock alone. The change therefore falls exactly between the first and the second
        // answer.
        m_server->set(QModbusDataUnit::HoldingRegisters, 4, 444);
        nextPoll();
        QCOMPARE(dialog()->registerMonitor().counts().answers, 2);
        QCOMPARE(cell(4, 1), QStringLiteral("444"));
        QVERIFY(marked(4));
        // The rows on either side guard against a mark that is off by one or covers the whole
        // block.
        QVERIFY(!marked(3));
        QVERIFY(!marked(5));
        // Unchanged at the next poll: no longer marked.
        nextPoll();
        QCOMPARE(dialog()->registerMonitor().counts().answers, 3);
        QVERIFY(!marked(4));
    }

    void valuesInEachFormat() {
        // One bit pattern that reads differently in all four formats: 65533 unsigned, 0xFFFD in
        // hexadecimal and 65533 - 65536 = -3 signed, with the binary digits in groups of four.
        m_server->set(QModbusDataUnit::HoldingRegisters, 0, 0xFFFD);
        startPolling(2, 0, 1);
        QTRY_COMPARE(cell(0, 1), QStringLiteral("65533"));
        auto* format = child<QComboBox>("CB_Format");
        const QStringList shown = {QStringLiteral("65533"), QStringLiteral("0xFFFD"), QStringLiteral("-3"),
                                   QStringLiteral("1111 1111 1111 1101")};
        // The list follows the entries of CB_Format. The clock stands still in this loop, so the
        // cell has to be shown anew from the value already read, without another poll.
        for (int i = 0; i < shown.size(); ++i) {
            format->setCurrentIndex(i);
            QCOMPARE(cell(0, 1), shown.at(i));
        }
    }

    void settingsOutOfRangeAreRefused_data() {
        QTest::addColumn<int>("function");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("interval");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<int>("refusal");
        // Each row breaks one rule and leaves the other settings valid, so the refusal can be put
        // down to that one value. Start 65535 and count 2 are both allowed on their own, but the
        // second register would be address 65536.
        QTest::addRow("start 65536") << 2 << "65536"
                                     << "1"
                                     << "100"
                                     << "1" << TextIndex::ModbusAddressRange;
        QTest::addRow("126 registers") << 3 << "0"
                                       << "126"
                                       << "100"
                                       << "1" << TextIndex::ModbusCountRange;
        QTest::addRow("2001 coils") << 0 << "0"
                                    << "2001"
                                    << "100"
                                    << "1" << TextIndex::ModbusCountRange;
        QTest::addRow("no register") << 2 << "0"
                                     << "0"
                                     << "100"
                                     << "1" << TextIndex::ModbusCountRange;
        QTest::addRow("past the last address") << 2 << "65535"
                                               << "2"
                                               << "100"
                                               << "1" << TextIndex::ModbusCountRange;
        QTest::addRow("interval 99") << 2 << "0"
                                     << "1"
                                     << "99"
                                     << "1" << TextIndex::ModbusIntervalRange;
        QTest::addRow("interval 10001") << 2 << "0"
                                        << "1"
                                        << "10001"
                                        << "1" << TextIndex::ModbusIntervalRange;
        QTest::addRow("unit 256") << 2 << "0"
                                  << "1"
                                  << "100"
                                  << "256" << TextIndex::ModbusUnitRange;
    }

    void settingsOutOfRangeAreRefused() {
        QFETCH(int, function);
        QFETCH(QString, start);
        QFETCH(QString, count);
        QFETCH(QString, interval);
        QFETCH(QString, unit);
        QFETCH(int, refusal);
        child<QComboBox>("CB_Function")->setCurrentIndex(function);
        child<QLineEdit>("E_Start")->setText(start);
        child<QLineEdit>("E_Count")->setText(count);
        child<QLineEdit>("E_Interval")->setText(interval);
        child<QLineEdit>("E_Unit")->setText(unit);
        QTest::mouseClick(child<QPushButton>("Btn_Start"), Qt::LeftButton);
        QString expected = m_f.ws.text(refusal);
        // The text for the count has a place for the limit, which depends on the function: 2000
        // for coils and discrete inputs, 125 for registers.
        if (refusal == TextIndex::ModbusCountRange)
            expected = expected.arg(function < 2 ? 2000 : 125);
        // The list must match as a whole: one message, and no second one from checks further down.
        QCOMPARE(m_f.prompts.errors, QStringList{expected});
        // Nothing sent, nor waiting for its turn.
        QVERIFY(!dialog()->registerMonitor().isRunning());
        QCOMPARE(m_f.clock.activeTimers(), 0);
        QVERIFY(m_f.modbus.sent.isEmpty());
    }

    void statusLineCountsThePolls() {
        startPolling(2, 0, 1);
        QTRY_COMPARE(dialog()->registerMonitor().counts().answers, 1);
        nextPoll();
        QCOMPARE(dialog()->registerMonitor().counts().answers, 2);
        // Polling is stopped before the counts are compared, so that no later poll can change them
        // between reading and comparing.
        QTest::mouseClick(child<QPushButton>("Btn_Stop"), Qt::LeftButton);
        const RegisterMonitor::Counts& counts = dialog()->registerMonitor().counts();
        // The line gives requests, answers, two counts that stay at 0 here, and the last round
        // trip in the format of the language. That time is measured on a real connection, so it is
        // taken from the counts and not fixed.
        QCOMPARE(child<QLabel>("L_Status")->text(),
                 m_f.ws.text(TextIndex::MonitorStatus)
                     .arg(QString::number(counts.requests), QString::number(counts.answers), QStringLiteral("0"),
                          QStringLiteral("0"), millisecondsText(m_f.ws, counts.lastRoundTripMs)));
        QVERIFY(counts.lastRoundTripMs > 0);
    }

    void failuresAreCountedAndTold() {
        // Beyond the server's tables: exception 2 at every poll.
        startPolling(2, TestModbusServer::TableSize, 1);
        QTRY_VERIFY(dialog()->registerMonitor().counts().exceptions >= 1);
        // The label must match the line built from the monitor's last outcome and the time-out of
        // 1000 ms; the next check makes sure that it speaks of exception 2 and not of some other
        // failure.
        QCOMPARE(child<QLabel>("L_Outcome")->text(),
                 modbusOutcomeLine(m_f.ws, dialog()->registerMonitor().lastOutcome(), 1000));
        QVERIFY(child<QLabel>("L_Outcome")->text().contains(QStringLiteral("exception 2")));
        QTest::mouseClick(child<QPushButton>("Btn_Stop"), Qt::LeftButton);

        // A gateway that is not there: refused, and the polls go on.
        QTcpServer closed;
        // Port 0 lets the system choose a free port. Once the listener is closed nothing answers
        // there, so connecting to that number on the local host is refused at once instead of
        // running into the time-out.
        closed.listen(QHostAddress::LocalHost, 0);
        const quint16 port = closed.serverPort();
        closed.close();
        dialog()->setGateway(serverTarget(port));
        // Created after the stop, so it counts only the polls that go to the closed port.
        QSignalSpy polled(&dialog()->registerMonitor(), &RegisterMonitor::polled);
        startPolling(2, 0, 1);
        QTRY_COMPARE(polled.count(), 1);
        // Each nextPoll() checks that another request goes out, so two of them show that a refused
        // connection does not end the polling.
        nextPoll();
        nextPoll();
        // The line ends with a measured time that changes from run to run, so only its first 32
        // characters are compared.
        QCOMPARE(child<QLabel>("L_Outcome")->text().left(32), QStringLiteral("The gateway refused the connecti"));
        QCOMPARE(dialog()->registerMonitor().counts().answers, 0);
    }

    void stopAndCloseEndThePolls() {
        startPolling(2, 0, 1);
        QTRY_COMPARE(dialog()->registerMonitor().counts().answers, 1);
        nextPoll();
        // While polling, the settings are locked along with Start, since a block changed halfway
        // would no longer fit the values in the table.
        QVERIFY(!child<QPushButton>("Btn_Start")->isEnabled());
        QVERIFY(!child<QLineEdit>("E_Count")->isEnabled());
        QTest::mouseClick(child<QPushButton>("Btn_Stop"), Qt::LeftButton);
        // No poll waits for its turn, however long.
        QCOMPARE(m_f.clock.activeTimers(), 0);
        // At 100 ms a poll this stretch would have room for 600 of them; the count must stay at
        // the two made before the stop.
        m_f.clock.advance(60000);
        QCOMPARE(polls(), 2);
        QVERIFY(child<QPushButton>("Btn_Start")->isEnabled());
        QVERIFY(!child<QPushButton>("Btn_Stop")->isEnabled());

        // The same again, ended by closing the window instead of by Stop. Seeing one answer first
        // also shows that the counts begin anew with each start.
        startPolling(2, 0, 1);
        QTRY_COMPARE(dialog()->registerMonitor().counts().answers, 1);
        nextPoll();
        // Requests are counted at the client this time, so anything the closed window might still
        // send would show, whether the monitor counted it or not.
        const int sent = int(m_f.modbus.sent.size());
        dialog()->close();
        QVERIFY(!dialog()->registerMonitor().isRunning());
        QCOMPARE(m_f.clock.activeTimers(), 0);
        m_f.clock.advance(60000);
        QCOMPARE(int(m_f.modbus.sent.size()), sent);
    }

    void pollingAt100msKeepsTheWindowTurning() {
        // The clock is moved to each poll's turn from the event loop as soon as the poll before has
        // ended, so that the polls of 125 registers come as fast as the server answers. A timer of the
        // test's own sees every turn of the event loop: what counts is the work this thread did between
        // two turns, which is the window's own, whatever the load of the machine.
        qint64 lastWork = 0;
        qint64 longestWork = 0;
        QTimer beat;
        beat.setInterval(5);
        // Each beat books the CPU time since the beat before and keeps the largest share. If
        // handling one answer used 30 ms, no beat could fire in between and the next one would see
        // at least about that much.
        connect(&beat, &QTimer::timeout, this, [&] {
            const qint64 work = threadWorkMs();
            longestWork = qMax(longestWork, work - lastWork);
            lastWork = work;
        });
        QEventLoop loop;
        int ended = 0;
        // The handler counts finished polls and ends the loop at 21. The clock is moved through a
        // queued call, so it runs in a later turn of the loop and not inside the signal while its
        // other receivers may still be at work.
        connect(&dialog()->registerMonitor(), &RegisterMonitor::polled, &loop, [&] {
            if (++ended == 21)
                loop.quit();
            else
                QMetaObject::invokeMethod(
                    &loop, [this] { m_f.clock.advance(100); }, Qt::QueuedConnection);
        });
        // Taken directly before the start; otherwise the first beat would charge all the set-up of
        // the test to the window.
        lastWork = threadWorkMs();
        beat.start();
        startPolling(2, 0, 125, 100);
        // Only against a hang: the polls end within this.
        QTimer::singleShot(60000, &loop, [&loop] { loop.exit(1); });
        // quit() gives 0 and the guard above gives 1, so this tells a finished run from one that
        // hung.
        QCOMPARE(loop.exec(), 0);
        beat.stop();
        qInfo("between two turns of the event loop at most %lld ms of work", longestWork);
        // One poll at the start and one for each 100 ms of the clock, every one answered.
        QCOMPARE(polls(), 21);
        QCOMPARE(dialog()->registerMonitor().counts().answers, 21);
        // The limit is on CPU time between two beats. The longest share is also printed above, so
        // a slow growth can be seen before it reaches 50 ms.
        QVERIFY2(longestWork <= 50, qPrintable(QStringLiteral("the event loop stood %1 ms").arg(longestWork)));
    }

    void writeAsksWithOldAndNewValue_data() {
        QTest::addColumn<int>("function");
        QTest::addColumn<bool>("polling");
        QTest::addColumn<int>("format"); // the entry of the format's drop-down
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("written");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("done");
        // The new value as typed and in hexadecimal, the old one in the format shown and in hexadecimal.
        QTest::addRow("holding register, while polling")
            << 2 << true << 0 << "1234" << 1234
            << "Write to holding register 17? Old value: 5 (0x0005), new value: 1234 (0x04D2)"
            << "Written: holding register 17 holds 1234";
        // In the hexadecimal view a typed 200 is two hundred, and the question says so.
        QTest::addRow("holding register, hexadecimal view")
            << 2 << true << 1 << "200" << 200
            << "Write to holding register 17? Old value: 0x0005, new value: 200 (0x00C8)"
            << "Written: holding register 17 holds 0x00C8";
        QTest::addRow("holding register, typed in hexadecimal")
            << 2 << false << 0 << "0x00c8" << 200
            << "Write to holding register 17? Old value: 5 (0x0005), new value: 0x00C8"
            << "Written: holding register 17 holds 200";
        // Spaces around the number are allowed for, as the leading one shows. -1 is sent as the
        // 16-bit pattern 0xFFFF, which the server holds as 65535.
        QTest::addRow("holding register, signed view")
            << 2 << false << 2 << " -1" << 65535
            << "Write to holding register 17? Old value: 5 (0x0005), new value: -1 (0xFFFF)"
            << "Written: holding register 17 holds -1";
        // The format is set to hexadecimal here too, yet a coil is asked about and reported as
        // plain 0 or 1.
        QTest::addRow("coil, not polling")
            << 0 << false << 1 << "1" << 1 << "Write to coil 17? Old value: 0, new value: 1"
            << "Written: coil 17 holds 1";
    }

    void writeAsksWithOldAndNewValue() {
        QFETCH(int, function);
        QFETCH(bool, polling);
        QFETCH(int, format);
        QFETCH(QString, typed);
        QFETCH(int, written);
        QFETCH(QString, question);
        QFETCH(QString, done);
        const bool coil = function == 0;
        const QModbusDataUnit::RegisterType type = coil ? QModbusDataUnit::Coils : QModbusDataUnit::HoldingRegisters;
        // The old value has to be on the server before the first click, because the question
        // quotes it.
        m_server->set(type, 17, coil ? 0 : 5);
        child<QComboBox>("CB_Format")->setCurrentIndex(format);
        // Polling covers addresses 10 to 19, which puts register 17 in row 7. Without polling only
        // the function is chosen, as it decides whether a coil or a register is written.
        if (polling)
            startPolling(function, 10, 10);
        else
            child<QComboBox>("CB_Function")->setCurrentIndex(function);

        // No: nothing is written.
        m_f.prompts.answers = {false};
        write(QStringLiteral("17"), typed);
        // The question waits for the old value to come from the server, so it is awaited and not
        // expected right after the click.
        QTRY_COMPARE(m_f.prompts.questionsDefaultNo(), QStringList{question});
        // The write is over without a request to write, and a new one may start.
        QTRY_VERIFY(child<QPushButton>("Btn_Write")->isEnabled());
        QVERIFY(!writeSent());
        QCOMPARE(m_server->value(type, 17), quint16(coil ? 0 : 5));

        // Yes: written, and said so.
        m_f.prompts.answers = {true};
        // The refused write left the old value in place, so the same question comes a second time,
        // now answered with yes.
        write(QStringLiteral("17"), typed);
        QTRY_COMPARE(m_server->value(type, 17), quint16(written));
        QTRY_COMPARE(child<QLabel>("L_Write_Result")->text(), done);
        QCOMPARE(m_f.prompts.questionsDefaultNo().size(), 2);
        QVERIFY(m_f.prompts.errors.isEmpty());
        // The next poll shows it.
        if (polling) {
            nextPoll();
            // The last word of the result line is the value in the chosen format, such as 0x00C8,
            // and the table must show it the same way. Only formats without spaces may be used for
            // the polled rows, or this would take just part of the value.
            QCOMPARE(cell(7, 1), done.section(QLatin1Char(' '), -1));
        }
    }

    // The columns fill the table, however wide the window is made.
    void theTableUsesItsWidth() {
        auto* grid = child<QTableView>("Grid_Values");
        startPolling(2, 0, 3);
        QTRY_VERIFY(dialog()->registerMonitor().counts().answers >= 1);
        // Both ends are tried, the narrowest window allowed and a wide one, since columns of fixed
        // width could fit one of them by chance.
        for (const int width : {dialog()->minimumWidth(), 1100}) {
            dialog()->resize(width, dialog()->height());
            const QHeaderView* header = grid->horizontalHeader();
            QCOMPARE(header->sectionSize(0) + header->sectionSize(1), grid->viewport()->width());
            // Guards against a table that fills its view while the view itself stays small: it may
            // be less than 42 pixels narrower than the window, so at 1100 it must exceed 1058.
            QVERIFY(grid->viewport()->width() > width - 2 * 16 - 10);
            // The value begins beside its address.
            QCOMPARE(table()->index(0, 1).data(Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask,
                     int(Qt::AlignLeft));
        }
    }

    // The line above the table names the gateway: the one polled, or the one a start would poll.
    void showsTheGatewayItPolls() {
        const QString port = QString::number(m_server->port());
        auto* target = child<QLabel>("L_Target");
        QCOMPARE(target->text(), QStringLiteral("Gateway 127.0.0.1, port %1, unit 1").arg(port));
        // Before a start the line follows the unit box at once, even when the text is set by code;
        // starting then has to keep the same gateway.
        child<QLineEdit>("E_Unit")->setText(QStringLiteral("7"));
        QCOMPARE(target->text(), QStringLiteral("Gateway 127.0.0.1, port %1, unit 7").arg(port));
        startPolling(2, 0, 1);
        QCOMPARE(target->text(), QStringLiteral("Gateway 127.0.0.1, port %1, unit 7").arg(port));
        QTest::mouseClick(child<QPushButton>("Btn_Stop"), Qt::LeftButton);
        // Nothing connects to this target. It is set while polling is stopped, and only the naming
        // is checked.
        ModbusTarget other = serverTarget(1502);
        other.host = QStringLiteral("127.0.0.2");
        other.unit = 9;
        dialog()->setGateway(other);
        QCOMPARE(target->text(), QStringLiteral("Gateway 127.0.0.2, port 1502, unit 9"));
        QVERIFY(target->isVisible());
    }

    // Values and lines read from one gateway go when the window is aimed at another; the same gateway keeps them.
    void anotherGatewayClearsWhatWasRead_data() {
        QTest::addColumn<QString>("host");
        // The server's port differs from run to run, so the table can give only a distance from
        // it; 0 keeps the port and 1 names another gateway.
        QTest::addColumn<int>("portOffset");
        QTest::addColumn<int>("unit");
        QTest::addColumn<bool>("cleared");
        QTest::addRow("the same gateway") << "127.0.0.1" << 0 << 1 << false;
        QTest::addRow("another address") << "127.0.0.3" << 0 << 1 << true;
        QTest::addRow("another port") << "127.0.0.1" << 1 << 1 << true;
        QTest::addRow("another unit") << "127.0.0.1" << 0 << 2 << true;
    }

    void anotherGatewayClearsWhatWasRead() {
        QFETCH(QString, host);
        QFETCH(int, portOffset);
        QFETCH(int, unit);
        QFETCH(bool, cleared);
        m_server->set(QModbusDataUnit::HoldingRegisters, 0, 4711);
        m_f.prompts.answers = {true};
        startPolling(2, 0, 1);
        QTRY_COMPARE(cell(0, 1), QStringLiteral("4711"));
        // Writes to register 1, outside the polled block of one register at 0, so that the value
        // 4711 in the table stays as it was read.
        write(QStringLiteral("1"), QStringLiteral("5"));
        QTRY_COMPARE(child<QLabel>("L_Write_Result")->text(), QStringLiteral("Written: holding register 1 holds 5"));
        // Polls that succeed leave nothing here that the test could rely on, so a text is planted
        // to see that it is cleared.
        child<QLabel>("L_Outcome")->setText(QStringLiteral("an earlier outcome"));
        QTest::mouseClick(child<QPushButton>("Btn_Stop"), Qt::LeftButton);

        ModbusTarget next = serverTarget(quint16(m_server->port() + portOffset));
        next.host = host;
        next.unit = quint8(unit);
        dialog()->setGateway(next);
        // Each comparison works both ways: with cleared true the item must be empty, with false it
        // must still hold what was read. A table without rows also gives an empty cell.
        QCOMPARE(cell(0, 1).isEmpty(), cleared);
        QCOMPARE(child<QLabel>("L_Write_Result")->text().isEmpty(), cleared);
        QCOMPARE(dialog()->registerMonitor().counts().requests == 0, cleared);
        if (cleared) {
            QVERIFY(child<QLabel>("L_Outcome")->text().isEmpty());
            // After clearing, the line shows four zeros and a dash for the round trip, as there is
            // none yet, rather than 0 ms.
            QCOMPARE(child<QLabel>("L_Status")->text(),
                     m_f.ws.text(TextIndex::MonitorStatus)
                         .arg(QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                              QStringLiteral("–")));
        }
    }

    // The lines say what happened, and say it again in the language chosen afterwards.
    void linesFollowTheLanguage() {
        m_f.prompts.answers = {true};
        child<QComboBox>("CB_Function")->setCurrentIndex(2);
        write(QStringLiteral("3"), QStringLiteral("9"));
        QTRY_COMPARE(child<QLabel>("L_Write_Result")->text(), QStringLiteral("Written: holding register 3 holds 9"));
        // The first address beyond the server's tables brings exception 2, which gives the outcome
        // line something to say in the new language.
        startPolling(2, TestModbusServer::TableSize, 1);
        QTRY_VERIFY(!child<QLabel>("L_Outcome")->text().isEmpty());
        QTest::mouseClick(child<QPushButton>("Btn_Stop"), Qt::LeftButton);
        // Texts are changed one at a time in the workspace, and no window is told; nothing shows
        // until Set_Lang runs.
        const auto setText = [this](int text, const QString& words) {
            m_f.ws.Added_Texts[text - Workspace::First_Added_Text] = words;
        };
        setText(TextIndex::WriteDone, QStringLiteral("Geschrieben: %1 %2 enthält %3"));
        setText(TextIndex::WriteHoldingRegister, QStringLiteral("Holding-Register"));
        setText(TextIndex::ModbusExceptionAnswer, QStringLiteral("Ausnahme %1"));
        setText(TextIndex::MonitorTarget, QStringLiteral("Gateway %1, Port %2, Unit-ID %3"));
        // Polling has stopped and no write is made, so the window has to build the lines again
        // from the register, value, exception and gateway it has kept. The new exception text has
        // a place for the number alone, hence just Ausnahme 2.
        dialog()->Set_Lang();
        QCOMPARE(child<QLabel>("L_Write_Result")->text(), QStringLiteral("Geschrieben: Holding-Register 3 enthält 9"));
        QCOMPARE(child<QLabel>("L_Outcome")->text(), QStringLiteral("Ausnahme 2"));
        QCOMPARE(child<QLabel>("L_Target")->text(),
                 QStringLiteral("Gateway 127.0.0.1, Port %1, Unit-ID 1").arg(m_server->port()));
    }

    // Every number box selects its text when a click or Tab enters it; opened again, the window starts
    // in its first control.
    void numberBoxesSelectOnEntry_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<bool>("click");
        for (const char* box : {"E_Start", "E_Count", "E_Unit", "E_Interval", "E_Write_Address", "E_Write_Value"}) {
            QTest::addRow("%s by a click", box) << box << true;
            QTest::addRow("%s by Tab", box) << box << false;
        }
    }

    void numberBoxesSelectOnEntry() {
        QFETCH(QString, box);
        QFETCH(bool, click);
        QApplication::setActiveWindow(dialog());
        QVERIFY(QTest::qWaitForWindowActive(dialog()));
        auto* number = child<QLineEdit>(box.toLatin1().constData());
        // A leftover 1 would give 1200 or 2001 after typing 200, so the final text shows whether
        // the old one was selected.
        number->setText(QStringLiteral("1"));
        if (click) {
            // The focus is moved away first, so that the click truly enters the box and is not a
            // click into one that already has the focus.
            child<QPushButton>("Btn_Close")->setFocus();
            QTest::mouseClick(number, Qt::LeftButton, {}, QPoint(number->width() - 4, number->height() / 2));
        } else {
            // Tab walks from the first control until it comes to the box.
            child<QComboBox>("CB_Function")->setFocus();
            // The limit of 20 keeps a box that Tab cannot reach from looping for good; the check
            // of the focus below then fails.
            for (int tabs = 0; tabs < 20 && dialog()->focusWidget() != number; ++tabs)
                QTest::keyClick(dialog()->focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(dialog()->focusWidget(), number);
        QTest::keyClicks(number, QStringLiteral("200"));
        QCOMPARE(number->text(), QStringLiteral("200"));

        // The focus is left on Close on purpose: a window that only remembered its focus would
        // open there again.
        child<QPushButton>("Btn_Close")->setFocus();
        dialog()->close();
        dialog()->show();
        QCOMPARE(dialog()->focusWidget(), child<QComboBox>("CB_Function"));
    }

    void writeIsOneAtATimeAndOnlyWhereWritable() {
        m_f.prompts.answers = {true};
        child<QComboBox>("CB_Function")->setCurrentIndex(2);
        write(QStringLiteral("3"), QStringLiteral("9"));
        // Checked without waiting: the button has to be off as soon as the click returns, while
        // the old value is still being read.
        QVERIFY(!child<QPushButton>("Btn_Write")->isEnabled());
        emit child<QPushButton>("Btn_Write")->clicked(); // slips through: passed over
        QTRY_COMPARE(m_server->value(QModbusDataUnit::HoldingRegisters, 3), quint16(9));
        QTRY_VERIFY(child<QPushButton>("Btn_Write")->isEnabled());
        // Had the second signal been taken, it would have asked a question of its own; one
        // question in all shows that it was dropped.
        QCOMPARE(m_f.prompts.questionsDefaultNo().size(), 1);

        // Discrete inputs and input registers can only be read in Modbus, so choosing either must
        // switch Write off.
        for (int inputs : {1, 3}) {
            child<QComboBox>("CB_Function")->setCurrentIndex(inputs);
            QVERIFY(!child<QPushButton>("Btn_Write")->isEnabled());
        }
    }

    void writeValuesOutOfRangeAreRefused_data() {
        QTest::addColumn<int>("function");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("refusal");
        // A register takes 16 bits, so 65536 is the first value too large, and so it is for an
        // address. A coil knows only 0 and 1, which makes 2 wrong there though a register would
        // take it.
        QTest::addRow("address 65536") << 2 << "65536"
                                       << "1" << TextIndex::ModbusAddressRange;
        QTest::addRow("register 65536") << 2 << "1"
                                        << "65536" << TextIndex::ModbusWriteValueRange;
        QTest::addRow("coil 2") << 0 << "1"
                                << "2" << TextIndex::ModbusWriteValueRange;
    }

    void writeValuesOutOfRangeAreRefused() {
        QFETCH(int, function);
        QFETCH(QString, address);
        QFETCH(QString, value);
        QFETCH(int, refusal);
        child<QComboBox>("CB_Function")->setCurrentIndex(function);
        write(address, value);
        // One message per refusal. The user is not asked either, since the question comes only
        // after the old value has been read.
        QCOMPARE(m_f.prompts.errors, QStringList{m_f.ws.text(refusal)});
        // Refused before anything is read: nothing sent, and Write takes the next click.
        QVERIFY(m_f.modbus.sent.isEmpty());
        QVERIFY(child<QPushButton>("Btn_Write")->isEnabled());
        QVERIFY(m_f.prompts.questions.isEmpty());
    }

    // The real box: Enter takes No.
    void theQuestionDefaultsToNo() {
        MessageBoxPrompts prompts;
        bool defaultNo = false;
        // The timer is set before the call because question() blocks until the box is closed; it
        // fires inside the box's own event loop, where the box is the active modal widget.
        QTimer::singleShot(0, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            defaultNo = box->defaultButton() == box->button(QMessageBox::No);
            // Return triggers the default button and closes the box, which lets question() below
            // come back with false. The default button is read before that, while the box still
            // exists.
            QTest::keyClick(box, Qt::Key_Return);
        });
        QVERIFY(!prompts.question(dialog(), QStringLiteral("Write?"), Prompts::Default::No));
        QVERIFY(defaultNo);
    }
};

// Supplies main() with the QApplication that the widgets need; the moc file follows because the
// Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestTFIOMonitor)
#include "tst_TFIOMonitor.moc"
