/*
 * Builds the addresses of the version query and the download page, fetches the published version
 * and decides whether it is higher than the own one. The waiting and the later check both pass the
 * body through isNewerBody to isNewerAnswer, so they judge it alike.
 */
#include "shell/VersionCheck.h"

#include "base/IntText.h"
#include "base/Product.h"
#include "base/TrimBlanks.h"
#include "seams/HttpGet.h"

namespace VersionCheck {

QUrl makerServer() {
    QUrl server;
    server.setScheme(QStringLiteral("http"));
    server.setHost(Product::MakerHost);
    return server;
}

QUrl serverFrom(const QUrl& url) {
    QUrl server;
    server.setScheme(url.scheme());
    server.setHost(url.host());
    // port() is -1 when the URL names none, and setting -1 leaves the port unset.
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

// Takes what follows the first blank: "VER. 2.013" gives "2.013", then the digits "2013".
// Characters after the fifth are ignored.
int Conv_Version(const QString& Ver_str) {
    const qsizetype blank = Ver_str.indexOf(QLatin1Char(' '));
    const QString version =
        trimBlanks(blank >= 0 ? QStringView(Ver_str).mid(blank + 1) : QStringView(Ver_str)).toString();
    // Guards the index 4 below: "2.01" gives -1.
    if (version.size() < 5)
        return -1;
    // The point between the first digit and the other three is skipped.
    const QString digits = QString(version[0]) + version[2] + version[3] + version[4];
    return intTextOr(digits, -1);
}

bool isNewerAnswer(const QString& answer) {
    // Trimmed first, because Conv_Version cuts at the first blank and a leading one would leave
    // "VER." in the text.
    const QString trimmed = trimBlanks(answer).toString();
    const QString comparable = trimmed.toUpper();
    if (comparable.isEmpty() || comparable == QLatin1String("VER. 0.000"))
        return false;
    const int own = Conv_Version(Product::Version);
    const int published = Conv_Version(trimmed);
    // Without the test of own, an own version of -1 would be lower than any published number.
    return own != -1 && published != -1 && published > own;
}

namespace {

bool isNewerBody(const std::optional<QByteArray>& body) {
    return isNewerAnswer(body ? QString::fromUtf8(*body) : QString());
}

} // namespace

bool Check_Version(HttpGet& http, const QUrl& server) {
    return isNewerBody(http.get(queryUrl(server)));
}

void checkVersionLater(HttpGet& http, QObject* receiver, std::function<void(bool newer)> done, const QUrl& server) {
    http.getLater(queryUrl(server), receiver,
                  [done = std::move(done)](const std::optional<QByteArray>& body) { done(isNewerBody(body)); });
}

} // namespace VersionCheck
