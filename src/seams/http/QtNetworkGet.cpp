#include "seams/HttpModule.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <type_traits>
#include <utility>

namespace {

// One GET: no redirects followed, no cookies, no cache; abandoned after the time-out or when the body
// grows beyond the limit. Qt holds no more of the body than the limit and a byte either: once its buffer
// is full, it reads no more from the connection. It answers once, from the event loop; destroyed
// before, it never answers.
class Request : public QObject {
public:
    Request(const QUrl& url, int timeoutMs, qint64 maxBodyBytes, HttpModule::Done done, QObject* parent = nullptr)
        : QObject(parent)
        , m_maxBodyBytes(maxBodyBytes)
        , m_done(std::move(done)) {
        m_manager.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
        QNetworkRequest request(url);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
        request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);

        m_reply = m_manager.get(request);
        m_reply->setReadBufferSize(maxBodyBytes + 1);
        m_deadline.setSingleShot(true);
        connect(&m_deadline, &QTimer::timeout, this, [this] { abandon(HttpReply::Kind::NoAnswer); });
        connect(m_reply, &QNetworkReply::readyRead, this, [this] { takeArrived(); });
        connect(m_reply, &QNetworkReply::finished, this, [this] { finish(); });
        m_deadline.start(timeoutMs);
    }

    ~Request() override {
        // Abandoned: the reply's last signals must reach nothing of a request that is going.
        m_done = nullptr;
        m_reply->disconnect(this);
        m_reply->abort();
    }

    void setGoneOnceAnswered() { m_goneOnceAnswered = true; }

    Request(const Request&) = delete;
    Request& operator=(const Request&) = delete;

private:
    void abandon(HttpReply::Kind why) {
        if (m_abandoned)
            return;
        m_abandoned = true;
        m_why = why;
        m_reply->abort();
    }

    // Reads what has arrived, one byte beyond the limit at most, so that a body that is too long is seen.
    void takeArrived() {
        if (m_abandoned)
            return;
        m_body += m_reply->read(m_maxBodyBytes + 1 - m_body.size());
        if (m_body.size() > m_maxBodyBytes)
            abandon(HttpReply::Kind::TooLong);
    }

    HttpReply replyOf() const {
        if (m_abandoned)
            return HttpReply::failed(m_why);
        const QNetworkReply::NetworkError error = m_reply->error();
        const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (error == QNetworkReply::ConnectionRefusedError)
            return HttpReply::failed(HttpReply::Kind::Refused);
        // The server answered, whatever it said: Qt gives content and server errors for the statuses it
        // knows (404, 500); a transfer broken off within a 200 is a network error and no whole answer.
        const bool answered =
            error == QNetworkReply::NoError ||
            (error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownContentError) ||
            (error >= QNetworkReply::InternalServerError && error <= QNetworkReply::UnknownServerError);
        if (!answered || status < 100 || status > 599)
            return HttpReply::failed(HttpReply::Kind::NoAnswer);
        if (error == QNetworkReply::NoError && status >= 200 && status <= 299)
            return HttpReply::withBody(m_body, status);
        return HttpReply::failed(HttpReply::Kind::Status, status);
    }

    void finish() {
        m_deadline.stop();
        takeArrived();
        const HttpReply reply = replyOf();
        const HttpModule::Done done = std::exchange(m_done, nullptr);
        if (m_goneOnceAnswered)
            deleteLater();
        if (done)
            done(reply);
    }

    QNetworkAccessManager m_manager;
    QNetworkReply* m_reply = nullptr; // owned by m_manager
    QTimer m_deadline;
    qint64 m_maxBodyBytes;
    QByteArray m_body;
    bool m_abandoned = false;
    HttpReply::Kind m_why = HttpReply::Kind::NoAnswer; // why it was abandoned
    bool m_goneOnceAnswered = false;
    HttpModule::Done m_done;
};

} // namespace

extern "C" Q_DECL_EXPORT void fabricator_http_get(const QUrl& url, int timeoutMs, qint64 maxBodyBytes,
                                                  HttpReply* reply) {
    static_assert(std::is_same_v<decltype(&fabricator_http_get), HttpModule::Get>);
    bool answered = false;
    QEventLoop loop;
    const Request request(url, timeoutMs, maxBodyBytes, [&](const HttpReply& received) {
        *reply = received;
        answered = true;
        loop.quit();
    });
    // The caller waits: windows repaint, but take no clicks or keys meanwhile.
    if (!answered)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
}

extern "C" Q_DECL_EXPORT void fabricator_http_start(const QUrl& url, int timeoutMs, qint64 maxBodyBytes,
                                                    QObject* receiver, const HttpModule::Done& done) {
    static_assert(std::is_same_v<decltype(&fabricator_http_start), HttpModule::Start>);
    // Owned by the receiver until it has answered, then gone with the next turn of the event loop.
    auto* request = new Request(url, timeoutMs, maxBodyBytes, done, receiver);
    request->setGoneOnceAnswered();
}
