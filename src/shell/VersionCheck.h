#pragma once

#include <QString>
#include <QUrl>

#include <functional>

class HttpGet;
struct Workspace;
struct HttpReply;
class QObject;

// The online check for a newer version of the configurator: the maker's server publishes the latest
// version of the software code, and the answer is compared with the own version.
namespace VersionCheck {

// The maker's web server (scheme and host); the check and the download page both live there.
QUrl makerServer();
// The server given by URL: only its scheme, host and port are kept.
QUrl serverFrom(const QUrl& url);

// The address that answers with the published version of this software.
QUrl queryUrl(const QUrl& server = makerServer());
// The download page of the configurator.
QUrl downloadUrl(const QUrl& server = makerServer());

// The number of a version text such as "VER. 2.013" (2013); -1 when none can be made.
int Conv_Version(const QString& Ver_str);

// True exactly when the server's answer publishes a higher version than the own one.
bool isNewerAnswer(const QString& answer);

// What the server said to the question, one of these.
enum class Outcome {
    Newer,    // it answered with a higher version than the own one
    NotNewer, // it answered, with the own version, a lower one, none ("VER. 0.000") or no version at all
    NoAnswer, // no whole answer came: no connection, no such host, the time-out, a transfer broken off
    Refused,  // the connection was refused
    NotFound, // it has no such page (404)
    Status,   // it answered with another status than success (a redirect, 500)
    TooLong,  // its answer is longer than the version answer may be (64 KiB)
};
struct Answer {
    Outcome outcome = Outcome::NoAnswer;
    int status = 0; // Status: the HTTP status
};
Answer answerOf(const HttpReply& reply);
// Whether the server answered the question (newer or not).
inline bool answered(const Answer& answer) {
    return answer.outcome == Outcome::Newer || answer.outcome == Outcome::NotNewer;
}

// The line that says why no usable answer came from server, in the workspace's language; empty for an
// answer.
QString failureLine(const Workspace& ws, const Answer& answer, const QUrl& server);

// Asks the server once and says what came of it.
Answer checkVersion(HttpGet& http, const QUrl& server = makerServer());

// Asks the server once; every failure of the request counts as "no newer version". Never reports.
bool Check_Version(HttpGet& http, const QUrl& server = makerServer());

// The same check without waiting: returns at once, and done gets the outcome from the event loop,
// unless receiver is destroyed first.
void checkVersionLater(HttpGet& http, QObject* receiver, std::function<void(bool newer)> done,
                       const QUrl& server = makerServer());

} // namespace VersionCheck
