#include "FakeClock.h"
#include "FakeModbus.h"
#include "modbus/ModbusRanges.h"
#include "modbus/ModbusValueText.h"
#include "modbus/RegisterMonitor.h"

#include <QSignalSpy>
#include <QTest>

// QTest::addColumn and QFETCH carry their values as meta types, so both enums have to be declared
// before they can be table columns.
Q_DECLARE_METATYPE(ModbusTable)
Q_DECLARE_METATYPE(ValueFormat)

// The rules of what one request may ask for, the formats of a value, and the polling of a block, on
// a clock that the tests move.
class TestRegisterMonitor : public QObject {
    Q_OBJECT

    FakeModbusClient m_client;
    FakeClock m_clock;

    ModbusTarget target() const {
        ModbusTarget result;
        result.host = QStringLiteral("10.0.0.9");
        result.port = 502;
        result.unit = 7;
        return result;
    }

private slots:
    void init() {
        m_client = FakeModbusClient();
        m_clock = FakeClock();
    }

    void readFits_data() {
        QTest::addColumn<ModbusTable>("table");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("fits");
        // Registers and bits have separate limits, 125 and 2000 per read, and each is tried at the
        // limit and one above it.
        QTest::addRow("125 registers") << ModbusTable::HoldingRegisters << 0 << 125 << true;
        QTest::addRow("126 registers") << ModbusTable::InputRegisters << 0 << 126 << false;
        QTest::addRow("2000 coils") << ModbusTable::Coils << 0 << 2000 << true;
        QTest::addRow("2001 discrete inputs") << ModbusTable::DiscreteInputs << 0 << 2001 << false;
        QTest::addRow("none") << ModbusTable::Coils << 0 << 0 << false;
        QTest::addRow("last address") << ModbusTable::HoldingRegisters << 65535 << 1 << true;
        QTest::addRow("beyond the last address") << ModbusTable::HoldingRegisters << 65535 << 2 << false;
        // The end of the block counts, not just its start: 63536 + 2000 - 1 = 65535 is still an
        // address, while 65535 with a count of 2 would reach 65536.
        QTest::addRow("bits to the last address") << ModbusTable::Coils << 63536 << 2000 << true;
        QTest::addRow("address 65536") << ModbusTable::Coils << 65536 << 1 << false;
        QTest::addRow("negative address") << ModbusTable::Coils << -1 << 1 << false;
    }

    void readFits() {
        QFETCH(ModbusTable, table);
        QFETCH(int, start);
        QFETCH(int, count);
        QFETCH(bool, fits);
        QCOMPARE(ModbusRanges::readFits(table, start, count), fits);
    }

    void writeValue_data() {
        QTest::addColumn<ModbusTable>("table");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value"); // -1: refused
        QTest::addRow("register") << ModbusTable::HoldingRegisters << "4711" << 4711;
        QTest::addRow("register, highest") << ModbusTable::HoldingRegisters << "65535" << 65535;
        // Negative input is stored as 16-bit two's complement: 65536 - 2 = 65534 = 0xFFFE.
        // Together with the unsigned range this accepts -32768 to 65535, so two texts can give the
        // same register value, such as "-2" and "65534".
        QTest::addRow("register, signed") << ModbusTable::HoldingRegisters << "-2" << 0xFFFE;
        QTest::addRow("register, lowest signed") << ModbusTable::HoldingRegisters << "-32768" << 0x8000;
        QTest::addRow("register, hexadecimal") << ModbusTable::HoldingRegisters << "0xBEEF" << 0xBEEF;
        QTest::addRow("register, too big") << ModbusTable::HoldingRegisters << "65536" << -1;
        QTest::addRow("register, too small") << ModbusTable::HoldingRegisters << "-32769" << -1;
        QTest::addRow("register, text") << ModbusTable::HoldingRegisters << "12a" << -1;
        QTest::addRow("register, empty") << ModbusTable::HoldingRegisters << "" << -1;
        QTest::addRow("coil on") << ModbusTable::Coils << "1" << 1;
        QTest::addRow("coil off") << ModbusTable::Coils << "0" << 0;
        QTest::addRow("coil 2") << ModbusTable::Coils << "2" << -1;
        QTest::addRow("coil -1") << ModbusTable::Coils << "-1" << -1;
    }

    void writeValue() {
        QFETCH(ModbusTable, table);
        QFETCH(QString, text);
        QFETCH(int, value);
        const std::optional<quint16> written = ModbusRanges::writeValue(table, text);
        // The column is an int so that -1 can stand for a refusal, which no quint16 could. The
        // value is compared only when there is one, as an empty optional must not be dereferenced.
        QCOMPARE(written.has_value(), value >= 0);
        if (written)
            QCOMPARE(int(*written), value);
    }

    void valueText_data() {
        QTest::addColumn<int>("value");
        QTest::addColumn<ValueFormat>("format");
        QTest::addColumn<bool>("bit");
        QTest::addColumn<QString>("text");
        QTest::addRow("decimal") << 4711 << ValueFormat::Decimal << false << "4711";
        QTest::addRow("hexadecimal") << 0xBEEF << ValueFormat::Hexadecimal << false << "0xBEEF";
        QTest::addRow("hexadecimal, four digits") << 10 << ValueFormat::Hexadecimal << false << "0x000A";
        // The top bit makes the value negative: 0xFFFD = 65533, and 65533 - 65536 = -3. The next
        // row, 32767, is the highest value that stays positive.
        QTest::addRow("signed, negative") << 0xFFFD << ValueFormat::Signed << false << "-3";
        QTest::addRow("signed, positive") << 32767 << ValueFormat::Signed << false << "32767";
        QTest::addRow("binary") << 0x1267 << ValueFormat::Binary << false << "0001 0010 0110 0111";
        // For a bit the format has no effect: the text is a bare digit, without the 0x prefix or
        // the groups of four.
        QTest::addRow("a bit in hexadecimal") << 1 << ValueFormat::Hexadecimal << true << "1";
        QTest::addRow("a bit in binary") << 0 << ValueFormat::Binary << true << "0";
    }

    void valueText() {
        QFETCH(int, value);
        QFETCH(ValueFormat, format);
        QFETCH(bool, bit);
        QFETCH(QString, text);
        // The leading :: is needed because this slot has the same name as the free function and
        // would hide it.
        QCOMPARE(::valueText(quint16(value), format, bit), text);
    }

    void pollsTheBlockAndMarksWhatChanged() {
        auto& holding = m_client.bank[std::size_t(ModbusTable::HoldingRegisters)];
        holding[10] = 1;
        holding[11] = 2;
        holding[12] = 3;
        RegisterMonitor monitor(m_client, m_clock);
        monitor.setTarget(target());
        QSignalSpy polled(&monitor, &RegisterMonitor::polled);
        monitor.start({ModbusTable::HoldingRegisters, 10, 3}, 100);
        QVERIFY(polled.wait());
        QCOMPARE(monitor.values(), (QList<quint16>{1, 2, 3}));
        QCOMPARE(monitor.changed(), (QList<bool>{false, false, false}));
        QCOMPARE(m_client.sent.first().target, target());
        QCOMPARE(m_client.sent.first().request, ModbusRequest::read(ModbusTable::HoldingRegisters, 10, 3));

        holding[11] = 20;
        m_clock.advance(99);
        QCOMPARE(m_client.sent.size(), 1);
        m_clock.advance(1);
        QCOMPARE(polled.count(), 2);
        QCOMPARE(monitor.values(), (QList<quint16>{1, 20, 3}));
        QCOMPARE(monitor.changed(), (QList<bool>{false, true, false}));
        m_clock.advance(100);
        QCOMPARE(polled.count(), 3);
        QCOMPARE(monitor.changed(), (QList<bool>{false, false, false}));
        QCOMPARE(monitor.counts().requests, 3);
        QCOMPARE(monitor.counts().answers, 3);
    }

    void countsEachOutcome() {
        QList<ModbusOutcome> script = {
            ModbusOutcome::answered({5}, 0.5),
            ModbusOutcome::failed(ModbusOutcome::Kind::NoAnswer, 100),
            ModbusOutcome::exception(2, 0.7),
            ModbusOutcome::failed(ModbusOutcome::Kind::NoConnection, 100),
            ModbusOutcome::failed(ModbusOutcome::Kind::Refused, 0.1),
            ModbusOutcome::failed(ModbusOutcome::Kind::NotModbus, 3),
            ModbusOutcome::answered({6}, 0.9),
        };
        m_client.respond = [&script](const ModbusRequest&) { return script.takeFirst(); };
        RegisterMonitor monitor(m_client, m_clock);
        monitor.setTarget(target());
        int polls = 0;
        connect(&monitor, &RegisterMonitor::polled, this, [&] {
            if (++polls == 7)
                monitor.stop();
        });
        monitor.start({ModbusTable::HoldingRegisters, 0, 1}, 100);
        QTRY_COMPARE(polls, 1);
        for (int poll = 2; poll <= 7; ++poll) {
            m_clock.advance(100);
            QCOMPARE(polls, poll);
        }
        // Stopped: nothing waits for its turn, however long.
        QCOMPARE(m_clock.activeTimers(), 0);
        m_clock.advance(60000);
        QCOMPARE(polls, 7);
        QCOMPARE(m_client.sent.size(), 7);
        const RegisterMonitor::Counts& counts = monitor.counts();
        QCOMPARE(counts.requests, 7);
        QCOMPARE(counts.answers, 2);
        QCOMPARE(counts.timeouts, 2);
        QCOMPARE(counts.exceptions, 1);
        QCOMPARE(counts.lastRoundTripMs, 0.9);
        // A failure keeps the values of the last answer, and changes are against that one.
        QCOMPARE(monitor.values(), QList<quint16>{6});
        QCOMPARE(monitor.changed(), QList<bool>{true});
    }

    void oneRequestAtATimeOnTheSchedule() {
        // Answers held back: no second poll starts before the first has its outcome.
        m_client.holdAnswers = true;
        RegisterMonitor monitor(m_client, m_clock);
        monitor.setTarget(target());
        const qint64 start = m_clock.now;
        monitor.start({ModbusTable::Coils, 0, 8}, 300);
        m_clock.advance(400);
        QCOMPARE(m_client.sent.size(), 1);
        // The second poll's turn (300 ms) has come: it starts as soon as the late outcome is in, from
        // the event loop rather than inside the outcome, with no time gone by.
        m_client.releaseHeld();
        QCOMPARE(m_client.sent.size(), 1);
        QTRY_COMPARE(m_client.sent.size(), 2);
        QCOMPARE(m_clock.now - start, 400);
        // An outcome at once: the third poll waits for its turn, 600 ms after the start.
        m_client.releaseHeld();
        m_clock.advance(199);
        QCOMPARE(m_client.sent.size(), 2);
        m_clock.advance(1);
        QCOMPARE(m_client.sent.size(), 3);
        // Far behind (more than an interval): the schedule starts afresh at the outcome, one interval
        // apart, no burst.
        m_clock.advance(700);
        m_client.releaseHeld();
        QTRY_COMPARE(m_client.sent.size(), 4);
        m_client.releaseHeld();
        m_clock.advance(299);
        QCOMPARE(m_client.sent.size(), 4);
        m_clock.advance(1);
        QCOMPARE(m_client.sent.size(), 5);
        QCOMPARE(m_clock.now - start, 1600);
        monitor.stop();
    }

    void stopAbandonsThePollUnderWay() {
        m_client.holdAnswers = true;
        RegisterMonitor monitor(m_client, m_clock);
        monitor.setTarget(target());
        QSignalSpy polled(&monitor, &RegisterMonitor::polled);
        monitor.start({ModbusTable::HoldingRegisters, 0, 1}, 100);
        QCOMPARE(m_client.held.size(), 1);
        monitor.stop();
        QCOMPARE(m_client.releaseHeld(), 0); // its receiver is gone: never answered
        QCOMPARE(m_clock.activeTimers(), 0);
        m_clock.advance(60000);
        QCOMPARE(polled.count(), 0);
        QCOMPARE(m_client.sent.size(), 1);
        QVERIFY(!monitor.isRunning());
    }

    void requestsBetweenPollsGoToTheSameTarget() {
        RegisterMonitor monitor(m_client, m_clock);
        monitor.setTarget(target());
        std::optional<ModbusOutcome> written;
        monitor.send(ModbusRequest::write(ModbusTable::Coils, 3, 1),
                     [&](const ModbusOutcome& outcome) { written = outcome; });
        QTRY_VERIFY(written.has_value());
        QCOMPARE(written->kind, ModbusOutcome::Kind::Answered);
        QCOMPARE(m_client.sent.first().target, target());
        QCOMPARE(m_client.bank[std::size_t(ModbusTable::Coils)].value(3), quint16(1));
    }
};

QTEST_GUILESS_MAIN(TestRegisterMonitor)
#include "tst_RegisterMonitor.moc"
