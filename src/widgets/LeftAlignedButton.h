#pragma once

#include <QPushButton>

// A push button whose picture and caption start at its left edge, a few pixels in, instead of its
// centre: a column of such buttons reads like a list.
class LeftAlignedButton : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;

    // Six pixels inside the one-pixel border.
    static constexpr int LeftPadding = 7;
    static constexpr int PictureSpacing = 4;

protected:
    void paintEvent(QPaintEvent* event) override;
};
