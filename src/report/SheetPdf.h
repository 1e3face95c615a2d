#pragma once

#include "base/Result.h"
#include "report/SheetRenderer.h"

#include <QByteArray>

struct CommissioningSheet;

// The commissioning sheet as a PDF document of one or two A4 pages, laid out by Qt's own text
// document. Needs a QGuiApplication for its fonts; without one it fails rather than crash.
Result<QByteArray> commissioningSheetPdf(const CommissioningSheet& sheet);

// The window's renderer, which has Qt Gui at hand.
class PdfSheetRenderer : public SheetRenderer {
public:
    Result<QByteArray> render(const CommissioningSheet& sheet) override { return commissioningSheetPdf(sheet); }
};
