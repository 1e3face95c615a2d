#include "TestFiles.h"
#include "TestHttpServer.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Run {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

} // namespace

// The version check of the command line, against a server on the loopback address.
class tst_CliCheckVersion : public QObject {
    Q_OBJECT
private slots:
    void init();
    void answers_data();
    void answers();
    void messagesFollowTheLanguage();
    void usage_data();
    void usage();

private:
    // Runs the command while this process keeps serving HTTP requests.
    Run runCli(const QStringList& arguments);
    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_CliCheckVersion::init() {
    m_dir = std::make_unique<QTemporaryDir>();
}

Run tst_CliCheckVersion::runCli(const QStringList& arguments) {
    QProcess process;
    QSignalSpy finished(&process, &QProcess::finished);
    process.start(QStringLiteral(FABRICATOR_CLI),
                  QStringList{QStringLiteral("--workspace"), m_dir->path()} + arguments);
    if (!finished.wait(30000))
        qWarning("fabricator-cli did not finish");
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

void tst_CliCheckVersion::answers_data() {
    QTest::addColumn<QByteArray>("response");
    QTest::addColumn<bool>("newer");
    QTest::addRow("newer") << TestHttpServer::response("VER. 2.003") << true;
    QTest::addRow("same") << TestHttpServer::response("VER. 2.002") << false;
    QTest::addRow("error status") << TestHttpServer::response("VER. 2.003", "503 Service Unavailable") << false;
}

void tst_CliCheckVersion::answers() {
    QFETCH(QByteArray, response);
    QFETCH(bool, newer);
    TestHttpServer server;
    server.respondWith(response);
    // Only scheme, host and port of the given address count.
    QUrl given = server.url();
    given.setPath(QStringLiteral("/elsewhere"));
    given.setQuery(QStringLiteral("nomesw=OTHER"));

    const Run run = runCli({QStringLiteral("check-version"), QStringLiteral("--server"), given.toString()});
    QCOMPARE(run.status, 0);
    const QByteArray port = QByteArray::number(server.url().port());
    QCOMPARE(run.out, newer ? "New Version Available. Click Here for more Details\n"
                              "http://127.0.0.1:" +
                                  port + "/Home/download/download.asp#RA41830Z\n"
                            : QByteArray("No Update Available\n"));
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(server.requests.size(), 1);
    QVERIFY(server.requests.first().startsWith("GET /home/download/GetversionSW.asp?nomesw=RI41830 HTTP/1."));
}

void tst_CliCheckVersion::messagesFollowTheLanguage() {
    QVERIFY(TestFiles::write(m_dir->filePath(QStringLiteral("LANGUAGE/Deutsch.lng")), "STR53 = Kein Update verf\xC3\xBC"
                                                                                      "gbar\r\n"));
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
    const QString address = QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort());
    closed.close();

    const Run run = runCli({QStringLiteral("--language"), QStringLiteral("Deutsch"), QStringLiteral("check-version"),
                            QStringLiteral("--server"), address});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, QByteArray("Kein Update verf\xC3\xBCgbar\n"));
}

void tst_CliCheckVersion::usage_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addRow("server without address") << QStringList{QStringLiteral("--server")};
    QTest::addRow("unknown option") << QStringList{QStringLiteral("--port"), QStringLiteral("80")};
    QTest::addRow("local file") << QStringList{QStringLiteral("--server"), QStringLiteral("file:///etc/passwd")};
    QTest::addRow("no host") << QStringList{QStringLiteral("--server"), QStringLiteral("http://")};
    QTest::addRow("not an address") << QStringList{QStringLiteral("--server"), QStringLiteral("127.0.0.1")};
}

void tst_CliCheckVersion::usage() {
    QFETCH(QStringList, arguments);
    const Run run = runCli(QStringList{QStringLiteral("check-version")} + arguments);
    QCOMPARE(run.status, 2);
    QCOMPARE(run.out, QByteArray());
    QVERIFY(run.err.contains("usage: fabricator-cli check-version [--server URL]"));
}

QTEST_GUILESS_MAIN(tst_CliCheckVersion)
#include "tst_CliCheckVersion.moc"
