#include "image/GsdBitmaps.h"

#include <array>

namespace GsdBitmaps {

namespace {

// The standard 16 colours of a Windows bitmap, in their usual order.
enum Colour : quint8 {
    Black = 0,
    Maroon = 1,
    Green = 2,
    Olive = 3,
    Navy = 4,
    Purple = 5,
    Teal = 6,
    Silver = 7,
    Grey = 8,
    Red = 9,
    Lime = 10,
    Yellow = 11,
    Blue = 12,
    Fuchsia = 13,
    Aqua = 14,
    White = 15,
};

constexpr std::array<quint32, 16> Palette = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};

// Digits three pixels wide and five high, a row a string, for the product number on the front.
const std::array<std::array<const char*, 5>, 10> Digits = {{
    {"###", "#.#", "#.#", "#.#", "###"},
    {".#.", "##.", ".#.", ".#.", "###"},
    {"###", "..#", "###", "#..", "###"},
    {"###", "..#", "###", "..#", "###"},
    {"#.#", "#.#", "###", "..#", "..#"},
    {"###", "#..", "###", "..#", "###"},
    {"###", "#..", "###", "#.#", "###"},
    {"###", "..#", "..#", "..#", "..#"},
    {"###", "#.#", "###", "#.#", "###"},
    {"###", "#.#", "###", "..#", "###"},
}};

class Canvas {
public:
    Canvas() {
        for (auto& row : m_pixels)
            row.fill(White);
    }

    void fill(int left, int top, int right, int bottom, Colour colour) {
        for (int y = top; y <= bottom; ++y) {
            for (int x = left; x <= right; ++x)
                m_pixels.at(size_t(y)).at(size_t(x)) = colour;
        }
    }

    void frame(int left, int top, int right, int bottom, Colour colour) {
        fill(left, top, right, top, colour);
        fill(left, bottom, right, bottom, colour);
        fill(left, top, left, bottom, colour);
        fill(right, top, right, bottom, colour);
    }

    void text(const char* digits, int left, int top, Colour colour) {
        for (int k = 0; digits[k] != '\0'; ++k) {
            const auto& glyph = Digits.at(size_t(digits[k] - '0'));
            for (int y = 0; y < 5; ++y) {
                for (int x = 0; x < 3; ++x) {
                    if (glyph.at(size_t(y))[x] == '#')
                        fill(left + 4 * k + x, top + y, left + 4 * k + x, top + y, colour);
                }
            }
        }
    }

    // A Windows bitmap of 4 bits a pixel: file header, information header, the palette, then the rows
    // from the bottom up, each padded to whole 32-bit words.
    QByteArray bitmap() const {
        constexpr int RowBytes = ((Width * 4 + 31) / 32) * 4;
        constexpr int PixelBytes = RowBytes * Height;
        constexpr int Offset = 14 + 40 + 4 * int(Palette.size());
        QByteArray bytes;
        const auto u16 = [&bytes](int value) {
            bytes.append(char(value & 0xFF));
            bytes.append(char((value >> 8) & 0xFF));
        };
        const auto u32 = [&u16](qint64 value) {
            u16(int(value & 0xFFFF));
            u16(int((value >> 16) & 0xFFFF));
        };
        bytes.append("BM");
        u32(Offset + PixelBytes);
        u32(0); // reserved
        u32(Offset);
        u32(40);
        u32(Width);
        u32(Height); // positive: the rows are stored from the bottom up
        u16(1);      // planes
        u16(4);      // bits a pixel
        u32(0);      // no compression
        u32(PixelBytes);
        u32(3780); // 96 pixels an inch, in pixels a metre
        u32(3780);
        u32(int(Palette.size())); // colours used
        u32(0);                   // all of them important
        for (const quint32 rgb : Palette) {
            bytes.append(char(rgb & 0xFF));
            bytes.append(char((rgb >> 8) & 0xFF));
            bytes.append(char((rgb >> 16) & 0xFF));
            bytes.append('\0');
        }
        for (int y = Height - 1; y >= 0; --y) {
            const auto& row = m_pixels.at(size_t(y));
            QByteArray packed(RowBytes, '\0');
            for (int x = 0; x < Width; ++x) {
                const int shift = x % 2 == 0 ? 4 : 0;
                packed[x / 2] = char(quint8(packed.at(x / 2)) | quint8(row.at(size_t(x)) << shift));
            }
            bytes.append(packed);
        }
        return bytes;
    }

private:
    std::array<std::array<quint8, Width>, Height> m_pixels{};
};

// The gateway as the front of a DIN-rail module: the PROFIBUS socket in PROFIBUS violet on the left,
// the Ethernet socket on the right, three LEDs and the product number.
Canvas gateway(Colour firstLed, Colour secondLed, Colour thirdLed) {
    Canvas canvas;
    // The rail it hangs on.
    canvas.fill(2, 36, 67, 38, Grey);
    // The housing, with a darker top.
    canvas.fill(9, 1, 60, 35, Silver);
    canvas.fill(9, 1, 60, 4, Grey);
    canvas.frame(9, 1, 60, 35, Black);
    // PROFIBUS: a nine-pin D socket.
    canvas.fill(13, 8, 27, 16, Purple);
    canvas.frame(13, 8, 27, 16, Black);
    canvas.fill(16, 11, 24, 13, Black);
    for (int pin = 0; pin < 5; ++pin)
        canvas.fill(16 + 2 * pin, 11, 16 + 2 * pin, 11, Yellow);
    for (int pin = 0; pin < 4; ++pin)
        canvas.fill(17 + 2 * pin, 13, 17 + 2 * pin, 13, Yellow);
    // Ethernet: an RJ45 socket with its latch notch.
    canvas.fill(42, 8, 55, 18, Black);
    canvas.fill(44, 10, 53, 16, Teal);
    canvas.fill(47, 16, 50, 18, Black);
    for (int contact = 0; contact < 8; ++contact)
        canvas.fill(45 + contact, 10, 45 + contact, 11, Yellow);
    // The LEDs.
    const Colour leds[] = {firstLed, secondLed, thirdLed};
    for (int led = 0; led < 3; ++led) {
        const int left = 14 + 7 * led;
        canvas.fill(left, 21, left + 3, 23, leds[led]);
        canvas.frame(left - 1, 20, left + 4, 24, Black);
    }
    // The product number.
    canvas.text("41830", 35, 23, Navy);
    return canvas;
}

} // namespace

QByteArray normal() {
    return gateway(Lime, Lime, Grey).bitmap();
}

QByteArray diagnosis() {
    Canvas canvas = gateway(Lime, Red, Red);
    // A red frame around the whole device, as the tools mark a device that reports a fault.
    canvas.frame(0, 0, Width - 1, Height - 1, Red);
    canvas.frame(1, 0, Width - 2, Height - 1, Red);
    return canvas.bitmap();
}

QList<Picture> pictures() {
    return {{QStringLiteral("DPV0_1N.bmp"), normal()}, {QStringLiteral("DPV0_1S.bmp"), diagnosis()}};
}

} // namespace GsdBitmaps
