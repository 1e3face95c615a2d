#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

// Presses a key on the next message box that opens, as a user would: armed before the action that
// shows the box, it waits for the box, notes its text and its default button, and presses the key.
class NextMessageBox : public QObject {
public:
    explicit NextMessageBox(Qt::Key key = Qt::Key_Return)
        : m_key(key) {
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, &NextMessageBox::look);
        m_timer.start();
    }

    bool shown = false;
    QString text;
    // The standard button that Return presses.
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;

private:
    void look() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        m_timer.stop();
        shown = true;
        text = box->text();
        if (QPushButton* button = box->defaultButton())
            defaultButton = box->standardButton(button);
        QTest::keyClick(box, m_key);
    }

    Qt::Key m_key;
    QTimer m_timer;
};
