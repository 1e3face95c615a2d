#include "widgets/ResultLine.h"

#include <QDir>

ResultLine::ResultLine(QWidget* parent)
    : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The sentence may need two lines in a narrow window; the path is shortened instead.
    setWordWrap(true);
}

void ResultLine::showFile(const QString& sentence, const QString& path) {
    m_sentence = sentence;
    m_path = QDir::toNativeSeparators(path);
    showText();
}

void ResultLine::clearResult() {
    m_sentence.clear();
    m_path.clear();
    clear();
    setToolTip(QString());
}

void ResultLine::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    if (!m_sentence.isEmpty())
        showText();
}

void ResultLine::showText() {
    // Word wrapping breaks only between words, and a path is one long word.
    const QString path = fontMetrics().elidedText(m_path, Qt::ElideMiddle, contentsRect().width() - 1);
    setText(m_sentence + QLatin1Char('\n') + path);
    setToolTip(m_path);
}
