#pragma once

#include "report/SheetRenderer.h"

// The command line's renderer: the PDF module's, loaded with the first sheet.
class ModuleSheetRenderer : public SheetRenderer {
public:
    Result<QByteArray> render(const CommissioningSheet& sheet) override;
};
