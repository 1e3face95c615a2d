/*
 * Checks how a version text becomes a number, which addresses are asked, and which outcome each
 * kind of server reply leads to. Requests go through NetworkHttpGet to a TestHttpServer in the
 * same process, so both sides depend on the event loop running while a request is open. One table,
 * answers_data(), serves the check that waits and the one that does not. Its rows take 2.002 for
 * the program's own version and have to be revised when that number changes.
 */
#include "base/Product.h"
#include "seams/NetworkHttpGet.h"
#include "shell/VersionCheck.h"

#include "Processes.h"
#include "TestHttpServer.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

class tst_VersionCheck : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void convVersion_data();
    void convVersion();
    void addressesOnTheMakersServer();
    void anotherServerKeepsOnlySchemeHostAndPort();
    void answers_data();
    void answers();
    // QTest finds a table by the name of its test, so this slot passes on to the shared one.
    void answersWithoutWaiting_data() { answers_data(); }
    void answersWithoutWaiting();
    void requestWithoutWaitingGoesWithItsReceiver();
    void requestAsksForTheSoftwareCodeWithoutCookies();
    void eventsGoOnWhileWaiting();
};

// Runs once before the first test, so the library path is set before any request is made.
void tst_VersionCheck::initTestCase() {
    // The HTTP module is loaded from the library paths, as the programs beside it find it.
    QCoreApplication::addLibraryPath(QStringLiteral(FABRICATOR_HTTP_MODULE_DIR));
}

// A version becomes a whole number by leaving out the point, so 2.002 gives 2002. Text that cannot
// be read gives -1.
void tst_VersionCheck::convVersion_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("number");
    QTest::addRow("own version") << "2.002" << 2002;
    QTest::addRow("answer") << "VER. 2.013" << 2013;
    QTest::addRow("lower case prefix") << "ver. 2.010" << 2010;
    // What follows the first blank is cut to five characters: "2.003 beta" leaves "2.003", and the
    // rest does not matter.
    QTest::addRow("only five characters after the blank count") << "VER. 2.003 beta" << 2003;
    QTest::addRow("blanks after the first one are trimmed") << "VER.   2.003  " << 2003;
    QTest::addRow("line breaks trimmed") << "VER. 2.003\r\n" << 2003;
    // The five characters are "10.00" here, which do not have the point in second place.
    QTest::addRow("two digits before the point") << "VER. 10.001" << -1;
    QTest::addRow("too short") << "VER. 2.1" << -1;
    QTest::addRow("empty") << "" << -1;
    QTest::addRow("prefix only") << "VER." << -1;
    QTest::addRow("letter in the digits") << "VER. 2.00a" << -1;
    // Without a blank the text is taken from its start and cut in the same way: "2.0031" becomes
    // "2.003" and then 2003.
    QTest::addRow("whole text without a blank") << "2.0031" << 2003;
    // Without the point "x.123" is "x123", which is read as a hexadecimal number, 291 in decimal.
    QTest::addRow("integer-text rule: hexadecimal") << "VER. x.123" << 0x123;
    // "-.999" becomes "-999". A negative result is thus not always the -1 for unreadable text.
    QTest::addRow("integer-text rule: sign") << "VER. -.999" << -999;
}

void tst_VersionCheck::convVersion() {
    QFETCH(QString, text);
    QFETCH(int, number);
    QCOMPARE(VersionCheck::Conv_Version(text), number);
}

void tst_VersionCheck::addressesOnTheMakersServer() {
    QCOMPARE(VersionCheck::queryUrl().toString(),
             QStringLiteral("http://%1/home/download/GetversionSW.asp?nomesw=RI41830").arg(Product::MakerHost));
    // The part after # is for the browser and is not sent to the server. This path is written
    // "Home" and the other "home": the comparison is exact, so the difference has to be kept.
    QCOMPARE(VersionCheck::downloadUrl().toString(),
             QStringLiteral("http://%1/Home/download/download.asp#RA41830Z").arg(Product::MakerHost));
}

void tst_VersionCheck::anotherServerKeepsOnlySchemeHostAndPort() {
    // Path, query and fragment are given so that the test can show them being dropped, while
    // scheme, host and port stay.
    const QUrl server(QStringLiteral("https://127.0.0.1:8080/some/path?x=1#frag"));
    QCOMPARE(VersionCheck::queryUrl(server).toString(),
             QStringLiteral("https://127.0.0.1:8080/home/download/GetversionSW.asp?nomesw=RI41830"));
    QCOMPARE(VersionCheck::downloadUrl(server).toString(),
             QStringLiteral("https://127.0.0.1:8080/Home/download/download.asp#RA41830Z"));
}

// How the other side behaves in a row. Just Responds uses the bytes in the column raw; for
// ClosedPort nothing listens at the address at all.
enum class Server { Responds, Silent, Endless, EndlessChunks, ClosedPort };
// Makes the type known to Qt's meta-type system, through which the table stores its values and
// QFETCH gets them back.
Q_DECLARE_METATYPE(Server)
Q_DECLARE_METATYPE(VersionCheck::Outcome)

void tst_VersionCheck::answers_data() {
    QTest::addColumn<Server>("server");
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<VersionCheck::Outcome>("outcome");
    QTest::addColumn<int>("status"); // the HTTP status the outcome carries, for Status
    using Outcome = VersionCheck::Outcome;
    // Wraps a body in a complete response with the default status, so these rows differ in nothing
    // but the body.
    const auto answer = [](const QByteArray& body) { return TestHttpServer::response(body); };
    QTest::addRow("VER. 2.003") << Server::Responds << answer("VER. 2.003") << Outcome::Newer << 200;
    QTest::addRow("VER. 2.002") << Server::Responds << answer("VER. 2.002") << Outcome::NotNewer << 200;
    QTest::addRow("VER. 1.999") << Server::Responds << answer("VER. 1.999") << Outcome::NotNewer << 200;
    QTest::addRow("ver. 2.010") << Server::Responds << answer("ver. 2.010") << Outcome::Newer << 200;
    QTest::addRow("VER. 0.000") << Server::Responds << answer("VER. 0.000") << Outcome::NotNewer << 200;
    // A body that Conv_Version() turns into -1, such as this one, "VER. 10.001" or "VER. 2.1", is
    // not an error: it counts as not newer.
    QTest::addRow("empty") << Server::Responds << answer("") << Outcome::NotNewer << 200;
    QTest::addRow("2.003") << Server::Responds << answer("2.003") << Outcome::Newer << 200;
    QTest::addRow("VER. 10.001") << Server::Responds << answer("VER. 10.001") << Outcome::NotNewer << 200;
    QTest::addRow("VER. 2.1") << Server::Responds << answer("VER. 2.1") << Outcome::NotNewer << 200;
    QTest::addRow("VER. 2.003 beta") << Server::Responds << answer("VER. 2.003 beta") << Outcome::Newer << 200;
    QTest::addRow("line breaks around") << Server::Responds << answer("\r\n\r\nVER. 2.003\r\n\r\n") << Outcome::Newer
                                        << 200;
    // The limit is inclusive: 65536 bytes are accepted, and one more, in the next row, is too long
    // although the version stands at the start.
    QTest::addRow("body of the size limit")
        << Server::Responds << answer(QByteArray("VER. 2.003").leftJustified(qsizetype{64} * 1024, ' '))
        << Outcome::Newer << 200;
    QTest::addRow("body beyond the size limit")
        << Server::Responds << answer(QByteArray("VER. 2.003").leftJustified(64 * 1024 + 1, ' ')) << Outcome::TooLong
        << 0;
    // The error replies carry the body of a newer version on purpose: the status must decide
    // before the body is looked at.
    QTest::addRow("error status") << Server::Responds
                                  << TestHttpServer::response("VER. 2.003", "500 Internal Server Error")
                                  << Outcome::Status << 500;
    QTest::addRow("not found") << Server::Responds << TestHttpServer::response("VER. 2.003", "404 Not Found")
                               << Outcome::NotFound << 404;
    // A client that followed the redirect would ask this server a second time, which answers()
    // notices by counting requests.
    QTest::addRow("redirect") << Server::Responds
                              << TestHttpServer::response("VER. 2.003", "302 Found",
                                                          "Location: /home/download/GetversionSW.asp?nomesw=X\r\n")
                              << Outcome::Status << 302;
    // The header promises 100 bytes but the connection closes after 10. The part that came reads
    // like a newer version and must not be used.
    QTest::addRow("broken transfer")
        << Server::Responds
        << QByteArray("HTTP/1.0 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\nVER. 2.003")
        << Outcome::NoAnswer << 0;
    QTest::addRow("never answers") << Server::Silent << QByteArray() << Outcome::NoAnswer << 0;
    // With no end to wait for, the size limit has to stop the transfer. It must do so before the
    // time-out, which would give NoAnswer.
    QTest::addRow("answers without end") << Server::Endless << QByteArray() << Outcome::TooLong << 0;
    QTest::addRow("answers in chunks without end") << Server::EndlessChunks << QByteArray() << Outcome::TooLong << 0;
    QTest::addRow("closed port") << Server::ClosedPort << QByteArray() << Outcome::Refused << 0;
}

namespace {

// Has the server answer as the case says; the address to ask, the port of a closed server for
// ClosedPort, empty when no port could be had.
QUrl serve(TestHttpServer& http, Server server, const QByteArray& raw) {
    QUrl address = http.url();
    if (server == Server::ClosedPort) {
        // Port 0 lets the system pick a free port. The server is destroyed when the block ends, so
        // the port was just free and nobody listens on it when the request arrives.
        QTcpServer closed;
        if (!closed.listen(QHostAddress::LocalHost, 0))
            return QUrl();
        address.setPort(closed.serverPort());
    } else if (server == Server::Silent) {
        http.setMode(TestHttpServer::Mode::Silent);
    } else if (server == Server::Endless) {
        http.setMode(TestHttpServer::Mode::Endless);
    } else if (server == Server::EndlessChunks) {
        http.setMode(TestHttpServer::Mode::EndlessChunks);
    } else {
        http.respondWith(raw);
    }
    return address;
}

} // namespace

// Every answer goes through a real request to a server on the loopback address: the outcome, and
// whether it counts as a newer version.
void tst_VersionCheck::answers() {
    QFETCH(Server, server);
    QFETCH(QByteArray, raw);
    QFETCH(VersionCheck::Outcome, outcome);
    QFETCH(int, status);

    TestHttpServer http;
    QVERIFY(http.isListening());
    const QUrl address = serve(http, server, raw);
    // An empty address means serve() found no port. Without this check the request would go to the
    // default server.
    QVERIFY(!address.isEmpty());

    // Chunks of one byte each take a while to make 64 KiB on a loaded machine: the time-out must not come
    // first there.
    const int TimeoutMs = server == Server::EndlessChunks ? 5000 : 2000;
    NetworkHttpGet get(TimeoutMs);
    QElapsedTimer clock;
    clock.start();
    const VersionCheck::Answer answer = VersionCheck::checkVersion(get, address);
#ifdef Q_OS_WIN
    if (runsUnderWine() && (server == Server::Endless || server == Server::EndlessChunks)) {
        // There a server in this process that sends without end holds back this process's events while it
        // sends, the body's among them: the time-out may come first, and the time is not measured.
        QVERIFY(answer.outcome == outcome || answer.outcome == VersionCheck::Outcome::NoAnswer);
        return;
    }
#endif
    QCOMPARE(answer.outcome, outcome);
    // The status is compared for these two outcomes alone. In the other rows the column is filled
    // but not looked at.
    if (outcome == VersionCheck::Outcome::Status || outcome == VersionCheck::Outcome::NotFound)
        QCOMPARE(answer.status, status);
    // For a closed port the request goes to another port, so the server here sees none.
    if (server != Server::ClosedPort)
        QCOMPARE(http.requests.size(), 1); // one request; a redirect is not followed
    // Two seconds are allowed on top of the time-out for a loaded machine.
    QVERIFY2(clock.elapsed() < TimeoutMs + 2000, "the request outlived its time-out");
}

// The same answers come to a check that does not wait: it returns at once, and the outcome comes
// from the event loop, once.
void tst_VersionCheck::answersWithoutWaiting() {
    // The column status is not fetched, since this kind of check reports no more than true or
    // false.
    QFETCH(Server, server);
    QFETCH(QByteArray, raw);
    QFETCH(VersionCheck::Outcome, outcome);

    TestHttpServer http;
    QVERIFY(http.isListening());
    const QUrl address = serve(http, server, raw);
    QVERIFY(!address.isEmpty());

    NetworkHttpGet get(server == Server::EndlessChunks ? 5000 : 2000);
    // The request belongs to this object while it runs, which is why its list of children is
    // examined at the end.
    QObject receiver;
    QList<bool> outcomes;
    VersionCheck::checkVersionLater(
        get, &receiver, [&](bool found) { outcomes.append(found); }, address);
    // The callback must not run inside checkVersionLater(), not even when the port is closed and
    // the failure comes fast.
    QVERIFY(outcomes.isEmpty());
    // Waits up to 10 seconds, longer than the longest time-out of 5, so a request that runs into
    // its time-out is still seen.
    QTRY_COMPARE_WITH_TIMEOUT(outcomes.size(), 1, 10000);
    // Only a newer version counts: whatever else came, the answer is false.
    QCOMPARE(outcomes.first(), outcome == VersionCheck::Outcome::Newer);
    // Leaves the event loop a little more time, in which a second call of the callback would show.
    QTest::qWait(50);
    QCOMPARE(outcomes.size(), 1);
    // The finished request does not stay with its receiver.
    QTRY_VERIFY(receiver.children().isEmpty());
}

// Whoever starts a check may be gone before the answer arrives. The callback must then not be
// called, since what it refers to may be gone too.
void tst_VersionCheck::requestWithoutWaitingGoesWithItsReceiver() {
    TestHttpServer http;
    http.respondWith(TestHttpServer::response("VER. 2.003"));
    http.setDelay(200);
    NetworkHttpGet get(2000);
    // Declared outside the block, because it has to be readable after the receiver is destroyed.
    bool called = false;
    {
        QObject receiver;
        VersionCheck::checkVersionLater(
            get, &receiver, [&](bool) { called = true; }, http.url());
        // Makes sure the request is under way before the block ends and the receiver goes. The
        // answer is held back for 200 ms, so it has not come yet.
        QTRY_COMPARE(http.requests.size(), 1);
    }
    // Three times the delay of the answer, so a callback that was still alive would have run by
    // now.
    QTest::qWait(600);
    QVERIFY(!called);
}

void tst_VersionCheck::requestAsksForTheSoftwareCodeWithoutCookies() {
    TestHttpServer http;
    // The reply sets a cookie for the whole server. A client that kept it would send it with the
    // second request, which is why two are made.
    http.respondWith(TestHttpServer::response("VER. 2.003", "200 OK", "Set-Cookie: session=1; Path=/\r\n"));
    NetworkHttpGet get(2000);
    QVERIFY(VersionCheck::Check_Version(get, http.url()));
    QVERIFY(VersionCheck::Check_Version(get, http.url()));

    QCOMPARE(http.requests.size(), 2);
    for (const QByteArray& head : http.requests) {
        QVERIFY2(head.startsWith("GET /home/download/GetversionSW.asp?nomesw=RI41830 HTTP/1."), head.constData());
        // Header names may be written in any case, so the head is lowered first. The line break in
        // front ties the match to the start of a header.
        QVERIFY2(!head.toLower().contains("\r\ncookie:"), head.constData());
    }
}

// The caller waits, but timers (and so repaints) keep running meanwhile.
void tst_VersionCheck::eventsGoOnWhileWaiting() {
    TestHttpServer http;
    // The server stays silent, so the request lasts for its full time-out of 400 ms and leaves the
    // ticker time to run.
    http.setMode(TestHttpServer::Mode::Silent);
    int ticks = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, this, [&] { ++ticks; });
    ticker.start(20);
    NetworkHttpGet get(400);
    QCOMPARE(get.get(VersionCheck::queryUrl(http.url())).kind, HttpReply::Kind::NoAnswer);
    // A tick each 20 ms would make about 20. Five are enough to show that events are handled, and
    // leave room for a slow machine.
    QVERIFY2(ticks >= 5, qPrintable(QString::number(ticks)));
}

// The network classes and timers need an application object and its event loop but no window, so
// the variant without a GUI is used.
QTEST_GUILESS_MAIN(tst_VersionCheck)
#include "tst_VersionCheck.moc"
