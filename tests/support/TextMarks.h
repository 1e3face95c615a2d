#pragma once

#include "Controls.h"
#include "workspace/Workspace.h"

#include <QString>
#include <QTest>

#include <initializer_list>

// Texts of another language, each naming its own number: after a window applies them, a test sees
// which text reached which control.
namespace TextMarks {

inline QString mark(int index) {
    return QStringLiteral("T%1").arg(index);
}

// Every text of the table.
inline void markAll(Workspace& ws) {
    for (int i = 0; i < ws.Lang_Texts.size(); ++i)
        ws.Lang_Texts[i] = mark(i);
}

// Only the texts named.
inline void markSome(Workspace& ws, std::initializer_list<int> indices) {
    for (int i : indices) {
        if (i >= Workspace::First_Added_Text)
            ws.Added_Texts[i - Workspace::First_Added_Text] = mark(i);
        else
            ws.Lang_Texts[i] = mark(i);
    }
}

// A table of which text each control shows: the control, whether the text is its hint (tool tip)
// rather than its caption, and the text's number.
inline void addColumns() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("hint");
    QTest::addColumn<int>("index");
}

inline void addRow(const char* name, int index) {
    QTest::newRow(name) << QString::fromLatin1(name) << false << index;
}

inline void addHintRow(const char* name, int index) {
    QTest::addRow("%s hint", name) << QString::fromLatin1(name) << true << index;
}

// One row of such a table: every text marked and applied, the window's title is text titleIndex and
// the control shows its text.
template <class Window>
void checkRow(Workspace& ws, Window& window, int titleIndex) {
    QFETCH(QString, name);
    QFETCH(bool, hint);
    QFETCH(int, index);
    markAll(ws);
    window.Set_Lang();
    QCOMPARE(window.windowTitle(), mark(titleIndex));
    const QWidget* control = Controls::control<QWidget>(&window, qPrintable(name));
    QCOMPARE(hint ? control->toolTip() : Controls::caption(control), mark(index));
}

} // namespace TextMarks
