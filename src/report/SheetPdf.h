#pragma once

#include "base/Result.h"
#include "report/SheetRenderer.h"

#include <QByteArray>

struct CommissioningSheet;

// The commissioning sheet as a PDF document of one A4 page, laid out by Qt's own text document and
// set smaller when that is needed to keep it to one page. A sheet that no page holds (texts or values
// far longer than any translation) takes several pages, each headed by the configuration's name, with
// the signatures together on the last. Needs a QGuiApplication for its fonts; without one it fails
// rather than crash.
Result<QByteArray> commissioningSheetPdf(const CommissioningSheet& sheet);

// The window's renderer, which has Qt Gui at hand.
class PdfSheetRenderer : public SheetRenderer {
public:
    Result<QByteArray> render(const CommissioningSheet& sheet) override { return commissioningSheetPdf(sheet); }
};
