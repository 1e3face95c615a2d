/*
 * Asks a web server for the published version and reduces the reply to an outcome, a line of text
 * or a plain yes or no. The waiting and the deferred check build the same address and classify the
 * reply with the same function, so they agree on what counts as newer. Nothing is kept between
 * calls.
 */
#include "shell/VersionCheck.h"

#include "base/IntText.h"
#include "base/Product.h"
#include "base/TrimBlanks.h"
#include "lang/TextIndex.h"
#include "seams/HttpGet.h"
#include "seams/NetworkHttpGet.h"
#include "workspace/Workspace.h"

namespace VersionCheck {

QUrl makerServer() {
    QUrl server;
    server.setScheme(QStringLiteral("http"));
    server.setHost(Product::MakerHost);
    return server;
}

// A URL without a port reports -1, and setting -1 leaves the port unset, so the scheme's default
// still applies.
QUrl serverFrom(const QUrl& url) {
    QUrl server;
    server.setScheme(url.scheme());
    server.setHost(url.host());
    server.setPort(url.port());
    return server;
}

QUrl queryUrl(const QUrl& server) {
    QUrl url = serverFrom(server);
    url.setPath(QStringLiteral("/home/download/GetversionSW.asp"));
    url.setQuery(QStringLiteral("nomesw=") + Product::SoftwareCode);
    return url;
}

QUrl downloadUrl(const QUrl& server) {
    QUrl url = serverFrom(server);
    url.setPath(QStringLiteral("/Home/download/download.asp"));
    url.setFragment(QStringLiteral("RA41830Z"));
    return url;
}

// Everything up to the first blank is dropped, so "VER. 2.013" leaves "2.013" and gives 2013; a
// text without a blank is taken whole.
int Conv_Version(const QString& Ver_str) {
    const qsizetype blank = Ver_str.indexOf(QLatin1Char(' '));
    const QString version =
        trimBlanks(blank >= 0 ? QStringView(Ver_str).mid(blank + 1) : QStringView(Ver_str)).toString();
    // Index 4 is read below, so five characters are the minimum: "2.1" gives -1. Characters after
    // the fifth are ignored.
    if (version.size() < 5)
        return -1;
    // The point between the first digit and the other three is skipped.
    const QString digits = QString(version[0]) + version[2] + version[3] + version[4];
    return intTextOr(digits, -1);
}

bool isNewerAnswer(const QString& answer) {
    const QString trimmed = trimBlanks(answer).toString();
    // Upper case serves only the comparison with the placeholder, so that "ver. 0.000" is
    // recognised too.
    const QString comparable = trimmed.toUpper();
    if (comparable.isEmpty() || comparable == QLatin1String("VER. 0.000"))
        return false;
    const int own = Conv_Version(Product::Version);
    const int published = Conv_Version(trimmed);
    // Both numbers must be valid: if the own version gave -1, any readable published one would
    // otherwise count as newer. Equal versions give false.
    return own != -1 && published != -1 && published > own;
}

Answer answerOf(const HttpReply& reply) {
    switch (reply.kind) {
    case HttpReply::Kind::Body:
        return {isNewerAnswer(QString::fromUtf8(reply.body)) ? Outcome::Newer : Outcome::NotNewer, reply.status};
    case HttpReply::Kind::Status:
        return {reply.status == 404 ? Outcome::NotFound : Outcome::Status, reply.status};
    case HttpReply::Kind::TooLong:
        return {Outcome::TooLong, reply.status};
    case HttpReply::Kind::Refused:
        return {Outcome::Refused, 0};
    // Shares the return after the switch. Like a refused connection it carries status 0, as there
    // is no HTTP status to report.
    case HttpReply::Kind::NoAnswer:
        break;
    }
    return {Outcome::NoAnswer, 0};
}

QString failureLine(const Workspace& ws, const Answer& answer, const QUrl& server) {
    const QString shown = serverFrom(server).toString();
    switch (answer.outcome) {
    // An answered question has no failure to describe, so both outcomes fall through to the empty
    // string at the end.
    case Outcome::Newer:
    case Outcome::NotNewer:
        break;
    case Outcome::NoAnswer:
        return ws.text(TextIndex::VersionNoAnswer).arg(shown);
    case Outcome::Refused:
        return ws.text(TextIndex::VersionRefused).arg(shown);
    case Outcome::NotFound:
        return ws.text(TextIndex::VersionNotFound).arg(shown);
    case Outcome::Status:
        return ws.text(TextIndex::VersionStatus).arg(shown).arg(answer.status);
    case Outcome::TooLong:
        return ws.text(TextIndex::VersionTooLong).arg(shown).arg(NetworkHttpGet::DefaultMaxBodyBytes / 1024);
    }
    return QString();
}

Answer checkVersion(HttpGet& http, const QUrl& server) {
    return answerOf(http.get(queryUrl(server)));
}

bool Check_Version(HttpGet& http, const QUrl& server) {
    return checkVersion(http, server).outcome == Outcome::Newer;
}

void checkVersionLater(HttpGet& http, QObject* receiver, std::function<void(bool newer)> done, const QUrl& server) {
    // The reply arrives after this function has returned, so done is moved into the lambda rather
    // than captured by reference. The server is needed only to build the address and is not
    // captured.
    http.getLater(queryUrl(server), receiver, [done = std::move(done)](const HttpReply& reply) {
        done(answerOf(reply).outcome == Outcome::Newer);
    });
}

} // namespace VersionCheck
