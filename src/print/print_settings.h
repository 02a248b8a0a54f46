// TPrintVcl: every print setting, its text forms and its section of the settings file.
#pragma once

#include "editor/tab_list.h"

#include <QString>

class QWidget;
class TFontEnumerator;
class TProfileFile;

enum TPrintRange : int { prAllPages, prSelection, prPageNums };
enum TPageNumbers : int {
    pnNone,
    pnTopLeft,
    pnTopRight,
    pnTopCenter,
    pnBottompLeft,
    pnBottomRight,
    pnBottomCenter
};
enum TPrintInfo : int { piNone, piDate, piTitle, piDateTitle, piTitleDate };
enum TPrinterOrientation : int { poPortrait, poLandscape };

// Which choices the print dialog offers (a set of these bits).
enum TPrintDialogOption : int {
    poPrintToFile = 1,
    poPageNums = 2,
    poSelection = 4,
    poWarning = 8,
    poHelp = 16,
    poDisablePrintToFile = 32
};
using TPrintDialogOptions = int;

// Font styles (a set of these bits); only bold and italic reach the settings file.
enum TFontStyle : int { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = int;

// Longest texts the settings keep.
inline constexpr int FontNameMaxLength = 31;
inline constexpr int NumberFormatMaxLength = 20;
inline constexpr int IniSectionMaxLength = 20;
inline constexpr int PrintDateFilterMaxLength = 80;

// A margin as text: whole pixels (ties to even) for pixels, else two decimals.
QString FormatMargin(float value, TLengthUnits units);
// The text as a decimal number ("," taken as "."); empty or unparsable text gives 0.
float ParseMargin(const QString& text);
// A length in the units as device pixels at `pixelsPerInch`, rounded to the nearest integer.
int UnitsToPixels(float value, TLengthUnits units, int pixelsPerInch);
// The number format as the dialog leaves it: cut to 20 characters, " %d" appended when it is
// not empty and holds no "%d" in either case (the text cut further to make room for it).
QString NormalizeNumberFormat(const QString& format);

// File format: the section ("Printing" unless IniSection names another) holds, in this order,
//   Units=0..2            margin units (inches, centimetres, pixels)
//   PrintRange=0..2       all, selection, page numbers
//   MarginLeft, MarginRight, MarginTop, MarginBottom = the margin text in those units
//   StartPage=n           0 reads as 1
//   EndPage=n             0 is the end; above 0 but below StartPage reads as 0
//   Copies=n              0 reads as 1
//   Collate=0|1  Landscape=0|1  UseDocumentFont=0|1
//   FontName=text (31 characters)  FontSize=n  FontStyle="B", "I", "BI" or empty (any case)
//   PrintToFile=0|1  PageNumbers=0..6  PageNumberFormat=text (20)  DateFilter=text (80)
//   PageHeader=0..4  PageFooter=0..4
// A missing key leaves its setting as it was.
class TPrintVcl {
public:
    TPrintVcl() = default;
    virtual ~TPrintVcl() = default;

    // Runs the print dialog with these settings and reads them back; true when it was left
    // with Print or Close.
    virtual bool Execute();
    // The printer's resolution the dialog converts margins with; 0: no printer known.
    virtual int DialogResolutionX() const { return 0; }
    virtual int DialogResolutionY() const { return 0; }
    // The dialog offers writing a PDF file instead of printing (a real printer exists).
    virtual bool DialogOffersPdf() const { return false; }
    // The window the dialog belongs to (null: the active window).
    QWidget* DialogOwner = nullptr;
    // The fonts the dialog offers (null: the system's).
    const TFontEnumerator* DialogFonts = nullptr;

    bool AutoSave = false;
    bool DisableDocFont = false;
    int HelpContext = 0;
    int FromPage = 1;
    int ToPage = 0;
    int Copies = 1;
    bool Collate = false;
    bool PrintToFile = false;
    // Where a real printer exists: write a PDF file instead (chosen in the dialog for this run
    // of the program; the settings file has no key for it).
    bool PrintToPdf = false;
    TPrintRange PrintRange = prAllPages;
    TPageNumbers PageNumbers = pnNone;
    TPrintDialogOptions Options = 0;
    TPrinterOrientation Orientation = poPortrait;
    QString PrintFile;
    bool WordWrap = false;
    QString Title;
    TPrintInfo PageHeader = piNone;
    TPrintInfo PageFooter = piNone;
    bool UseDocFont = false;
    TFontStyles FontStyles = 0;
    int FontSize = 10;

    TLengthUnits LengthUnits() const { return units_; }
    // Changes the unit only: the margin values keep their numbers (the dialog converts).
    void SetLengthUnits(TLengthUnits units) { units_ = units; }

    QString MarginLeft() const { return FormatMargin(left_, units_); }
    QString MarginRight() const { return FormatMargin(right_, units_); }
    QString MarginTop() const { return FormatMargin(top_, units_); }
    QString MarginBottom() const { return FormatMargin(bottom_, units_); }
    void SetMarginLeft(const QString& text) { left_ = ParseMargin(text); }
    void SetMarginRight(const QString& text) { right_ = ParseMargin(text); }
    void SetMarginTop(const QString& text) { top_ = ParseMargin(text); }
    void SetMarginBottom(const QString& text) { bottom_ = ParseMargin(text); }
    float MarginLeftValue() const { return left_; }
    float MarginRightValue() const { return right_; }
    float MarginTopValue() const { return top_; }
    float MarginBottomValue() const { return bottom_; }

    const QString& FontName() const { return fontName_; }
    void SetFontName(const QString& name) { fontName_ = name.left(FontNameMaxLength); }
    const QString& NumberFormat() const { return numberFormat_; }
    void SetNumberFormat(const QString& f) { numberFormat_ = f.left(NumberFormatMaxLength); }
    const QString& DateFilter() const { return dateFilter_; }
    void SetDateFilter(const QString& f) { dateFilter_ = f.left(PrintDateFilterMaxLength); }
    const QString& IniSection() const { return iniSection_; }
    void SetIniSection(const QString& s) { iniSection_ = s.left(IniSectionMaxLength); }
    // The section actually used: IniSection, or "Printing" when that is empty.
    QString Section() const;

    TLengthUnits TabUnits() const { return tabs_.Units(); }
    void SetTabUnits(TLengthUnits units) { tabs_.SetUnits(units); }
    const QString& TabSettings() const { return tabSettings_; }
    void SetTabSettings(const QString& settings);
    TTabList& Tabs() { return tabs_; }

    // The settings file the section lives in (not owned; null: none).
    void SetProfile(TProfileFile* profile) { profile_ = profile; }
    TProfileFile* Profile() const { return profile_; }
    bool AutoLoad() const { return autoLoad_; }
    // Turning it on loads the settings at once.
    void SetAutoLoad(bool value);

    void ReadPrintSettings();
    void WritePrintSettings();
    void ReadPrintSettings(const TProfileFile& ini);
    void WritePrintSettings(TProfileFile& ini) const;

    // Set by the dialog run (Execute).
    bool PrintRequested = false;
    bool DialogAccepted = false;
    bool SettingsChanged = false;

private:
    TLengthUnits units_ = luInches;
    float left_ = 1.0f, right_ = 1.0f, top_ = 1.0f, bottom_ = 1.0f;
    QString fontName_ = QStringLiteral("Courier");
    QString numberFormat_ = QStringLiteral("Page %d");
    QString dateFilter_;
    QString iniSection_;
    QString tabSettings_;
    TTabList tabs_;
    TProfileFile* profile_ = nullptr;
    bool autoLoad_ = false;
};
