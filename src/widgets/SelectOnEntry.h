#pragma once

class QLineEdit;

// Makes a box select its whole text whenever the focus enters it, so that typing replaces what it
// holds (200 typed over 1 gives 200, not 1200): Tab and Backtab select by themselves, as in every text
// box; a click selects when the button is released, after the box has placed its cursor. A drag that
// selected part of the text keeps that selection, and a click into a box that already has the focus
// places the cursor as usual.
void selectOnEntry(QLineEdit* box);
