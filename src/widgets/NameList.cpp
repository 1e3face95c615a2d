#include "widgets/NameList.h"

#include <QListView>
#include <QStyledItemDelegate>

namespace {

// An entry is never wider than the list's visible width: the view then draws its text shortened.
class WithinWidth : public QStyledItemDelegate {
public:
    explicit WithinWidth(QListView* list)
        : QStyledItemDelegate(list)
        , m_list(list) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize hint = QStyledItemDelegate::sizeHint(option, index);
        hint.setWidth(qMin(hint.width(), m_list->viewport()->width()));
        return hint;
    }

private:
    QListView* m_list;
};

} // namespace

void elideNames(QListView* list) {
    list->setTextElideMode(Qt::ElideMiddle);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Laid out again at each change of size, so that the entries follow the list's width.
    list->setResizeMode(QListView::Adjust);
    list->setItemDelegate(new WithinWidth(list));
}
