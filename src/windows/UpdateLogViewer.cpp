/*
 * Shows the configuration's latest update log in a read-only window. The viewer is built once and
 * reused, so its owner calls showLog before each exec to load the text and renew the title.
 */
#include "windows/UpdateLogViewer.h"

#include "lang/TextIndex.h"
#include "update/UpdateLog.h"
#include "widgets/Look.h"
#include "workspace/Workspace.h"

#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>

UpdateLogViewer::UpdateLogViewer(Workspace& ws, QWidget* parent)
    : FabDialog(ws, parent) {
    setObjectName(QStringLiteral("UpdateLogViewer"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setClientSize(640, 440);

    E_Log = Look::named<QPlainTextEdit>(this, "E_Log");
    // The height is 440 - 75 - 40 - 8 = 317, so the text ends at 392, 48 pixels above the lower
    // edge. Wrapping is off because it would break the columns.
    E_Log->setGeometry(16, 75, 608, 440 - 75 - 40 - 8);
    E_Log->setReadOnly(true);
    E_Log->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Updaters line up their output in columns.
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPixelSize(11);
    E_Log->setFont(fixed);

    Btn_Close = Look::pictureButton(buttonPanel(), "Btn_Close", Pictures::Kind::Close, QRect(16, 6, 110, 28));
    connect(Btn_Close, &QPushButton::clicked, this, &QDialog::accept);
    // Last, since it writes to the close button made just above.
    Set_Lang();
}

void UpdateLogViewer::Set_Lang() {
    setWindowTitle(m_ws.text(TextIndex::UpdateLogTitle));
    Look::setCaption(L_SW_Desc, m_ws.text(TextIndex::UpdateLogTitle) + QStringLiteral(": ") + m_ws.Project_Name);
    Btn_Close->setText(m_ws.text(TextIndex::CloseCaption));
}

Result<void> UpdateLogViewer::showLog() {
    const Result<QString> log = UpdateLog::latest(m_ws, m_ws.updateLogFile());
    if (!log)
        return log.failure();
    // Applied again because the open configuration, whose name is in the caption, may have changed
    // since the last showing.
    Set_Lang();
    E_Log->setPlainText(log->isEmpty() ? m_ws.text(TextIndex::UpdateLogEmpty) : *log);
    E_Log->verticalScrollBar()->setValue(E_Log->verticalScrollBar()->maximum());
    E_Log->moveCursor(QTextCursor::End);
    return succeeded();
}
