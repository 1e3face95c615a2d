#pragma once

#include "app/Workspace.h"

#include <QString>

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
    for (int i : indices)
        ws.Lang_Texts[i] = mark(i);
}

} // namespace TextMarks
