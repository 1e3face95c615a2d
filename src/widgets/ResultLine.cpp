#include "widgets/ResultLine.h"

#include "workspace/Workspace.h"

#include <QDir>

ResultLine::ResultLine(const Workspace& ws, QWidget* parent)
    : QLabel(parent)
    , m_ws(ws) {
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The sentence may need two lines in a narrow window; the path is shortened instead.
    setWordWrap(true);
}

void ResultLine::showFile(int sentence, const QString& path) {
    m_wording = [sentence](const Workspace& ws) { return ws.text(sentence); };
    m_path = QDir::toNativeSeparators(path);
    draw();
}

void ResultLine::showText(int text) {
    showWording([text](const Workspace& ws) { return ws.text(text); });
}

void ResultLine::showWording(Wording wording) {
    m_wording = std::move(wording);
    m_path.clear();
    draw();
}

void ResultLine::clearResult() {
    m_wording = nullptr;
    m_path.clear();
    clear();
    setToolTip(QString());
}

void ResultLine::retranslate() {
    if (m_wording)
        draw();
}

void ResultLine::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    if (!m_path.isEmpty())
        draw();
}

void ResultLine::draw() {
    const QString sentence = m_wording ? m_wording(m_ws) : QString();
    if (m_path.isEmpty()) {
        setText(sentence);
        setToolTip(QString());
        return;
    }
    // Word wrapping breaks only between words, and a path is one long word.
    const QString path = fontMetrics().elidedText(m_path, Qt::ElideMiddle, contentsRect().width() - 1);
    setText(sentence + QLatin1Char('\n') + path);
    setToolTip(m_path);
}
