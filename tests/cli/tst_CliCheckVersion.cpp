#include "CliRunner.h"
#include "TestFiles.h"

#include <QTemporaryDir>
#include <QTest>

// The version check of the command line: which address it asks and what it makes of the answer. The
// HTTP request itself is tested against a server on the loopback address with the version check.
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
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<CliRunner> m_cli;
};

void tst_CliCheckVersion::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    m_cli = std::make_unique<CliRunner>(m_dir->path());
}

void tst_CliCheckVersion::answers_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("answered");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("request");
    QTest::addColumn<QString>("out");
    const QString maker = QStringLiteral("http://" FABRICATOR_MAKER_HOST);
    const QString given = QStringLiteral("http://127.0.0.1:8080");
    const QString query = QStringLiteral("/home/download/GetversionSW.asp?nomesw=RI41830");
    const QString newer = QStringLiteral("New Version Available. Click Here for more Details\n%1"
                                         "/Home/download/download.asp#RA41830Z\n");
    const QString same = QStringLiteral("No Update Available\n");
    // Only scheme, host and port of a given address count.
    const QStringList server{QStringLiteral("--server"),
                             QStringLiteral("http://127.0.0.1:8080/elsewhere?nomesw=OTHER")};

    QTest::addRow("maker's server, newer")
        << QStringList() << true << QByteArray("VER. 2.003") << maker + query << newer.arg(maker);
    QTest::addRow("given server, newer") << server << true << QByteArray("VER. 2.003") << given + query
                                         << newer.arg(given);
    QTest::addRow("same") << server << true << QByteArray("VER. 2.002") << given + query << same;
    QTest::addRow("request failed") << server << false << QByteArray() << given + query << same;
    QTest::addRow("https on ::1") << QStringList{QStringLiteral("--server"), QStringLiteral("https://[::1]:8443")}
                                  << true << QByteArray("VER. 2.003") << QStringLiteral("https://[::1]:8443") + query
                                  << newer.arg(QStringLiteral("https://[::1]:8443"));
}

void tst_CliCheckVersion::answers() {
    QFETCH(QStringList, arguments);
    QFETCH(bool, answered);
    QFETCH(QByteArray, body);
    QFETCH(QString, request);
    QFETCH(QString, out);
    if (answered)
        m_cli->fakeHttp.answer = body;

    const CliRun run = m_cli->run(QStringList{QStringLiteral("check-version")} + arguments);
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, out);
    QCOMPARE(run.err, QString());
    QCOMPARE(m_cli->fakeHttp.requested, QList<QUrl>{QUrl(request)});
}

void tst_CliCheckVersion::messagesFollowTheLanguage() {
    QVERIFY(TestFiles::write(m_dir->filePath(QStringLiteral("LANGUAGE/Deutsch.lng")), "STR53 = Kein Update verf\xC3\xBC"
                                                                                      "gbar\r\n"));
    const CliRun run =
        m_cli->run({QStringLiteral("--language"), QStringLiteral("Deutsch"), QStringLiteral("check-version"),
                    QStringLiteral("--server"), QStringLiteral("http://127.0.0.1:9")});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, QStringLiteral("Kein Update verf\u00FCgbar\n"));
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
    const CliRun run = m_cli->run(QStringList{QStringLiteral("check-version")} + arguments);
    QCOMPARE(run.status, 2);
    QCOMPARE(run.out, QString());
    QVERIFY2(run.err.endsWith(QStringLiteral(". Usage: fabricator-cli ") +
                              QStringLiteral("check-version [--server URL] [--json]") + QLatin1Char('\n')),
             qPrintable(run.err));
    QCOMPARE(run.err.count(QLatin1Char('\n')), 1);
    QVERIFY(m_cli->fakeHttp.requested.isEmpty());
}

QTEST_GUILESS_MAIN(tst_CliCheckVersion)
#include "tst_CliCheckVersion.moc"
