// The filter string and tab settings conversion.
#include "text/option_values.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

// Converts option text to and from structured values. Filter strings are split into description
// and wild card pairs and joined again. Tab lists are scaled through inches, rounded for the
// target unit, then sorted and stripped of duplicates. The functions share no state.
std::vector<TFilterItem> ParseFilterString(const QString& filter) {
    std::vector<TFilterItem> items;
    const QStringList parts = filter.split(QLatin1Char('|'));
    // Splitting an empty string gives one empty part, which would otherwise become an item.
    if (filter.isEmpty()) return items;
    for (qsizetype i = 0; i < parts.size(); i += 2)
        items.push_back({parts[i], i + 1 < parts.size() ? parts[i + 1] : QString()});
    return items;
}

QString JoinFilterList(const std::vector<TFilterItem>& filters) {
    QStringList parts;
    for (const TFilterItem& f : filters)
        if (!f.Description.isEmpty() && !f.WildCards.isEmpty())
            parts << f.Description + QLatin1Char('|') + f.WildCards;
    return parts.join(QLatin1Char('|'));
}

namespace {

// Length of one unit in inches.
double inchesPer(TTabUnit unit, int pixelsPerInch) {
    switch (unit) {
    case TTabUnit::Inches:
        return 1.0;
    case TTabUnit::Centimeters:
        return 1.0 / 2.54;
    case TTabUnit::Pixels:
        return pixelsPerInch > 0 ? 1.0 / pixelsPerInch : 1.0;
    }
    return 1.0;
}

} // namespace

std::optional<QString> ConvertTabSettings(const QString& text, TTabUnit from, TTabUnit to,
                                          int pixelsPerInch) {
    // This returns before any parsing, so invalid entries, spacing and order stay as they are.
    if (from == to || text.isEmpty()) return text;
    // From inches to centimetres this is 1 / (1 / 2.54) = 2.54, so "1;0.5" ends as "1.27;2.54".
    double factor = inchesPer(from, pixelsPerInch) / inchesPer(to, pixelsPerInch);
    // A factor between centimetres and pixels without a known resolution is 1, as is one
    // between inches and pixels.
    if (pixelsPerInch <= 0 && (from == TTabUnit::Pixels || to == TTabUnit::Pixels)) factor = 1.0;
    std::vector<double> values;
    for (const QString& part : text.split(QLatin1Char(';'))) {
        bool ok = false;
        const double v = part.trimmed().toDouble(&ok);
        // One bad entry discards the whole result, including the empty part after a trailing ";".
        if (!ok) return std::nullopt;
        double r = v * factor;
        if (to == TTabUnit::Pixels)
            r = std::nearbyint(r); // the default rounding mode sends halves to the even neighbour
        else
            r = std::round(r * 100.0) / 100.0;
        values.push_back(r);
    }
    // Sorting after rounding puts equal results side by side, as std::unique needs: pixels 9.9 and
    // 10.2 merge into 10.
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    QStringList out;
    for (double v : values)
        out << (to == TTabUnit::Pixels ? QString::number(qint64(v)) : QString::number(v, 'f', 2));
    return out.join(QLatin1Char(';'));
}
