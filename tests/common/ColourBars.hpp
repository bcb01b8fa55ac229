#pragma once

// The colour bars of the video test source's pattern, as a picture received from it shows them.

#include <QColor>
#include <QImage>
#include <QString>

#include <cstdlib>

namespace brevane::test {
// The pattern's bars from left to right, over the top two thirds; black with white blocks below.
inline const QColor ColourBars[] = {Qt::white, Qt::yellow, Qt::cyan, Qt::green, Qt::magenta, Qt::red, Qt::blue};

// Whether the colour is the bar's, within what the video's compression and scaling change.
inline bool nearBar(const QColor &seen, const QColor &bar) {
    return std::abs(seen.red() - bar.red()) < 70 && std::abs(seen.green() - bar.green()) < 70 &&
           std::abs(seen.blue() - bar.blue()) < 70;
}

// Whether the row at y shows each bar in the middle of its seventh of the width; appends the colours read to seen.
inline bool showsBarsAt(const QImage &image, int y, QString *seen) {
    bool found = true;
    for (int bar = 0; bar < 7; ++bar) {
        const QColor colour = image.pixelColor(image.width() * (2 * bar + 1) / 14, y);
        seen->append(colour.name() + QLatin1Char(' '));
        found = found && nearBar(colour, ColourBars[bar]);
    }
    return found;
}
} // namespace brevane::test
