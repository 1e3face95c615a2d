#pragma once

#include "common/HttpGet.h"

#include <QList>

// Answers every request with the same body, or fails it when none is set; records the addresses.
class FakeHttpGet : public HttpGet {
public:
    std::optional<QByteArray> get(const QUrl& url) override {
        requested.append(url);
        return answer;
    }
    std::optional<QByteArray> answer;
    QList<QUrl> requested;
};
