#pragma once

#include <QLabel>

// The line under a window's controls that says what a step has just written: a sentence, and on a
// second line the file's path, shortened in the middle to the line's width (the whole path in the
// tooltip) so that it never runs past the window's edge.
class ResultLine : public QLabel {
    Q_OBJECT
public:
    explicit ResultLine(QWidget* parent);

    void showFile(const QString& sentence, const QString& path);
    void clearResult();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showText();

    QString m_sentence;
    QString m_path;
};
