/*
 * Runs the check-version command and compares its exit status, both outputs and the address it
 * asked. The tests call the command through CliRunner, whose fakeHttp gives a prepared reply and
 * records the requests; endlessAnswerIsRefusedSoon starts the real program against a server on a
 * thread of this process instead. Status 0 means that the server answered with a version, 2 that
 * the command line was wrong, and 3 that no usable answer came. The workspace and the runner are
 * made anew before each test and each row, so the recorded requests belong to one run.
 */
#include "CliRunner.h"
#include "Sanitized.h"
#include "TestFiles.h"
#include "TestHttpServer.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

// The version check of the command line: which address it asks and what it makes of the answer. The
// HTTP request itself is tested against a server on the loopback address with the version check.
class tst_CliCheckVersion : public QObject {
    Q_OBJECT
private slots:
    void init();
    void answers_data();
    void answers();
    void messagesFollowTheLanguage();
    void endlessAnswerIsRefusedSoon();
    void usage_data();
    void usage();

private:
    // Declared ahead of m_cli and therefore destroyed after it, so the folder outlasts the runner
    // that works in it.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<CliRunner> m_cli;
};

// Qt Test calls this before each row as well as before each test. The runner is given the path of
// the new folder, so the folder has to be made first.
void tst_CliCheckVersion::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    m_cli = std::make_unique<CliRunner>(m_dir->path());
}

// Makes HttpReply known to Qt's meta types, through which the table stores a cell and QFETCH takes
// it out again. The macro has to stand outside any class or function.
Q_DECLARE_METATYPE(HttpReply)

void tst_CliCheckVersion::answers_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<HttpReply>("reply");
    QTest::addColumn<QString>("request");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    // The host is a string literal set by the build, joined to the scheme by the compiler.
    const QString maker = QStringLiteral("http://" FABRICATOR_MAKER_HOST);
    const QString given = QStringLiteral("http://127.0.0.1:8080");
    const QString query = QStringLiteral("/home/download/GetversionSW.asp?nomesw=RI41830");
    // The place marker takes the server that was asked, so the link shown leads to the given
    // server and not back to the maker's.
    const QString newer = QStringLiteral("New Version Available. Click Here for more Details\n%1"
                                         "/Home/download/download.asp#RA41830Z\n");
    const QString same = QStringLiteral("No Update Available\n");
    // Only scheme, host and port of a given address count.
    const QStringList server{QStringLiteral("--server"),
                             QStringLiteral("http://127.0.0.1:8080/elsewhere?nomesw=OTHER")};
    using Kind = HttpReply::Kind;

    // The server answered: status 0, newer or not.
    QTest::addRow("maker's server, newer")
        << QStringList() << HttpReply::withBody("VER. 2.003") << maker + query << 0 << newer.arg(maker) << QString();
    QTest::addRow("given server, newer") << server << HttpReply::withBody("VER. 2.003") << given + query << 0
                                         << newer.arg(given) << QString();
    // Together with the row above this fixes the edge: 2.003 is reported as new and 2.002 is not.
    QTest::addRow("same") << server << HttpReply::withBody("VER. 2.002") << given + query << 0 << same << QString();
    // A version lower than the program's own is no update either, and the answer still counts as
    // one: status 0.
    QTest::addRow("none published") << server << HttpReply::withBody("VER. 0.000") << given + query << 0 << same
                                    << QString();
    // An IPv6 host has to keep its brackets, in the request as well as in the link, or the port
    // could not be told from the address.
    QTest::addRow("https on ::1") << QStringList{QStringLiteral("--server"), QStringLiteral("https://[::1]:8443")}
                                  << HttpReply::withBody("VER. 2.003") << QStringLiteral("https://[::1]:8443") + query
                                  << 0 << newer.arg(QStringLiteral("https://[::1]:8443")) << QString();
    // No usable answer: status 3, and a line that says which, on standard error.
    QTest::addRow("no answer") << server << HttpReply::failed(Kind::NoAnswer) << given + query << 3 << QString()
                               << QStringLiteral("No answer from http://127.0.0.1:8080\n");
    QTest::addRow("refused") << server << HttpReply::failed(Kind::Refused) << given + query << 3 << QString()
                             << QStringLiteral("http://127.0.0.1:8080 refused the connection\n");
    // 404 has a message of its own; the next row shows that another status is reported by its
    // number.
    QTest::addRow("not found") << server << HttpReply::failed(Kind::Status, 404) << given + query << 3 << QString()
                               << QStringLiteral("http://127.0.0.1:8080 has no version page for this software (not "
                                                 "found)\n");
    QTest::addRow("server error") << server << HttpReply::failed(Kind::Status, 500) << given + query << 3 << QString()
                                  << QStringLiteral("http://127.0.0.1:8080 answered with status 500 instead of a "
                                                    "version\n");
    QTest::addRow("too long") << server << HttpReply::failed(Kind::TooLong) << given + query << 3 << QString()
                              << QStringLiteral("The answer of http://127.0.0.1:8080 is longer than 64 KiB; it is not "
                                                "used\n");
}

void tst_CliCheckVersion::answers() {
    QFETCH(QStringList, arguments);
    QFETCH(HttpReply, reply);
    QFETCH(QString, request);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);
    // The reply has to be in place before the run, because the command asks for it while it runs.
    m_cli->fakeHttp.reply = reply;

    const CliRun run = m_cli->run(QStringList{QStringLiteral("check-version")} + arguments);
    QCOMPARE(run.status, status);
    QCOMPARE(run.out, out);
    QCOMPARE(run.err, err);
    // Comparing the whole list also proves that one request was made, with no second attempt after
    // a failure.
    QCOMPARE(m_cli->fakeHttp.requested, QList<QUrl>{QUrl(request)});
}

void tst_CliCheckVersion::messagesFollowTheLanguage() {
    // The language file replaces the text "No Update Available". The bytes C3 BC are the UTF-8
    // form of the letter compared as U+00FC at the end.
    QVERIFY(TestFiles::write(m_dir->filePath(QStringLiteral("LANGUAGE/Deutsch.lng")), "STR53 = Kein Update verf\xC3\xBC"
                                                                                      "gbar\r\n"));
    m_cli->fakeHttp.answer = QByteArray("VER. 2.002");
    const CliRun run =
        m_cli->run({QStringLiteral("--language"), QStringLiteral("Deutsch"), QStringLiteral("check-version"),
                    QStringLiteral("--server"), QStringLiteral("http://127.0.0.1:9")});
    // The language changes the words and not the status: an answer without a newer version stays
    // 0.
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, QStringLiteral("Kein Update verf\u00FCgbar\n"));
}

#ifndef Q_OS_WIN
namespace {

// What the real program printed, its status, and its peak memory and time, which only the waiting
// parent can see.
struct ProgramRun {
    // Stays -1 when the program could not be started or was ended by a signal, so neither can pass
    // for a real exit status.
    int status = -1;
    QString out;
    QString err;
    // Taken from ru_maxrss, which Linux counts in KiB.
    qint64 peakKiB = 0;
    qint64 elapsedMs = 0;
};

// Starts the command-line program with its outputs sent to files, waits for it and collects the
// result. Files are used because this process does not read while it waits: a full pipe would
// block both sides. They lie in the workspace folder and are overwritten by the next run.
ProgramRun runProgram(const QString& dir, const QStringList& arguments) {
    const QString out = dir + QStringLiteral("/stdout");
    const QString err = dir + QStringLiteral("/stderr");
    // Owns the bytes of the arguments. The pointers in argv lead into these arrays, so the list
    // must stay unchanged from here until the program has been started.
    QList<QByteArray> words{QByteArray(FABRICATOR_CLI), "--workspace", QFile::encodeName(dir)};
    for (const QString& argument : arguments)
        words.append(argument.toUtf8());
    QList<char*> argv;
    for (QByteArray& word : words)
        argv.append(word.data());
    // The argument list of a new process ends with a null pointer; there is no separate count.
    argv.append(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // With an empty standard input the program cannot wait for someone to type.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, QFile::encodeName(out).constData(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, 2, QFile::encodeName(err).constData(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    // Started before the program, so the time includes its start.
    QElapsedTimer timer;
    timer.start();
    pid_t pid = 0;
    ProgramRun result;
    // posix_spawn returns 0 on success and the error number itself on failure.
    if (posix_spawn(&pid, argv.first(), &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        rusage usage{};
        // wait4 reports the use of this one child, where getrusage would add up all children
        // waited for. The exit status is taken only if the program ended by itself.
        if (::wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status))
            result.status = WEXITSTATUS(status);
        result.peakKiB = usage.ru_maxrss;
    }
    result.elapsedMs = timer.elapsed();
    posix_spawn_file_actions_destroy(&actions);
    // Read after the wait, when the program has written all it will write.
    result.out = QString::fromUtf8(TestFiles::read(out));
    result.err = QString::fromUtf8(TestFiles::read(err));
    return result;
}

} // namespace
#endif

// A server that answers in chunks without end: the program reads no more than the answer may have,
// refuses it as too long, and ends soon, its memory small. The server runs on a thread of its own, so
// that this test may wait for the program meanwhile.
void tst_CliCheckVersion::endlessAnswerIsRefusedSoon() {
#ifdef Q_OS_WIN
    QSKIP("measures the program's peak memory as POSIX systems tell it");
#else
    QThread thread;
    thread.start();
    // An object that lives in the other thread: calls made with it as their context run in that
    // thread's event loop.
    QObject inThread;
    inThread.moveToThread(&thread);
    TestHttpServer* server = nullptr;
    // The call blocks until the server exists, so the pointer is set when the next line uses it. A
    // blocking call needs a receiver in another thread; within one thread it would wait for
    // itself.
    QMetaObject::invokeMethod(
        &inThread,
        [&server] {
            server = new TestHttpServer;
            server->setMode(TestHttpServer::Mode::EndlessChunks);
        },
        Qt::BlockingQueuedConnection);
    const QUrl address = server->url();
    const ProgramRun run =
        runProgram(m_dir->path(), {QStringLiteral("check-version"), QStringLiteral("--server"), address.toString()});
    // The server is deleted in the thread that made it, and before quit, because the call needs
    // the event loop still running. The results are checked after this clean-up: a failed check
    // leaves the function at once and would otherwise leave the thread running.
    QMetaObject::invokeMethod(
        &inThread, [server] { delete server; }, Qt::BlockingQueuedConnection);
    thread.quit();
    thread.wait();

    QCOMPARE(run.status, 3);
    QCOMPARE(run.out, QString());
    QCOMPARE(run.err,
             QStringLiteral("The answer of %1 is longer than 64 KiB; it is not used\n").arg(address.toString()));
    qInfo("check-version took %lld ms and at most %lld KiB", run.elapsedMs, run.peakKiB);
    // Well within the request's time-out of 15 s, at which an answer read without end would stop; about a
    // second here, more on a loaded machine.
    QVERIFY2(run.elapsedMs < 10000, qPrintable(QString::number(run.elapsedMs)));
    // The limit is 65536 KiB, that is 64 MiB. A sanitizer adds much memory of its own, so such a
    // build is not measured.
    if (!SanitizedBuild)
        QVERIFY2(run.peakKiB < qint64(64) * 1024, qPrintable(QString::number(run.peakKiB)));
#endif
}

void tst_CliCheckVersion::usage_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addRow("server without address") << QStringList{QStringLiteral("--server")};
    QTest::addRow("unknown option") << QStringList{QStringLiteral("--port"), QStringLiteral("80")};
    // A well-formed address, refused for its scheme. The next two rows lack the host and the
    // scheme.
    QTest::addRow("local file") << QStringList{QStringLiteral("--server"), QStringLiteral("file:///etc/passwd")};
    QTest::addRow("no host") << QStringList{QStringLiteral("--server"), QStringLiteral("http://")};
    QTest::addRow("not an address") << QStringList{QStringLiteral("--server"), QStringLiteral("127.0.0.1")};
}

void tst_CliCheckVersion::usage() {
    QFETCH(QStringList, arguments);
    const CliRun run = m_cli->run(QStringList{QStringLiteral("check-version")} + arguments);
    // A wrong command line gives 2, which a script can tell from the 3 of a server without a
    // usable answer.
    QCOMPARE(run.status, 2);
    QCOMPARE(run.out, QString());
    QVERIFY(run.err.contains(QLatin1String("usage: fabricator-cli check-version [--server URL]")));
    // The arguments are checked before anything is asked, so a mistake causes no request.
    QVERIFY(m_cli->fakeHttp.requested.isEmpty());
}

QTEST_GUILESS_MAIN(tst_CliCheckVersion)
#include "tst_CliCheckVersion.moc"
