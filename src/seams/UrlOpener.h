#pragma once

#include <QUrl>

// Seam: opens a web address in the user's default browser.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual void open(const QUrl& url) = 0;
};
