#pragma once

#include "seams/UrlOpener.h"

#include <QList>

// Records the addresses the system asked to open.
class FakeUrlOpener : public UrlOpener {
public:
    void open(const QUrl& url) override { opened.append(url); }
    QList<QUrl> opened;
};
