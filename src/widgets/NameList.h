#pragma once

class QListView;

// Makes a list of names show each entry within the list's width: a name too long for it loses its
// middle ("Line 3 Pack…ing station 12"), never its start or its end, and no horizontal scroll bar
// appears. The entries themselves carry the whole name in their tooltip (Qt::ToolTipRole).
void elideNames(QListView* list);
