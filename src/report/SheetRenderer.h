#pragma once

#include "base/Result.h"

#include <QByteArray>

struct CommissioningSheet;

// Seam: lays the commissioning sheet out as a PDF document. Laying out needs Qt Gui, which the
// window has and the command line loads only for this (SheetPdfModule.h).
class SheetRenderer {
public:
    virtual ~SheetRenderer() = default;
    virtual Result<QByteArray> render(const CommissioningSheet& sheet) = 0;
};
