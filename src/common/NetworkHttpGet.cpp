#include "common/NetworkHttpGet.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <memory>

NetworkHttpGet::NetworkHttpGet(int timeoutMs, qint64 maxBodyBytes)
    : m_timeoutMs(timeoutMs)
    , m_maxBodyBytes(maxBodyBytes) {}

std::optional<QByteArray> NetworkHttpGet::get(const QUrl& url) {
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
        body += reply->read(m_maxBodyBytes + 1 - body.size());
        if (body.size() > m_maxBodyBytes) {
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

    if (!reply->isFinished()) {
        deadline.start(m_timeoutMs);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        deadline.stop();
    }
    takeArrived();

    if (abandoned || reply->error() != QNetworkReply::NoError)
        return std::nullopt;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status < 200 || status > 299)
        return std::nullopt;
    return body;
}
