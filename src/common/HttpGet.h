#pragma once

#include <QByteArray>
#include <QUrl>

#include <optional>

// Seam: one HTTP GET request, waited for on the calling thread.
class HttpGet {
public:
    virtual ~HttpGet() = default;
    // The body of a successful answer (status 2xx); nothing on any failure of the request.
    virtual std::optional<QByteArray> get(const QUrl& url) = 0;
};
