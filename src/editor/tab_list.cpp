// Tab-stop list: parsing and formatting the tab settings text, unit changes, device stops.
#include "editor/tab_list.h"

#include <QFont>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLocale>
#include <QPaintDevice>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// Keeps tab positions as sorted floats, converts them to text and back, and turns them into
// integer device stops that tabbed text is measured and drawn with. Parsing inserts through
// AddStop, so order, uniqueness and the limit are enforced in one place. The device stops are a
// snapshot: after positions or units change, Convert must run again. Convert also fills
// PixelsPerInch, which SetUnits needs to go to or from pixels. Measuring and drawing share
// WalkTabbed, so both place the pieces alike.
constexpr double kCmPerInch = 2.54;
// Points per inch of the editor's paragraph stops (not 72).
constexpr double kPointsPerInch = 505.0 / 7.0;
// Device stops are kept far from the integer limit so sums of them cannot overflow.
constexpr std::int64_t kMaxDeviceStop = 1 << 30;

QLocale NumberLocale() {
    QLocale locale;
    // Numbers are written without group separators, and text that contains them is refused instead
    // of being read as a larger number.
    locale.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    return locale;
}

int ScreenDpiX() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? qRound(screen->logicalDotsPerInchX()) : 96;
}

int DeviceDpiX(QPaintDevice* device) {
    return device ? device->logicalDpiX() : ScreenDpiX();
}

QFontMetricsF MetricsOn(QPaintDevice* device, const QFont& font) {
    return device ? QFontMetricsF(font, device) : QFontMetricsF(font);
}

// Walks a one-line text piece by piece between tabs: draw(x, piece) for each piece, tabs moving x
// to the next stop; returns the x after the last piece.
template <class Draw>
double WalkTabbed(QPaintDevice* device, const QFont& font, const QFontMetricsF& metrics,
                  const QString& text, int count, const int* stops, Draw draw) {
    // The default spacing is only needed without stops.
    const double defaultInterval = stops && count > 0 ? 0.0 : 8 * AverageCharWidth(device, font);
    double x = 0;
    qsizetype start = 0;
    for (;;) {
        const qsizetype tab = text.indexOf(QLatin1Char('\t'), start);
        // A length of -1 takes the rest of the text, so the piece after the last tab is handled
        // too. Pieces are empty at a leading or trailing tab and between adjacent tabs.
        const QString piece = text.mid(start, tab < 0 ? -1 : tab - start);
        draw(x, piece);
        x += metrics.horizontalAdvance(piece);
        if (tab < 0) return x;
        x = NextTabStop(x, count, stops, defaultInterval);
        start = tab + 1;
    }
}

} // namespace

int TTabList::AddStop(float value) {
    // The full check comes first, so once 32 stops are held even a value already in the list gives
    // -1.
    if (Count() >= MaxStops || !std::isfinite(value) || value < MinPosition) return -1;
    const auto it = std::lower_bound(items_.begin(), items_.end(), value,
                                     [](const TTabObj& t, float v) { return t.Position < v; });
    const int index = static_cast<int>(it - items_.begin());
    // lower_bound finds the first stop not below the value, so a duplicate can only be at that
    // place.
    if (it != items_.end() && it->Position == value) return index;
    items_.insert(it, TTabObj{value});
    return index;
}

void TTabList::ParseSettings(const QString& settings) {
    items_.clear();
    const QLocale locale = NumberLocale();
    for (const QStringView piece : QStringView(settings).split(QLatin1Char(';'))) {
        bool ok = false;
        const float value = locale.toFloat(piece, &ok);
        // A piece that is no number becomes 0, which AddStop refuses as below MinPosition. The
        // text "3;x;1;3" therefore leaves 1 and 3.
        AddStop(ok ? value : 0.0f);
    }
}

QString TTabList::FormatSettings() const {
    const QLocale locale = NumberLocale();
    QString out;
    QString last;
    for (const TTabObj& t : items_) {
        if (!(t.Position > 0)) continue;
        // Neighbours closer than seven digits show alike; they would read back as one stop.
        const QString piece = locale.toString(static_cast<double>(t.Position), 'g', 7);
        // The positions ascend, so equal texts are neighbours and comparing with the last one
        // written is enough.
        if (piece == last) continue;
        if (!out.isEmpty()) out += QLatin1Char(';');
        out += piece;
        last = piece;
    }
    return out;
}

void TTabList::SetUnits(TLengthUnits units) {
    if (units == units_) return;
    // With nothing to rescale no factor is needed, so an empty list can switch to or from pixels
    // even while PixelsPerInch is 0.
    if (items_.empty()) {
        units_ = units;
        return;
    }
    const double ppi = PixelsPerInch;
    // Stays 0 when pixels are involved and PixelsPerInch is 0. From centimetres to pixels at 96
    // per inch the factor is 96 / 2.54, which takes 5.08 to 192.
    double factor = 0;
    if (units_ == luInches)
        factor = units == luCentimeters ? kCmPerInch : ppi;
    else if (units_ == luCentimeters)
        factor = units == luInches ? 1 / kCmPerInch : ppi / kCmPerInch;
    else if (ppi > 0)
        factor = (units == luInches ? 1.0 : kCmPerInch) / ppi;
    if (!(factor > 0)) return; // needs PixelsPerInch, which is still 0
    for (TTabObj& t : items_)
        t.Position = static_cast<float>(t.Position * factor);
    units_ = units;
}

void TTabList::Convert(QPaintDevice* device, const QFont& font, TTabTarget target) {
    // Filled only while it is 0, so a value already there stays in force for later conversions,
    // even on another device.
    if (PixelsPerInch == 0) PixelsPerInch = DeviceDpiX(device);
    const double ppi = PixelsPerInch >= 1 ? PixelsPerInch : 0; // factors that need it are 0

    double factor = 0;
    switch (target) {
    case ttDialogUnits: {
        // A font of the family "system" is measured by the application font's base unit instead of
        // its own average width.
        const double w = font.family().compare(QLatin1String("system"), Qt::CaseInsensitive) == 0
                             ? DialogBaseUnitX()
                             : AverageCharWidth(device, font);
        if (w > 0) {
            // Inches times dots per inch give pixels, and w pixels make four units. At 96 dots per
            // inch and w = 8 this is 48 units per inch, so a stop at 0.5 inch lands on 24.
            const double perInch = 4.0 * DeviceDpiX(device) / w;
            factor = units_ == luInches        ? perInch
                     : units_ == luCentimeters ? perInch / kCmPerInch
                                               : 4.0 / w;
        }
        break;
    }
    case ttPoints:
        // An inch is about 72.14 points here, so a stop at 10 inches becomes 721, not 720.
        factor = units_ == luInches        ? kPointsPerInch
                 : units_ == luCentimeters ? kPointsPerInch / kCmPerInch
                 : ppi > 0                 ? kPointsPerInch / ppi
                                           : 0;
        break;
    case ttPixels:
        factor = units_ == luInches ? ppi : units_ == luCentimeters ? ppi / kCmPerInch : 1;
        break;
    }

    // Without a usable factor no stops are offered, and the zero count makes the next call count
    // as a first conversion.
    if (!(factor > 0)) {
        deviceCount_ = 0;
        return;
    }
    // Must be read before the count is overwritten, since the old count is the only sign that an
    // earlier conversion produced stops.
    const bool firstConversion = deviceCount_ == 0;
    deviceCount_ = Count();
    if (!firstConversion && deviceCount_ == 0) {
        // The list was emptied after it held positions: repeat the control's own default spacing.
        const int spacing = target == ttDialogUnits ? 32 : target == ttPoints ? 36 : 0;
        // Pixels have no default spacing, so the count stays 0.
        if (spacing == 0) return;
        for (int i = 0; i < MaxStops; ++i)
            deviceStops_[i] = (i + 1) * spacing;
        deviceCount_ = MaxStops;
        return;
    }
    for (int i = 0; i < deviceCount_; ++i) {
        // Nearest integer, an exact half to the even neighbour (the default rounding mode).
        const double v = std::nearbyint(static_cast<double>(items_[i].Position) * factor);
        deviceStops_[i] = static_cast<int>(std::min<double>(v, kMaxDeviceStop));
    }
    // Each added stop lies the first stop's distance after the one before: 48 and 120 go on with
    // 168, 216 and so on. The sum is formed in 64 bits and capped before it is narrowed to int.
    if (ExpandToMax && deviceCount_ > 0) {
        for (int i = deviceCount_; i < MaxStops; ++i)
            deviceStops_[i] = static_cast<int>(std::min<std::int64_t>(
                std::int64_t(deviceStops_[i - 1]) + deviceStops_[0], kMaxDeviceStop));
        deviceCount_ = MaxStops;
    }
}

float TTabList::Position(int index) const {
    return index >= 0 && index < Count() ? items_[index].Position : 0.0f;
}

double AverageCharWidth(QPaintDevice* device, const QFont& font) {
    QString sample(96, Qt::Uninitialized);
    for (int i = 0; i < 96; ++i)
        sample[i] = QChar(32 + i);
    double w = MetricsOn(device, font).horizontalAdvance(sample) / 96.0;
    // QFontInfo describes the font actually matched, which may differ in pitch from the one
    // requested.
    if (!QFontInfo(font).fixedPitch()) w *= 1.082;
    return w;
}

int DialogBaseUnitX() {
    static const QString letters =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const double w = QFontMetricsF(QGuiApplication::font()).horizontalAdvance(letters);
    return std::max(1, qRound(w / letters.size()));
}

int TextWidth(QPaintDevice* device, const QFont& font, const QString& text) {
    return static_cast<int>(std::ceil(MetricsOn(device, font).horizontalAdvance(text)));
}

double NextTabStop(double x, int count, const int* stops, double defaultInterval) {
    double base = 0;
    double interval = defaultInterval;
    if (stops && count > 0) {
        // The comparison is strict, so a tab that starts exactly on a stop moves to the next one.
        // The scan relies on ascending stops.
        for (int i = 0; i < count; ++i)
            if (stops[i] > x) return stops[i];
        // Past the last stop: on at the last distance (one stop: multiples of it).
        base = stops[count - 1];
        interval = count > 1 ? stops[count - 1] - stops[count - 2] : stops[0];
        // The last two stops can coincide after rounding or capping. If the default is 0 as well,
        // as WalkTabbed passes when there are stops, x is returned unchanged and the tab takes no
        // width.
        if (interval <= 0) interval = defaultInterval;
    }
    if (!(interval > 0)) return x; // nothing to step by
    // With stops 50 and 80, base is 80 and interval 30: x = 100 goes to 110, and x = 110 goes to
    // 140.
    return base + (std::floor((x - base) / interval) + 1) * interval;
}

int TabbedTextWidth(QPaintDevice* device, const QFont& font, const QString& text, int count,
                    const int* stops) {
    const double width = WalkTabbed(device, font, MetricsOn(device, font), text, count, stops,
                                    [](double, const QString&) {});
    return static_cast<int>(std::ceil(width));
}

int TabbedTextOut(QPainter& painter, int x, int y, const QString& text, int count,
                  const int* stops) {
    const QFontMetricsF metrics(painter.font(), painter.device());
    // drawText takes the baseline at a point, so the ascent is added to make y the top of the
    // text.
    const double baseline = y + metrics.ascent();
    const double width = WalkTabbed(painter.device(), painter.font(), metrics, text, count, stops,
                                    [&](double at, const QString& piece) {
                                        if (!piece.isEmpty())
                                            painter.drawText(QPointF(x + at, baseline), piece);
                                    });
    return static_cast<int>(std::ceil(width));
}
