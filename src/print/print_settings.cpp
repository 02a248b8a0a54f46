// TPrintVcl: the settings' text forms and the settings-file section.
#include "print/print_settings.h"

#include "platform/profile_file.h"

#include <cmath>

// Whole pixels, or two decimals with a point in any locale: 2.5 cm gives "2.50".
QString FormatMargin(float value, TLengthUnits units) {
    if (units == luPixels) return QString::number(static_cast<qint64>(std::nearbyint(value)));
    return QString::number(value, 'f', 2);
}

// Takes a comma or a point as the decimal sign, so "1,25" gives 1.25. Text that is no number gives
// 0, as does "1.234,5", which holds two points after the replacement. The finite check is needed
// because toFloat accepts "inf" and "nan".
float ParseMargin(const QString& text) {
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const float v = t.toFloat(&ok);
    return ok && std::isfinite(v) ? v : 0.0f;
}

// A value in pixels is only rounded; 2.54 cm at 600 pixels per inch gives 600.
int UnitsToPixels(float value, TLengthUnits units, int pixelsPerInch) {
    double px = value;
    if (units == luInches)
        px = double(value) * pixelsPerInch;
    else if (units == luCentimeters)
        px = double(value) / 2.54 * pixelsPerInch;
    // Must come before the clamp, which would let NaN through. The clamp then keeps the result
    // within an int.
    if (!std::isfinite(px)) return 0;
    px = std::clamp(px, -1e9, 1e9);
    return static_cast<int>(std::lround(px));
}

// Makes sure a format that is not empty has a place for the number: "Page" becomes "Page %d". A
// full-length text loses its last three characters to make room. Empty stays empty, which
// PageNumberText prints as the number alone.
QString NormalizeNumberFormat(const QString& format) {
    QString f = format.left(NumberFormatMaxLength);
    if (!f.isEmpty() && !f.contains(QLatin1String("%d"), Qt::CaseInsensitive))
        f = f.left(NumberFormatMaxLength - 3) + QLatin1String(" %d"); // room for the number
    return f;
}

QString TPrintVcl::Section() const {
    return iniSection_.isEmpty() ? QStringLiteral("Printing") : iniSection_;
}

// The text is kept beside the parsed stops.
void TPrintVcl::SetTabSettings(const QString& settings) {
    tabSettings_ = settings;
    tabs_.ParseSettings(settings);
}

// Switching it on reads the settings at once, so values set earlier may be replaced.
void TPrintVcl::SetAutoLoad(bool value) {
    autoLoad_ = value;
    if (value) ReadPrintSettings();
}

// Without a profile this does nothing, and neither does its writing counterpart.
void TPrintVcl::ReadPrintSettings() {
    if (profile_) ReadPrintSettings(*profile_);
}

void TPrintVcl::WritePrintSettings() {
    if (profile_) WritePrintSettings(*profile_);
}

namespace {

// The current value serves as the default, and a number outside 0 to last leaves it unchanged.
// `last` must be the highest enumerator: a value added behind it would be written but refused on
// reading.
template <typename E>
void readEnum(const TProfileFile& ini, const QString& s, const char* key, E& value, int last) {
    const int v = ini.ReadInteger(s, QLatin1String(key), value);
    if (v >= 0 && v <= last) value = static_cast<E>(v);
}

void readBool(const TProfileFile& ini, const QString& s, const char* key, bool& value) {
    value = ini.ReadBool(s, QLatin1String(key), value);
}

} // namespace

// Each key is optional and a missing one keeps the current setting, so a partial section is fine.
// Numbers out of range are corrected as they are read.
void TPrintVcl::ReadPrintSettings(const TProfileFile& ini) {
    const QString s = Section();
    const auto has = [&](const char* key) { return ini.ValueExists(s, QLatin1String(key)); };
    readEnum(ini, s, "Units", units_, luPixels);
    readEnum(ini, s, "PrintRange", PrintRange, prPageNums);
    const auto margin = [&](const char* key, float& value) {
        if (has(key)) value = ParseMargin(ini.ReadString(s, QLatin1String(key), {}));
    };
    margin("MarginLeft", left_);
    margin("MarginRight", right_);
    margin("MarginTop", top_);
    margin("MarginBottom", bottom_);
    FromPage = ini.ReadInteger(s, QStringLiteral("StartPage"), FromPage);
    // Corrected before EndPage is compared with it. StartPage 5 with EndPage 3 gives ToPage 0,
    // which the page layout takes as no upper limit.
    if (FromPage <= 0) FromPage = 1;
    ToPage = ini.ReadInteger(s, QStringLiteral("EndPage"), ToPage);
    if (ToPage < FromPage) ToPage = 0;
    Copies = ini.ReadInteger(s, QStringLiteral("Copies"), Copies);
    if (Copies <= 0) Copies = 1;
    readBool(ini, s, "Collate", Collate);
    // Asked for first, because the fallback of ReadBool would otherwise turn a landscape setting
    // to portrait when the key is missing.
    if (has("Landscape"))
        Orientation =
            ini.ReadBool(s, QStringLiteral("Landscape"), false) ? poLandscape : poPortrait;
    readBool(ini, s, "UseDocumentFont", UseDocFont);
    if (has("FontName")) SetFontName(ini.ReadString(s, QStringLiteral("FontName"), {}));
    FontSize = ini.ReadInteger(s, QStringLiteral("FontSize"), FontSize);
    if (has("FontStyle")) {
        const QString v = ini.ReadString(s, QStringLiteral("FontStyle"), {});
        // A present key replaces all styles, so underline and strike-out are cleared as well; "BI"
        // gives bold and italic.
        FontStyles = 0;
        if (v.contains(QLatin1Char('B'), Qt::CaseInsensitive)) FontStyles |= fsBold;
        if (v.contains(QLatin1Char('I'), Qt::CaseInsensitive)) FontStyles |= fsItalic;
    }
    readBool(ini, s, "PrintToFile", PrintToFile);
    readEnum(ini, s, "PageNumbers", PageNumbers, pnBottomCenter);
    if (has("PageNumberFormat"))
        SetNumberFormat(ini.ReadString(s, QStringLiteral("PageNumberFormat"), {}));
    if (has("DateFilter")) SetDateFilter(ini.ReadString(s, QStringLiteral("DateFilter"), {}));
    readEnum(ini, s, "PageHeader", PageHeader, piTitleDate);
    readEnum(ini, s, "PageFooter", PageFooter, piTitleDate);
}

// The keys must match those in ReadPrintSettings. Enumerations are stored as their numbers, so
// reordering one changes the meaning of files already written.
void TPrintVcl::WritePrintSettings(TProfileFile& ini) const {
    const QString s = Section();
    ini.WriteInteger(s, QStringLiteral("Units"), units_);
    ini.WriteInteger(s, QStringLiteral("PrintRange"), PrintRange);
    ini.WriteString(s, QStringLiteral("MarginLeft"), MarginLeft());
    ini.WriteString(s, QStringLiteral("MarginRight"), MarginRight());
    ini.WriteString(s, QStringLiteral("MarginTop"), MarginTop());
    ini.WriteString(s, QStringLiteral("MarginBottom"), MarginBottom());
    ini.WriteInteger(s, QStringLiteral("StartPage"), FromPage);
    ini.WriteInteger(s, QStringLiteral("EndPage"), ToPage);
    ini.WriteInteger(s, QStringLiteral("Copies"), Copies);
    ini.WriteBool(s, QStringLiteral("Collate"), Collate);
    ini.WriteBool(s, QStringLiteral("Landscape"), Orientation == poLandscape);
    ini.WriteBool(s, QStringLiteral("UseDocumentFont"), UseDocFont);
    ini.WriteString(s, QStringLiteral("FontName"), fontName_);
    ini.WriteInteger(s, QStringLiteral("FontSize"), FontSize);
    // Underline and strike-out have no letter and are not saved.
    QString style;
    if (FontStyles & fsBold) style += QLatin1Char('B');
    if (FontStyles & fsItalic) style += QLatin1Char('I');
    ini.WriteString(s, QStringLiteral("FontStyle"), style);
    ini.WriteBool(s, QStringLiteral("PrintToFile"), PrintToFile);
    ini.WriteInteger(s, QStringLiteral("PageNumbers"), PageNumbers);
    ini.WriteString(s, QStringLiteral("PageNumberFormat"), numberFormat_);
    ini.WriteString(s, QStringLiteral("DateFilter"), dateFilter_);
    ini.WriteInteger(s, QStringLiteral("PageHeader"), PageHeader);
    ini.WriteInteger(s, QStringLiteral("PageFooter"), PageFooter);
}
