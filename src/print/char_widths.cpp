// Text widths from a font's character advances.
#include "print/char_widths.h"

#include "editor/tab_list.h"

#include <cmath>

TCharWidths::TCharWidths(const QFont& font, QPaintDevice* device)
    : metrics_(device ? QFontMetricsF(font, device) : QFontMetricsF(font)),
      cache_(new float[65536]) {
    std::fill_n(cache_.get(), 65536, -1.0f);
    lineHeight_ = std::max(1, int(std::lround(metrics_.height() + metrics_.leading())));
    defaultInterval_ = std::max(1, int(std::lround(8 * AverageCharWidth(device, font))));
}

double TCharWidths::advance(char16_t c) const {
    float& w = cache_[c];
    if (w < 0) w = float(metrics_.horizontalAdvance(QChar(c)));
    return w;
}

double NextTabPosition(double x, const TTabStops& tabs, int defaultInterval) {
    const int interval = tabs.interval > 0 ? tabs.interval : std::max(1, defaultInterval);
    return NextTabStop(x, int(tabs.stops.size()), tabs.stops.data(), interval);
}

int TCharWidths::Width(QStringView text, const TTabStops& tabs) const {
    double x = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'\t') {
            x = NextTabPosition(x, tabs, defaultInterval_);
        } else if (QChar::isHighSurrogate(c) && i + 1 < n && text[i + 1].isLowSurrogate()) {
            x += metrics_.horizontalAdvance(text.sliced(i, 2).toString());
            ++i;
        } else {
            x += advance(c);
        }
    }
    return int(std::ceil(x - 1e-6));
}
