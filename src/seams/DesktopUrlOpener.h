#pragma once

#include "seams/UrlOpener.h"

// Opens addresses with the desktop's default browser.
class DesktopUrlOpener : public UrlOpener {
public:
    void open(const QUrl& url) override;
};
