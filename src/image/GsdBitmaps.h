#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The two device pictures that every GSD file of this gateway names (Bitmap_Device = "DPV0_1N",
// Bitmap_SF = "DPV0_1S"), which the master's engineering tool shows for the gateway in its normal and
// in its diagnosis state. They lie beside the GSD file, as the tools look for them there. Drawn here,
// pixel by pixel, as GSD bitmaps are made: 70 × 40 pixels, 16 colours, 4 bits a pixel, a Windows
// bitmap without compression, so the same bytes on every machine.
namespace GsdBitmaps {

inline constexpr int Width = 70;
inline constexpr int Height = 40;

struct Picture {
    QString fileName; // "DPV0_1N.bmp"
    QByteArray bytes;
};

// The normal picture: the gateway with its two connectors and green LEDs.
QByteArray normal();
// The diagnosis picture: the same gateway with red LEDs and a red frame.
QByteArray diagnosis();

// Both pictures with the names the GSD file gives them, the normal one first.
QList<Picture> pictures();

} // namespace GsdBitmaps
