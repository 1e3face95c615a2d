#pragma once

#include "base/Result.h"
#include "widgets/FabDialog.h"

class QPlainTextEdit;
class QPushButton;

// The update log of the open configuration, read only: what the updaters wrote into bin/update.log,
// its latest part, shown at its end where the latest run is.
class UpdateLogViewer : public FabDialog {
    Q_OBJECT
public:
    UpdateLogViewer(Workspace& ws, QWidget* parent);

    void Set_Lang() override;

    // Reads the log again and shows it scrolled to its end; a log that cannot be read is a failure
    // and leaves the viewer as it was.
    Result<void> showLog();

private:
    QPlainTextEdit* E_Log;
    QPushButton* Btn_Close;
};
