#pragma once

// Looks at the colours of a picture the program drew.

#include <QColor>
#include <QImage>

inline int CountPixels(const QImage& picture, const QColor& color)
{
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    const QRgb wanted = color.rgb();
    int count = 0;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            count += (line[x] | 0xFF000000u) == wanted ? 1 : 0;
        }
    }
    return count;
}

inline bool IsWhite(QRgb pixel)
{
    return (pixel & 0x00FFFFFFu) == 0x00FFFFFFu;
}
