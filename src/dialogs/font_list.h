// TFontList of TFontObj: the installed fonts with their kinds and, for fonts that do not scale,
// their sizes; shared by the font dialog and the print dialog's font page.
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// Kinds of font seen among a family's variants (a set of these bits).
enum TFontType : int { ftDevice = 1, ftRaster = 2, ftTrueType = 4 };

// One variant of a family as the font system reports it.
struct TFontVariant {
    int fontTypes = 0; // TFontType bits
    int pointSize = 0; // for a font that does not scale
    bool bold = false; // weight above 500
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    bool variablePitch = false;
};

// Where the font names come from: the screen's and the printer's fonts and their variants.
class TFontEnumerator {
public:
    virtual ~TFontEnumerator() = default;
    virtual QStringList ScreenFamilies() const = 0;
    virtual QStringList PrinterFamilies() const = 0;
    virtual std::vector<TFontVariant> Variants(const QString& family) const = 0;
};

// The font system's families through QFontDatabase; the printer knows the same fonts here
// (a print server renders with the system's fonts).
const TFontEnumerator& SystemFonts();

// The font a document shows for a stored font: that family where the system has it, else the
// system's fixed-width font (a stored "Courier New" on a desktop without it), at the stored size
// (when not 0) and style.
QFont DocumentFont(const QString& name, int size, bool bold, bool italic);

class TFontObj {
public:
    explicit TFontObj(const QString& name) : FName(name.left(31)) {}

    QString FName;
    std::vector<int> FSizes; // point sizes of a font that does not scale, in the order found
    int FStyles = 0;         // TFontStyles bits seen (bold, italic, underline, strike-out)
    int FFontTypes = 0;      // TFontType bits seen
    int FPitch = 1;          // 2: variable pitch

    bool Scalable() const { return FFontTypes & ftTrueType; }
    void AddSize(int size);
    void AddVariant(const TFontVariant& variant);
};

// Sorted by name in exact character order, each name once.
class TFontList {
public:
    explicit TFontList(bool withPrinterFonts, const TFontEnumerator& fonts = SystemFonts());

    bool WithPrinterFonts() const { return FWithPrinterFonts; }
    int Count() const { return int(items_.size()); }
    TFontObj* Item(int index) const { return items_[size_t(index)].get(); }
    // The font of that name (exactly), or null.
    TFontObj* Find(const QString& name) const;
    QStringList Names() const;

private:
    void add(const QString& name, const TFontEnumerator& fonts);

    bool FWithPrinterFonts;
    std::vector<std::unique_ptr<TFontObj>> items_;
};
