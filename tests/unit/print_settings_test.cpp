// The print settings: margin texts, units to pixels, the number-format rule and the settings
// section with its reading rules and key order.
#include "platform/profile_file.h"
#include "print/print_settings.h"

#include <gtest/gtest.h>

namespace {

// Inches and centimetres get two decimals, pixels none. The two roundings differ on a tie: 0.125,
// which a float holds exactly, goes up to "0.13", while 2.5 pixels goes to the even "2".
TEST(PrintSettings, MarginTextInEachUnit) {
    struct Case {
        float value;
        TLengthUnits units;
        const char* text;
    } cases[] = {
        {1.0f, luInches, "1.00"},  {2.54f, luCentimeters, "2.54"}, {0.125f, luInches, "0.13"},
        {600.0f, luPixels, "600"}, {2.5f, luPixels, "2"}, // ties go to the even neighbour
        {3.5f, luPixels, "4"},     {-1.0f, luInches, "-1.00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatMargin(c.value, c.units), QString::fromLatin1(c.text)) << c.text;
}

// Comma and point both serve as the decimal sign and outer blanks are skipped, but the whole text
// has to be a finite number: "1.5cm" gives 0, not 1.5, and "nan" and "inf" are turned down
// although common parsers take them.
TEST(PrintSettings, MarginParsingFallsBackToZero) {
    struct Case {
        const char* text;
        float value;
    } cases[] = {{"1.5", 1.5f}, {"1,5", 1.5f},   {" 2 ", 2.0f}, {"", 0.0f},
                 {"abc", 0.0f}, {"1.5cm", 0.0f}, {"nan", 0.0f}, {"inf", 0.0f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(ParseMargin(QString::fromLatin1(c.text)), c.value) << c.text;
}

TEST(PrintSettings, UnitsToDevicePixels) {
    // Inches are multiplied by the resolution, centimetres first divided by 2.54; a pixel value
    // passes through whatever the resolution.
    EXPECT_EQ(UnitsToPixels(1.0f, luInches, 600), 600);
    EXPECT_EQ(UnitsToPixels(2.54f, luCentimeters, 600), 600);
    EXPECT_EQ(UnitsToPixels(1.0f, luCentimeters, 300), 118); // 118.11
    EXPECT_EQ(UnitsToPixels(37.0f, luPixels, 600), 37);
    EXPECT_EQ(UnitsToPixels(1e30f, luInches, 600), 1000000000); // clamped, no overflow
}

// A text without %d or %D gets " %d" added, and an empty one stays empty. The result holds at most
// 20 characters, so a long text is cut to 17 first to leave room for the three added ones; cutting
// afterwards would lose the placeholder.
TEST(PrintSettings, NumberFormatGetsItsPlaceholder) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"Seite", "Seite %d"},
        {"p. %D", "p. %D"},
        {"Page %d", "Page %d"},
        {"", ""},
        {"12345678901234567890", "12345678901234567 %d"},
        {"1234567890123456789012345", "12345678901234567 %d"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NormalizeNumberFormat(QString::fromLatin1(c.in)), QString::fromLatin1(c.out))
            << c.in;
}

TEST(PrintSettings, DefaultsOfANewComponent) {
    TPrintVcl p;
    EXPECT_EQ(p.MarginLeft(), "1.00");
    EXPECT_EQ(p.MarginBottom(), "1.00");
    EXPECT_EQ(p.FontName(), "Courier");
    EXPECT_EQ(p.FontSize, 10);
    EXPECT_EQ(p.NumberFormat(), "Page %d");
    EXPECT_EQ(p.Section(), "Printing");
    EXPECT_EQ(p.FromPage, 1);
    EXPECT_EQ(p.ToPage, 0);
    EXPECT_EQ(p.Copies, 1);
    EXPECT_FALSE(p.AutoSave);
    EXPECT_FALSE(p.WordWrap);
    EXPECT_EQ(p.LengthUnits(), luInches);
}

// Only the way the number is shown changes: one inch becomes "1" pixel, not the pixels an inch
// covers, and returns as "1.00" centimetres.
TEST(PrintSettings, SwitchingUnitsKeepsTheNumbers) {
    TPrintVcl p;
    p.SetLengthUnits(luPixels);
    EXPECT_EQ(p.MarginLeft(), "1");
    p.SetLengthUnits(luCentimeters);
    EXPECT_EQ(p.MarginLeft(), "1.00");
}

TProfileFile Profile(const char* text) {
    TProfileFile ini;
    ini.LoadFromBytes(QByteArray(text));
    return ini;
}

TEST(PrintSettings, ReadingRules) {
    TProfileFile ini = Profile("[Printing]\r\nUnits=2\r\nMarginLeft=600\r\nStartPage=5\r\n"
                               "EndPage=3\r\nCopies=0\r\nFontStyle=ib\r\nLandscape=1\r\n"
                               "FontName=0123456789012345678901234567890123456789\r\n"
                               "PageNumberFormat=0123456789012345678901234\r\n"
                               "PageNumbers=9\r\nPageHeader=3\r\n");
    TPrintVcl p;
    // Set against a file without this key, so a reader that fell back to false for a missing key
    // would be noticed.
    p.Collate = true;
    p.ReadPrintSettings(ini);
    EXPECT_EQ(p.LengthUnits(), luPixels);
    EXPECT_EQ(p.MarginLeft(), "600"); // read in the stored units
    EXPECT_EQ(p.MarginRight(), "1");  // missing: unchanged
    EXPECT_EQ(p.FromPage, 5);
    EXPECT_EQ(p.ToPage, 0); // below the start page: to the end
    // The stored 0 is raised to one copy.
    EXPECT_EQ(p.Copies, 1);
    EXPECT_EQ(p.FontStyles, fsBold | fsItalic);
    EXPECT_EQ(p.Orientation, poLandscape);
    EXPECT_TRUE(p.Collate); // missing: unchanged
    // The stored name has 40 characters and is cut to 31.
    EXPECT_EQ(p.FontName().size(), 31);
    // The stored 25 characters come down to the 20 that a number format may hold.
    EXPECT_EQ(p.NumberFormat().size(), 20);
    EXPECT_EQ(p.PageNumbers, pnNone); // out of range: unchanged
    EXPECT_EQ(p.PageHeader, piDateTitle);
}

// The style letters count in either case, in any order and between other characters: "xIxbx" gives
// bold and italic. Only b and i are known.
TEST(PrintSettings, StartPageZeroAndStyleLetters) {
    struct Case {
        const char* style;
        TFontStyles styles;
    } cases[] = {
        {"B", fsBold}, {"I", fsItalic}, {"bi", fsBold | fsItalic}, {"xIxbx", fsBold | fsItalic},
        {"", 0},       {"U", 0}};
    for (const Case& c : cases) {
        TProfileFile ini;
        ini.WriteString("Printing", "FontStyle", QString::fromLatin1(c.style));
        ini.WriteInteger("Printing", "StartPage", 0);
        TPrintVcl p;
        // Preset so that the rows expecting 0 prove that the stored style replaces the old one
        // instead of being added to it.
        p.FontStyles = fsUnderline;
        p.ReadPrintSettings(ini);
        EXPECT_EQ(p.FontStyles, c.styles) << c.style;
        // The stored start page 0 is raised to the first page.
        EXPECT_EQ(p.FromPage, 1);
    }
}

TEST(PrintSettings, WritesEveryKeyInOrderAndReadsBack) {
    TPrintVcl p;
    p.SetLengthUnits(luCentimeters);
    p.PrintRange = prPageNums;
    p.SetMarginLeft("2.5");
    // Typed with a comma, but stored with a point, as the check on MarginTop below shows.
    p.SetMarginTop("0,75");
    p.FromPage = 3;
    p.ToPage = 4;
    p.Copies = 2;
    p.Collate = true;
    p.Orientation = poLandscape;
    p.UseDocFont = true;
    p.SetFontName("DejaVu Sans Mono");
    p.FontSize = 12;
    p.FontStyles = fsItalic | fsUnderline | fsStrikeOut;
    p.PrintToFile = true;
    p.PageNumbers = pnBottomCenter;
    p.SetNumberFormat("p. %d");
    p.SetDateFilter("yyyy-MM-dd");
    p.PageHeader = piTitleDate;
    p.PageFooter = piDate;
    TProfileFile ini;
    p.WritePrintSettings(ini);
    // The profile starts out empty, so each key is added behind the one before and the list of
    // keys shows the order of the writes.
    const QStringList keys = {
        "Units",      "PrintRange", "MarginLeft", "MarginRight", "MarginTop",   "MarginBottom",
        "StartPage",  "EndPage",    "Copies",     "Collate",     "Landscape",   "UseDocumentFont",
        "FontName",   "FontSize",   "FontStyle",  "PrintToFile", "PageNumbers", "PageNumberFormat",
        "DateFilter", "PageHeader", "PageFooter"};
    EXPECT_EQ(ini.Keys("Printing"), keys);
    EXPECT_EQ(ini.ReadString("Printing", "FontStyle", "?"), "I"); // underline never stored
    EXPECT_EQ(ini.ReadString("Printing", "MarginTop", "?"), "0.75");
    EXPECT_EQ(ini.ReadString("Printing", "Collate", "?"), "1");

    // A fresh component, so the values checked below that differ from its defaults can only have
    // come from the file.
    TPrintVcl q;
    q.ReadPrintSettings(ini);
    EXPECT_EQ(q.LengthUnits(), luCentimeters);
    EXPECT_EQ(q.MarginLeft(), "2.50");
    EXPECT_EQ(q.FromPage, 3);
    EXPECT_EQ(q.ToPage, 4);
    EXPECT_EQ(q.Copies, 2);
    EXPECT_TRUE(q.Collate && q.UseDocFont && q.PrintToFile);
    EXPECT_EQ(q.FontName(), "DejaVu Sans Mono");
    // Underline and strikeout were set in p, but the stored "I" can't carry them.
    EXPECT_EQ(q.FontStyles, fsItalic);
    EXPECT_EQ(q.PageNumbers, pnBottomCenter);
    EXPECT_EQ(q.NumberFormat(), "p. %d");
    EXPECT_EQ(q.DateFilter(), "yyyy-MM-dd");
    EXPECT_EQ(q.PageHeader, piTitleDate);
    EXPECT_EQ(q.PageFooter, piDate);
}

TEST(PrintSettings, SectionNameAndAutoLoad) {
    TProfileFile ini = Profile("[Printing]\r\nCopies=4\r\n[Other]\r\nCopies=7\r\n");
    TPrintVcl p;
    // The component works on this very object, not on a copy: the write at the end of the test
    // shows up in ini, so ini has to outlive the use of p.
    p.SetProfile(&ini);
    // An empty name stands for the default section "Printing", here for reading and further down
    // for writing.
    p.SetIniSection("");
    p.SetAutoLoad(true); // loads at once
    EXPECT_EQ(p.Copies, 4);
    p.SetIniSection("Other");
    p.ReadPrintSettings();
    EXPECT_EQ(p.Copies, 7);
    // Back to the default section: the 9 must land in "Printing" and leave the 7 in "Other" alone.
    p.SetIniSection("");
    p.Copies = 9;
    p.WritePrintSettings();
    EXPECT_EQ(ini.ReadInteger("Printing", "Copies", 0), 9);
    EXPECT_EQ(ini.ReadInteger("Other", "Copies", 0), 7);
}

} // namespace
