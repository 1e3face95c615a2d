#include "widgets/AddressBoxes.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

// The four address boxes as a user types into them: keys go to whichever box has the focus.

namespace {

// Four box texts written as one, separated by "|".
QStringList boxes(const QString& texts) {
    // Empty parts are kept, so "|||" gives four empty texts and "192||2|205" an empty second one.
    return texts.split(QLatin1Char('|'));
}

} // namespace

class tst_AddressBoxes : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void keys_data();
    void keys();
    void keysWalkOnIntoTheNextRow();
    void pastedAddressFromTheContextMenuFillsAllFour();
    void enteringABoxSelectsItsText_data();
    void enteringABoxSelectsItsText();
    void aDragSelectionIsKept();
    void focusFirstTakesNoHiddenBox();

private:
    // Not a slot, so QtTest does not run it as a test.
    void typeIntoFocus(const QString& keys);

    QWidget* m_window = nullptr;
    AddressBoxes* m_boxes = nullptr;
};

void tst_AddressBoxes::init() {
    m_window = new QWidget;
    m_window->resize(300, 60);
    m_boxes = new AddressBoxes(m_window, {"E_IP1", "E_IP2", "E_IP3", "E_IP4"}, 10, 10, 41, 56);
    m_window->show();
    QApplication::setActiveWindow(m_window);
    // focusWidget() stays null until the window is active; a failure here keeps the test itself
    // from running.
    QVERIFY(QTest::qWaitForWindowActive(m_window));
}

void tst_AddressBoxes::cleanup() {
    // Takes the child widgets with it.
    delete m_window;
    m_window = nullptr;
}

// "\b" stands for Backspace, "\x16" for the paste keys.
void tst_AddressBoxes::typeIntoFocus(const QString& keys) {
    for (const QChar c : keys) {
        // Read anew for each character, because a dot or a Backspace may just have moved the focus
        // to another box.
        QWidget* focus = QApplication::focusWidget();
        // Without a focused widget the rest of the keys are not sent and the test counts as
        // failed.
        QVERIFY(focus);
        if (c == QLatin1Char('\b'))
            QTest::keyClick(focus, Qt::Key_Backspace);
        else if (c == QChar(0x16))
            QTest::keyClick(focus, Qt::Key_V, Qt::ControlModifier);
        else
            QTest::keyClick(focus, c.toLatin1());
    }
}

// Each row gives the texts before, the focused box, the keys, the clipboard, and the texts and
// focused box expected afterwards. Boxes count from 0.
void tst_AddressBoxes::keys_data() {
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<int>("start"); // the box that has the focus, its whole text selected
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<int>("focus");
    const QStringList remembered = boxes(u"192|168|2|205"_s);
    const QStringList empty = boxes(u"|||"_s);

    // "127" replaces the selected 192; the dot moves on and selects 168, so "0" replaces that too,
    // and so on to box 3.
    QTest::addRow("typed over a remembered address")
        << remembered << 0 << u"127.0.0.1"_s << QString() << boxes(u"127|0|0|1"_s) << 3;
    QTest::addRow("typed into empty boxes") << empty << 0 << u"10.0.0.1"_s << QString() << boxes(u"10|0|0|1"_s) << 3;
    QTest::addRow("dot on an empty box stays") << empty << 0 << u"."_s << QString() << empty << 0;
    // Backspace clears the selected 168, and the dot then finds an empty box and does not move on.
    QTest::addRow("dot on an emptied box stays")
        << remembered << 1 << u"\b."_s << QString() << boxes(u"192||2|205"_s) << 1;
    // "5" replaces 205, the dot changes neither text nor focus, and "7" is appended to make 57.
    QTest::addRow("dot in the last box is swallowed")
        << remembered << 3 << u"5.7"_s << QString() << boxes(u"192|168|2|57"_s) << 3;
    // The first Backspace clears the selected 168, the second only moves to box 0, the third turns
    // 192 into 19. Going back thus deletes nothing by itself and leaves the cursor at the end
    // without a selection; otherwise the third would clear 192.
    QTest::addRow("backspace at the start goes back")
        << remembered << 1 << u"\b\b\b"_s << QString() << boxes(u"19||2|205"_s) << 0;
    QTest::addRow("backspace walks back through emptied boxes")
        << remembered << 2 << u"\b\b\b"_s << QString() << boxes(u"192|16||205"_s) << 1;
    QTest::addRow("backspace at the start of the first box")
        << remembered << 0 << u"\b\b"_s << QString() << boxes(u"|168|2|205"_s) << 0;
    QTest::addRow("letters reach the box") << remembered << 1 << u"a1"_s << QString() << boxes(u"192|a1|2|205"_s) << 1;
    // The paste happens in box 2, yet the address is spread from box 0 on.
    QTest::addRow("pasted address fills all four")
        << remembered << 2 << u"\x16"_s << u"10.1.2.3"_s << boxes(u"10|1|2|3"_s) << 3;
    QTest::addRow("pasted address with blanks")
        << empty << 0 << u"\x16"_s << u" 10 . 0 . 0 . 1 "_s << boxes(u"10|0|0|1"_s) << 3;
    QTest::addRow("pasted part goes into one box")
        << remembered << 1 << u"\x16"_s << u"77"_s << boxes(u"192|77|2|205"_s) << 1;
    // One dot does not make an address: the dot is dropped and "12" replaces the selected 192.
    QTest::addRow("pasted text with too few dots loses them")
        << remembered << 0 << u"\x16"_s << u"1.2"_s << boxes(u"12|168|2|205"_s) << 0;
    // Without its dots this is "1012", four characters where a box takes three. The selected 192
    // must survive the refusal.
    QTest::addRow("pasted text too long for a box is refused")
        << remembered << 0 << u"\x16"_s << u"10.1.2"_s << remembered << 0;
    // "1000" has four digits, so none of the four parts is taken over, not even those that would
    // fit.
    QTest::addRow("pasted address with a part too long is refused")
        << remembered << 1 << u"\x16"_s << u"1000.1.2.3"_s << remembered << 1;
    // The 4 is dropped rather than passed to the next box, so a full box does not move the focus
    // on; the dot does, and "5" replaces 168.
    QTest::addRow("a fourth digit is refused")
        << remembered << 0 << u"1234.5"_s << QString() << boxes(u"123|5|2|205"_s) << 1;
    QTest::addRow("a fourth letter is refused") << empty << 2 << u"abcd"_s << QString() << boxes(u"||abc|"_s) << 2;
}

void tst_AddressBoxes::keys() {
    QFETCH(QStringList, before);
    QFETCH(int, start);
    QFETCH(QString, keys);
    QFETCH(QString, clipboard);
    QFETCH(QStringList, after);
    QFETCH(int, focus);

    m_boxes->setParts(before);
    // Set for rows without a paste as well, so that no text of an earlier row stays on the
    // clipboard.
    QApplication::clipboard()->setText(clipboard);
    QLineEdit* first = m_boxes->box(start);
    first->setFocus(Qt::TabFocusReason);
    // Selected explicitly, so the rows do not depend on how a box reacts to getting the focus.
    first->selectAll();
    typeIntoFocus(keys);
    QCOMPARE(m_boxes->parts(), after);
    QCOMPARE(QApplication::focusWidget(), m_boxes->box(focus));
}

// Joins a second row to the first with follow() and crosses the border in both directions. The dot
// in the last box of the first row leads to mask box 0, where "128" replaces 255. Of the four
// Backspaces three erase 128 and the fourth, in the now empty box, returns to box 3 of the first
// row.
void tst_AddressBoxes::keysWalkOnIntoTheNextRow() {
    auto* mask = new AddressBoxes(m_window, {"E_SM1", "E_SM2", "E_SM3", "E_SM4"}, 10, 40, 41, 56);
    mask->follow(m_boxes);
    // A child added to a visible parent stays hidden until it is shown, and a hidden box cannot
    // take the focus.
    for (int i = 0; i < 4; ++i)
        mask->box(i)->show(); // the window is shown already
    m_boxes->setParts(boxes(u"10|0|0|1"_s));
    mask->setParts(boxes(u"255|255|0|0"_s));
    m_boxes->box(3)->setFocus();
    // Puts the cursor behind the "1" with nothing selected.
    m_boxes->box(3)->end(false);
    typeIntoFocus(u".128"_s);
    QCOMPARE(mask->parts(), boxes(u"128|255|0|0"_s));
    typeIntoFocus(u"\b\b\b\b"_s);
    QCOMPARE(mask->parts(), boxes(u"|255|0|0"_s));
    QCOMPARE(QApplication::focusWidget(), m_boxes->box(3));
}

void tst_AddressBoxes::pastedAddressFromTheContextMenuFillsAllFour() {
    // The context menu's Paste does not go through the keys.
    QApplication::clipboard()->setText(u"172.16.0.9"_s);
    // The paste goes to box 1, but the address must still begin in box 0.
    m_boxes->box(1)->selectAll();
    m_boxes->box(1)->paste();
    QCOMPARE(m_boxes->parts(), boxes(u"172|16|0|9"_s));
}

// "how" picks the branch in the test, "entered" is the box that must have the focus afterwards.
void tst_AddressBoxes::enteringABoxSelectsItsText_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("entered");
    QTest::addRow("Tab") << u"tab"_s << 1;
    QTest::addRow("Backtab") << u"backtab"_s << 0;
    QTest::addRow("click") << u"click"_s << 2;
    QTest::addRow("a click in the box that has the focus") << u"click again"_s << 0;
    QTest::addRow("the dialog opening") << u"first"_s << 0;
}

// However the focus comes into a box, typing replaces what it holds.
void tst_AddressBoxes::enteringABoxSelectsItsText() {
    QFETCH(QString, how);
    QFETCH(int, entered);
    m_boxes->setParts(boxes(u"192|168|2|205"_s));
    QLineEdit* box = m_boxes->box(entered);
    if (how == u"tab"_s) {
        m_boxes->box(0)->setFocus();
        QTest::keyClick(m_boxes->box(0), Qt::Key_Tab);
    } else if (how == u"backtab"_s) {
        m_boxes->box(1)->setFocus();
        QTest::keyClick(m_boxes->box(1), Qt::Key_Backtab, Qt::ShiftModifier);
    } else if (how == u"click"_s) {
        m_boxes->box(0)->setFocus();
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() / 3, box->height() / 2));
    } else if (how == u"click again"_s) {
        // A second click in the box that has the focus places the cursor, as in any text box.
        box->setFocus();
        // Dropped first, so that a selection found after the click could only come from the click.
        box->deselect();
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 3, box->height() / 2));
    } else {
        // Starts in the last box, so focusFirst() really has to move the focus.
        m_boxes->box(3)->setFocus();
        m_boxes->focusFirst();
    }
    QCOMPARE(QApplication::focusWidget(), box);
    if (how == u"click again"_s) {
        QVERIFY(!box->hasSelectedText());
        return;
    }
    QCOMPARE(box->selectedText(), box->text());
    typeIntoFocus(u"7"_s);
    QCOMPARE(box->text(), u"7"_s);
}

void tst_AddressBoxes::aDragSelectionIsKept() {
    m_boxes->setParts(boxes(u"192|168|2|205"_s));
    m_boxes->box(0)->setFocus();
    QLineEdit* box = m_boxes->box(1);
    // The press puts the focus in and the cursor at the start; the drag selects the first digits.
    const int x = box->width() / 2;
    const int y = box->height() / 2;
    QTest::mousePress(box, Qt::LeftButton, {}, QPoint(1, y));
    QMouseEvent move(QEvent::MouseMove, QPointF(x, y), box->mapToGlobal(QPointF(x, y)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(box, &move);
    const QString dragged = box->selectedText();
    QVERIFY(!dragged.isEmpty());
    QVERIFY(dragged != box->text());
    QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(int(move.position().x()), y));
    QCOMPARE(box->selectedText(), dragged);
}

// With box 0 hidden, focusFirst() leaves the focus in box 2 and does not pass it to the visible
// box 1 either.
void tst_AddressBoxes::focusFirstTakesNoHiddenBox() {
    m_boxes->box(2)->setFocus();
    m_boxes->box(0)->hide();
    m_boxes->focusFirst();
    QCOMPARE(QApplication::focusWidget(), m_boxes->box(2));
}

QTEST_MAIN(tst_AddressBoxes)
#include "tst_AddressBoxes.moc"
