// TFontList: the installed fonts from the font system.
#include "dialogs/font_list.h"

#include <QFontDatabase>
#include <QRegularExpression>

#include <algorithm>

namespace {

// The font system's families, each once: a family several foundries make comes as
// "Name [foundry]" for each of them, and is the one font "Name" to the user.
QStringList familyNames() {
    // Anchored at the end, so brackets elsewhere in a name stay. "Fixed [misc]" and "Fixed
    // [other]" both become "Fixed", and removeDuplicates then leaves one.
    static const QRegularExpression foundry(QStringLiteral(" \\[[^\\]]*\\]$"));
    QStringList names;
    for (QString family : QFontDatabase::families())
        names << family.remove(foundry);
    names.removeDuplicates();
    return names;
}

class TSystemFonts : public TFontEnumerator {
public:
    QStringList ScreenFamilies() const override { return familyNames(); }
    QStringList PrinterFamilies() const override { return familyNames(); }
    std::vector<TFontVariant> Variants(const QString& family) const override {
        std::vector<TFontVariant> variants;
        // Asked once per family, so all of its styles get the same type.
        const bool scalable = QFontDatabase::isSmoothlyScalable(family);
        for (const QString& style : QFontDatabase::styles(family)) {
            TFontVariant v;
            v.fontTypes = scalable ? ftTrueType : ftRaster;
            v.bold = QFontDatabase::weight(family, style) > QFont::Medium; // above 500
            v.italic = QFontDatabase::italic(family, style);
            v.variablePitch = !QFontDatabase::isFixedPitch(family, style);
            // A scalable style yields one variant with pointSize 0, as it has no fixed sizes to
            // list.
            if (scalable) {
                variants.push_back(v);
                continue;
            }
            const QList<int> sizes = QFontDatabase::pointSizes(family, style);
            // A style without reported sizes still gives one variant, so its type and style bits
            // are seen. AddSize drops the 0.
            if (sizes.isEmpty()) variants.push_back(v);
            for (int size : sizes) {
                v.pointSize = size;
                variants.push_back(v);
            }
        }
        return variants;
    }
};

} // namespace

const TFontEnumerator& SystemFonts() {
    // Created on first use and kept until the program ends, so the reference may be stored.
    static const TSystemFonts fonts;
    return fonts;
}

QFont DocumentFont(const QString& name, int size, bool bold, bool italic) {
    QFont font = QFontDatabase::hasFamily(name)
                     ? QFont(name)
                     : QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // Size 0 keeps the point size the font already has.
    if (size > 0) font.setPointSize(size);
    font.setBold(bold);
    font.setItalic(italic);
    font.setStyleHint(QFont::Monospace);
    return font;
}

void TFontObj::AddSize(int size) {
    // Several styles of a family often report the same size; regular and bold both at 10 leave a
    // single 10.
    if (size > 0 && std::find(FSizes.begin(), FSizes.end(), size) == FSizes.end())
        FSizes.push_back(size);
}

void TFontObj::AddVariant(const TFontVariant& v) {
    if (!(v.fontTypes & ftTrueType)) AddSize(v.pointSize);
    // Style and type bits add up over the variants, but the pitch is simply that of the last one
    // added.
    FPitch = v.variablePitch ? 2 : 1;
    if (v.bold) FStyles |= 1;
    if (v.italic) FStyles |= 2;
    if (v.underline) FStyles |= 4;
    if (v.strikeOut) FStyles |= 8;
    FFontTypes |= v.fontTypes;
}

TFontList::TFontList(bool withPrinterFonts, const TFontEnumerator& fonts)
    : FWithPrinterFonts(withPrinterFonts) {
    for (const QString& name : fonts.ScreenFamilies())
        add(name, fonts);
    // Printer names come second, so a name both sides offer keeps its screen entry.
    if (withPrinterFonts)
        for (const QString& name : fonts.PrinterFamilies())
            add(name, fonts);
}

void TFontList::add(const QString& name, const TFontEnumerator& fonts) {
    // Built first because its constructor cuts the name to 31 characters, and the search must use
    // that form. Families alike in those characters share the first one's entry. Variants are
    // still asked for with the full name, and inserting at the found place keeps the order that
    // Find's binary search needs.
    auto obj = std::make_unique<TFontObj>(name);
    const auto at = std::lower_bound(
        items_.begin(), items_.end(), obj->FName,
        [](const std::unique_ptr<TFontObj>& o, const QString& n) { return o->FName < n; });
    if (at != items_.end() && (*at)->FName == obj->FName) return;
    for (const TFontVariant& v : fonts.Variants(name))
        obj->AddVariant(v);
    items_.insert(at, std::move(obj));
}

TFontObj* TFontList::Find(const QString& name) const {
    const auto at = std::lower_bound(
        items_.begin(), items_.end(), name,
        [](const std::unique_ptr<TFontObj>& o, const QString& n) { return o->FName < n; });
    return at != items_.end() && (*at)->FName == name ? at->get() : nullptr;
}

QStringList TFontList::Names() const {
    QStringList names;
    for (const auto& o : items_)
        names << o->FName;
    return names;
}
