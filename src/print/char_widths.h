// Text widths from a font's character advances, kept per character, with tabs expanded.
#pragma once

#include "print/print_surface.h"

#include <QFontMetricsF>

#include <array>
#include <memory>

class TCharWidths {
public:
    TCharWidths(const QFont& font, QPaintDevice* device);

    // The width of a line drawn from x = 0, tabs going to the stops.
    int Width(QStringView text, const TTabStops& tabs) const;
    int LineHeight() const { return lineHeight_; }
    // Eight average character widths: where tabs fall without stops.
    int DefaultTabInterval() const { return defaultInterval_; }
    const QFontMetricsF& Metrics() const { return metrics_; }

private:
    // Advances in 1/256 pixel, so a line's width is a sum of integers.
    static constexpr int Scale = 256;
    int advance(char16_t c) const {
        int& w = cache_[c];
        if (w < 0) w = measure(c);
        return w;
    }
    int measure(char16_t c) const;

    QFontMetricsF metrics_;
    int lineHeight_ = 1;
    int defaultInterval_ = 8;
    std::unique_ptr<int[]> cache_;  // one entry per UTF-16 unit, negative until measured
    std::array<int, 0x80> ascii_{}; // measured at once: most text is ASCII
};

// The x that a tab at x (counted from the line's start) moves to.
double NextTabPosition(double x, const TTabStops& tabs, int defaultInterval);
