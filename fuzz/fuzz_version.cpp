// The version check's handling of any answer body of the maker's server.
#include "FuzzSupport.h"

#include "seams/HttpGet.h"
#include "shell/VersionCheck.h"

namespace {

class CannedAnswer : public HttpGet {
public:
    explicit CannedAnswer(QByteArray body)
        : m_body(std::move(body)) {}
    HttpReply get(const QUrl&) override { return HttpReply::withBody(m_body); }
    // Answered at once: the fuzzer runs without an event loop.
    void getLater(const QUrl&, QObject*, Answer answer) override { answer(HttpReply::withBody(m_body)); }

private:
    QByteArray m_body;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray body = FuzzSupport::bytes(data, size);
    CannedAnswer http(body);
    const bool newer = VersionCheck::Check_Version(http, QUrl(QStringLiteral("http://127.0.0.1:1")));
    FuzzSupport::check(newer == VersionCheck::isNewerAnswer(QString::fromUtf8(body)));
    // An answer is an answer, newer or not.
    FuzzSupport::check(
        VersionCheck::answered(VersionCheck::checkVersion(http, QUrl(QStringLiteral("http://127.0.0.1:1")))));
    bool newerLater = !newer;
    VersionCheck::checkVersionLater(
        http, nullptr, [&](bool found) { newerLater = found; }, QUrl(QStringLiteral("http://127.0.0.1:1")));
    FuzzSupport::check(newerLater == newer);
    VersionCheck::Conv_Version(QString::fromUtf8(body));
    VersionCheck::Conv_Version(QString::fromLatin1(body));
    return 0;
}
