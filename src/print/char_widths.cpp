// Text widths from a font's character advances.
#include "print/char_widths.h"

#include "editor/tab_list.h"

#include <cmath>

// Measures lines as fixed-point sums of character advances. The constructor marks the 65536 cache
// slots as unmeasured and measures ASCII up front; other single units are measured on first use,
// so the const Width can write to the cache. Surrogate pairs are measured as one string each time
// and bypass it. Tabs go through NextTabPosition.
TCharWidths::TCharWidths(const QFont& font, QPaintDevice* device)
    : metrics_(device ? QFontMetricsF(font, device) : QFontMetricsF(font)), cache_(new int[65536]) {
    std::fill_n(cache_.get(), 65536, -1);
    for (char16_t c = 0; c < 0x80; ++c)
        ascii_[c] = measure(c);
    lineHeight_ = std::max(1, int(std::lround(metrics_.height() + metrics_.leading())));
    defaultInterval_ = std::max(1, int(std::lround(8 * AverageCharWidth(device, font))));
}

int TCharWidths::measure(char16_t c) const {
    return int(std::lround(metrics_.horizontalAdvance(QChar(c)) * Scale));
}

double NextTabPosition(double x, const TTabStops& tabs, int defaultInterval) {
    const int interval = tabs.interval > 0 ? tabs.interval : std::max(1, defaultInterval);
    return NextTabStop(x, int(tabs.stops.size()), tabs.stops.data(), interval);
}

int TCharWidths::Width(QStringView text, const TTabStops& tabs) const {
    qint64 x = 0; // in 1/Scale pixel
    const char16_t* p = text.utf16();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = p[i];
        if (c < 0x80 && c != u'\t') {
            x += ascii_[c];
        } else if (c == u'\t') {
            // A tab replaces x instead of adding to it, since a stop is a position counted from
            // the line's start.
            x = qint64(NextTabPosition(double(x) / Scale, tabs, defaultInterval_) * Scale);
        } else if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(p[i + 1])) {
            x += std::lround(metrics_.horizontalAdvance(text.sliced(i, 2).toString()) * Scale);
            ++i;
        } else {
            x += advance(c);
        }
    }
    // Rounds up to a whole pixel: x = 257 gives (257 + 255) / 256 = 2.
    return int((x + Scale - 1) / Scale);
}
