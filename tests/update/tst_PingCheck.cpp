/*
 * Exercises the echo checks that decide whether a device answers and whether an address is free.
 * Most tests hand a check a scripted FakeEchoClient and a FakeClock, so ten seconds of attempts
 * pass without real waiting, and then compare the outcome with the requests the fake recorded. One
 * test instead uses a client that really sleeps while a gap watch measures the event loop. The
 * last two send real echoes to loopback and are skipped where no ICMP socket can be opened.
 */
#include "EventLoopGaps.h"
#include "FakeEcho.h"
#include "update/PingCheck.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

namespace {

// A device behind a client that really waits for each reply (shortened here), while the clock moves on
// as the script says.
class SlowEcho : public FakeEchoClient {
public:
    SlowEcho(FakeClock& clock, int waitMs)
        : FakeEchoClient(clock)
        , m_waitMs(waitMs) {}
    // The sleep blocks whichever thread calls ping(), so a check that called it on the event
    // loop's thread would stall the loop for m_waitMs. The scripted answer comes from the base
    // class afterwards.
    std::optional<EchoReplyStatus> ping(const QByteArray& data) override {
        QThread::msleep(ulong(m_waitMs));
        return FakeEchoClient::ping(data);
    }

private:
    // Real milliseconds, unrelated to the time the FakeClock shows.
    int m_waitMs;
};

} // namespace

// Qt Test runs the private slots as tests; a slot ending in _data fills the table from which the
// slot of the same name is run once per row.
class tst_PingCheck : public QObject {
    Q_OBJECT
private slots:
    void loopRules_data();
    void loopRules();
    void everyAttemptCarriesTheData();
    void unusableAddressIsAnError_data();
    void unusableAddressIsAnError();
    void failedSendIsAnError();
    void checksLeaveTheEventLoopFree_data();
    void checksLeaveTheEventLoopFree();
    void addressCheck_data();
    void addressCheck();
    void realEchoFindsLoopback();
    void realEchoMatchesEachReply();
};

using Answer = FakeEchoClient::Answer;
// Test columns store their values by metatype, so the list type has to be known there. The macro
// must stand outside any namespace.
Q_DECLARE_METATYPE(QList<Answer>)

void tst_PingCheck::loopRules_data() {
    // The last answer of a script repeats for later attempts: {yes} serves both attempts of the
    // first row, {no} all 26 of the second. Two replies in total end the check as Found; failing
    // that, the last attempt within the time limit decides.
    QTest::addColumn<QList<Answer>>("script");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<int>("attempts");

    const Answer yes = FakeEchoClient::reply(3);
    const Answer no = FakeEchoClient::silence();
    QTest::addRow("answers every echo: two attempts") << QList<Answer>{yes} << int(PingOutcome::Found) << 2;
    QTest::addRow("silent: attempts for 10 s, not found") << QList<Answer>{no} << int(PingOutcome::NotFound) << 26;
    QTest::addRow("answers only the first: the last attempt decides")
        << QList<Answer>{yes, no} << int(PingOutcome::NotFound) << 26;
    QTest::addRow("silent, then two replies") << QList<Answer>{no, no, no, yes} << int(PingOutcome::Found) << 5;
    // The replies come at attempts 2 and 7. The four silent attempts between them do not cancel
    // the first reply, so the second one ends the check.
    QTest::addRow("one reply in between does not end the check")
        << QList<Answer>{no, yes, no, no, no, no, yes} << int(PingOutcome::Found) << 7;

    // Twenty-five silent attempts take 10 000 ms; the 26th starts at exactly 10 000 ms, which is
    // still within the limit, and its reply decides.
    QList<Answer> lateReply(25, no);
    lateReply.append(yes);
    QTest::addRow("only the last attempt answers: found with one reply") << lateReply << int(PingOutcome::Found) << 26;
    // The only reply is attempt 25. Attempt 26 is silent and decides, so the earlier reply does
    // not help.
    QList<Answer> lateSilence(24, no);
    lateSilence.append(yes);
    lateSilence.append(no);
    QTest::addRow("a reply before the last silent attempt: not found")
        << lateSilence << int(PingOutcome::NotFound) << 26;
}

void tst_PingCheck::loopRules() {
    QFETCH(QList<Answer>, script);
    QFETCH(int, outcome);
    QFETCH(int, attempts);

    FakeClock clock;
    FakeEchoClient echo(clock);
    echo.script = script;
    const qint64 start = clock.now;
    // Goes in as 7 here and as 0 in the other tests; the expected outcomes must hold from this
    // starting value too.
    int ping_ = 7;
    int events = 0;
    const PingOutcome result =
        runPingCheck(QStringLiteral("127.0.0.1"), echo, clock, ping_, [&](const EchoReplyStatus& status) {
            ++events;
            ping_ = pingValueOf(status);
        });
    QCOMPARE(int(result), outcome);
    QCOMPARE(echo.sent.size(), attempts);
    QCOMPARE(events, attempts); // exactly one reply event per attempt
    // With 26 attempts the last one starts 25 × 400 = 10 000 ms after the first, exactly on the
    // limit, hence <= and not <.
    QVERIFY(echo.attemptTimes.last() - start <= PingCheck::CheckLimitMs);
    // One entry however many attempts ran: the client is given the host once per check, not once
    // per request.
    QCOMPARE(echo.hosts, QStringList{QStringLiteral("127.0.0.1")});
}

void tst_PingCheck::everyAttemptCarriesTheData() {
    FakeClock clock;
    FakeEchoClient echo(clock);
    // A device that answers ends the check after two attempts, so the first request and a repeated
    // one are both compared.
    echo.script = {FakeEchoClient::reply()};
    int ping_ = 0;
    runPingCheck(QStringLiteral("127.0.0.1"), echo, clock, ping_,
                 [&](const EchoReplyStatus& status) { ping_ = pingValueOf(status); });
    QCOMPARE(echo.sent.size(), 2);
    for (const QByteArray& data : echo.sent) {
        // The letters a to w give 23 bytes and a second a makes 24: the pattern starts over after
        // w.
        QCOMPARE(data, QByteArray("abcdefghijklmnopqrstuvwa"));
        QCOMPARE(data.size(), 24);
    }
}

void tst_PingCheck::unusableAddressIsAnError_data() {
    QTest::addColumn<QString>("host");
    QTest::addRow("empty part") << QStringLiteral("192..0.5");
    QTest::addRow("letters") << QStringLiteral("a.b.c.d");
    QTest::addRow("name") << QStringLiteral("localhost");
    // A part may be at most 255, so 256 is the first value that has to be refused.
    QTest::addRow("out of range") << QStringLiteral("127.0.0.256");
}

void tst_PingCheck::unusableAddressIsAnError() {
    QFETCH(QString, host);
    FakeClock clock;
    FakeEchoClient echo(clock);
    int ping_ = 0;
    const PingOutcome result =
        runPingCheck(host, echo, clock, ping_, [&](const EchoReplyStatus& status) { ping_ = pingValueOf(status); });
    QCOMPARE(result, PingOutcome::Error);
    QCOMPARE(pingOutcomeText(result), 71);
    // The address is refused before any request goes out, so the error cannot stem from an
    // unanswered echo.
    QVERIFY(echo.sent.isEmpty());
}

void tst_PingCheck::failedSendIsAnError() {
    FakeClock clock;
    FakeEchoClient echo(clock);
    echo.sendFails = true;
    int ping_ = 0;
    // The callback leaves ping_ alone, so the Error has to come from the failed send itself.
    QCOMPARE(runPingCheck(QStringLiteral("127.0.0.1"), echo, clock, ping_, [](const EchoReplyStatus&) {}),
             PingOutcome::Error);
}

void tst_PingCheck::checksLeaveTheEventLoopFree_data() {
    QTest::addColumn<bool>("addressCheck");
    QTest::addRow("ping check") << false;
    QTest::addRow("address check") << true;
}

// Each request waits for its reply on a thread of its own: the event loop turns meanwhile, and the
// check's outcome comes from it.
void tst_PingCheck::checksLeaveTheEventLoopFree() {
    QFETCH(bool, addressCheck);
    FakeClock clock;
    // Each attempt waits 300 ms for its reply: the ping check's two answered ones, the address check's
    // three silent ones.
    SlowEcho echo(clock, 300);
    // The address check runs without a script: the fake then stays silent, which is what leads to
    // Free.
    if (!addressCheck)
        echo.script = {FakeEchoClient::reply()};
    EventLoopGaps gaps;
    gaps.start();
    if (addressCheck) {
        // Declared in the inner block, so it is destroyed before the echo and clock it was given.
        AddressPing check(echo, clock);
        QSignalSpy ended(&check, &AddressPing::ended);
        check.start(QStringLiteral("192.0.2.7"));
        // start() returns before there is a result. The waits add up to about 3 × 300 = 900 ms,
        // well inside the 5000 ms allowed below.
        QVERIFY(ended.isEmpty());
        QVERIFY(ended.wait(5000));
        QCOMPARE(ended.first().at(0).value<AddressCheck>(), AddressCheck::Free);
        QCOMPARE(echo.sent.size(), PingCheck::AddressAttempts);
    } else {
        DevicePing check(echo, clock);
        QSignalSpy ended(&check, &DevicePing::ended);
        check.start(QStringLiteral("192.0.2.7"));
        QVERIFY(check.isRunning());
        QVERIFY(ended.wait(10000));
        QCOMPARE(ended.first().at(0).value<PingOutcome>(), PingOutcome::Found);
        // Read only after ended has arrived, because the requests are made on another thread.
        QCOMPARE(echo.sent.size(), 2);
    }
    gaps.stop();
    // A held event loop would show a gap of a whole attempt (300 ms) or more; an idle machine shows the
    // watch's 20 ms, and the bound leaves room for a loaded one.
    QVERIFY2(gaps.longestMs() < 150, qPrintable(QString::number(gaps.longestMs())));
}

void tst_PingCheck::addressCheck_data() {
    QTest::addColumn<QList<Answer>>("script");
    QTest::addColumn<bool>("sendFails");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<int>("attempts");
    const Answer yes = FakeEchoClient::reply();
    const Answer no = FakeEchoClient::silence();
    QTest::addRow("silent: free after three attempts")
        << QList<Answer>{no} << false << QStringLiteral("10.0.0.9") << int(AddressCheck::Free) << 3;
    // A single reply settles that the address is taken, whereas the ping check wants two.
    QTest::addRow("answers at once: in use")
        << QList<Answer>{yes} << false << QStringLiteral("10.0.0.9") << int(AddressCheck::InUse) << 1;
    QTest::addRow("answers the last attempt: in use")
        << QList<Answer>{no, no, yes} << false << QStringLiteral("10.0.0.9") << int(AddressCheck::InUse) << 3;
    // The failed request is still recorded, hence one attempt. The check stops there and reports
    // NotChecked, since an address that was never asked must not pass for free.
    QTest::addRow("no request can be sent")
        << QList<Answer>{no} << true << QStringLiteral("10.0.0.9") << int(AddressCheck::NotChecked) << 1;
    QTest::addRow("not an address") << QList<Answer>{no} << false << QStringLiteral("gateway")
                                    << int(AddressCheck::NotChecked) << 0;
}

void tst_PingCheck::addressCheck() {
    QFETCH(QList<Answer>, script);
    QFETCH(bool, sendFails);
    QFETCH(QString, host);
    QFETCH(int, outcome);
    QFETCH(int, attempts);
    FakeClock clock;
    FakeEchoClient echo(clock);
    echo.script = script;
    echo.sendFails = sendFails;
    QCOMPARE(int(checkAddressFree(host, echo, clock)), outcome);
    QCOMPARE(echo.sent.size(), attempts);
}

void tst_PingCheck::realEchoFindsLoopback() {
    if (!IcmpEchoClient::socketsAvailable())
        QSKIP("this process may open neither a raw nor a datagram ICMP socket");
    IcmpEchoClient echo;
    SystemClock clock;
    int ping_ = 0;
    int events = 0;
    QElapsedTimer timer;
    timer.start();
    const PingOutcome result =
        runPingCheck(QStringLiteral("127.0.0.1"), echo, clock, ping_, [&](const EchoReplyStatus& status) {
            ++events;
            ping_ = pingValueOf(status);
        });
    QCOMPARE(result, PingOutcome::Found);
    QCOMPARE(events, 2);
    // Two silent attempts would take 2 × 400 = 800 ms, so the bound shows that replies are acted
    // on when they arrive and not after a full wait.
    QVERIFY2(timer.elapsed() < 500, qPrintable(QString::number(timer.elapsed())));
}

void tst_PingCheck::realEchoMatchesEachReply() {
    if (!IcmpEchoClient::socketsAvailable())
        QSKIP("this process may open neither a raw nor a datagram ICMP socket");
    // Two clients in one process, interleaved: each sees only the replies to its own requests.
    IcmpEchoClient first;
    IcmpEchoClient second;
    QVERIFY(first.setHost(QStringLiteral("127.0.0.1")));
    QVERIFY(second.setHost(QStringLiteral("127.0.0.1")));
    // Both clients count from 1, so their sequence numbers are equal in each round and cannot tell
    // the replies apart by themselves.
    for (quint16 expected = 1; expected <= 3; ++expected) {
        const auto a = first.ping(PingCheck::EchoData);
        const auto b = second.ping(PingCheck::EchoData);
        // Has to come before the dereferences below: a ping without a result returns an empty
        // optional, and the macro leaves the test then.
        QVERIFY2(a && b, qPrintable(first.lastError() + second.lastError()));
        QCOMPARE(a->ReplyStatusType, EchoReplyStatus::Type::EchoReply);
        QCOMPARE(b->ReplyStatusType, EchoReplyStatus::Type::EchoReply);
        QCOMPARE(a->SequenceId, expected);
        QCOMPARE(b->SequenceId, expected);
        // An ICMP echo has an 8-byte header, followed here by the 24 bytes of data. More is
        // allowed, as the count may include other headers.
        QVERIFY(a->BytesReceived >= 8 + 24);
    }
    QVERIFY(!first.setHost(QStringLiteral("localhost"))); // no name lookup
}

// No widgets are used, so a core application is enough; it still supplies the event loop that the
// signal spies wait on.
QTEST_GUILESS_MAIN(tst_PingCheck)
#include "tst_PingCheck.moc"
