/*
 * Fetches one URL over HTTP and blocks the caller until the answer is complete, the time is up or
 * the body grows too long. get runs a local event loop whose signals share a body buffer and an
 * abandoned flag, and it yields a body only for a 2xx answer. The exported function turns that
 * into a bool and writes the caller's body only on success.
 */
#include "common/HttpModule.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <memory>
#include <optional>
#include <type_traits>

namespace {

std::optional<QByteArray> get(const QUrl& url, int timeoutMs, qint64 maxBodyBytes) {
    QNetworkAccessManager manager;
    manager.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);

    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);

    const std::unique_ptr<QNetworkReply> reply(manager.get(request));
    QByteArray body;
    bool abandoned = false;

    // Reads what has arrived, one byte beyond the limit at most, so that a body that is too long is seen.
    const auto takeArrived = [&] {
        if (abandoned)
            return;
        // With a limit of 10 and 8 bytes held, up to 3 are read; a total of 11 then ends the
        // transfer.
        body += reply->read(maxBodyBytes + 1 - body.size());
        if (body.size() > maxBodyBytes) {
            // Set before abort, which emits finished and so can run connected code before it
            // returns.
            abandoned = true;
            reply->abort();
        }
    };

    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
        abandoned = true;
        reply->abort();
    });
    QObject::connect(reply.get(), &QNetworkReply::readyRead, &loop, takeArrived);
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);

    // A reply that has already finished does not emit finished again, so the loop would only end
    // at the deadline.
    if (!reply->isFinished()) {
        deadline.start(timeoutMs);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        deadline.stop();
    }
    takeArrived();

    if (abandoned || reply->error() != QNetworkReply::NoError)
        return std::nullopt;
    // A missing status converts to 0 and is refused, as is a redirect, which is not followed.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status < 200 || status > 299)
        return std::nullopt;
    return body;
}

} // namespace

extern "C" Q_DECL_EXPORT bool fabricator_http_get(const QUrl& url, int timeoutMs, qint64 maxBodyBytes,
                                                  QByteArray* body) {
    static_assert(std::is_same_v<decltype(&fabricator_http_get), HttpModule::Get>);
    std::optional<QByteArray> answer = get(url, timeoutMs, maxBodyBytes);
    if (!answer)
        return false;
    *body = std::move(*answer);
    return true;
}
