#pragma once

// Looks at the colours of a picture the program drew.

#include <QColor>
#include <QImage>
#include <QStringList>

#include "ui/charts/chart_style.h"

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

// The sweep's three curves, each in its point colour, that a picture of the
// chart does not show: blue e(alfa), green u(alfa), red u0.
inline QStringList CurvesMissing(const QImage& picture)
{
    QStringList missing;
    if (CountPixels(picture, modal::ui::kBlue) <= 100) missing << QStringLiteral("blue e(alfa)");
    if (CountPixels(picture, modal::ui::kGreen) <= 100) missing << QStringLiteral("green u(alfa)");
    if (CountPixels(picture, modal::ui::kRed) <= 100) missing << QStringLiteral("red u0");
    return missing;
}
