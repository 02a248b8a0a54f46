// Tab-stop list: settings text, unit changes, device stops, tabbed text width and output.
#include "editor/tab_list.h"

#include "support/qt_printers.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// A paint device with a chosen horizontal resolution.
QImage DeviceWithDpi(int dpi) {
    // The resolution is stored in dots per metre and read back rounded: 96 becomes 3780, which is
    // 96.01 and reads as 96. For 0 the lower bound gives 1 dot per metre, or 0.0254 per inch,
    // which reads as 0.
    QImage img(400, 60, QImage::Format_RGB32);
    img.fill(Qt::white);
    img.setDotsPerMeterX(std::max(1, qRound(dpi / 0.0254)));
    img.setDotsPerMeterY(std::max(1, qRound(dpi / 0.0254)));
    return img;
}

// The list hands out a bare pointer and a count; the copy can be compared as a whole and outlives
// a later Convert.
std::vector<int> Stops(const TTabList& list) {
    return std::vector<int>(list.DeviceStops(), list.DeviceStops() + list.DeviceCount());
}

// Stops a, a+d, a+2d … up to 32 after the given leading ones.
std::vector<int> Expanded(std::vector<int> lead, int step) {
    // 32 is the most stops a list holds. {36, 90} with step 36 goes on with 126 and 162 and ends
    // at 90 + 30 × 36 = 1170. The lead must not be empty, because back() needs an element.
    while (lead.size() < 32)
        lead.push_back(lead.back() + step);
    return lead;
}

// Both ends are included: Numbers(1, 3) gives "1;2;3".
QString Numbers(int from, int to) {
    QStringList parts;
    for (int i = from; i <= to; ++i)
        parts << QString::number(i);
    return parts.join(u';');
}

// Every test runs in a known locale; the ones that need another set it themselves.
class TabListTest : public ::testing::Test {
protected:
    // The settings text is read and written with the default locale, so the decimal sign would
    // otherwise depend on the machine.
    void SetUp() override {
        saved_ = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    // The default locale belongs to the whole process; left changed, it would reach the tests that
    // run afterwards.
    void TearDown() override { QLocale::setDefault(saved_); }
    QLocale saved_;
};

} // namespace

// --- The tab settings text --------------------------------------------------------------------

struct SettingsCase {
    // The label becomes part of the test name, so it may hold only letters, digits and
    // underscores, and must be unique.
    const char* label;
    QString settings;
    QString formatted;
};

// Deriving from the fixture brings in the fixed locale, which the expected texts with their
// decimal points need.
class TabSettingsText : public TabListTest, public ::testing::WithParamInterface<SettingsCase> {};

TEST_P(TabSettingsText, ParsesAndFormats) {
    TTabList list;
    list.ParseSettings(GetParam().settings);
    EXPECT_EQ(list.FormatSettings(), GetParam().formatted);
    // Formatting and parsing again is stable.
    TTabList again;
    // Saved settings are read again at the next start, so a second pass must not shift or drop a
    // position.
    again.ParseSettings(list.FormatSettings());
    EXPECT_EQ(again.FormatSettings(), list.FormatSettings());
}

// A position needs at least 0.01, so 0.0099 goes. Values are compared as written with seven
// digits, so 5 and 5.0000005 are one. The limit of 32 counts accepted values in reading order: of
// 40 to 80 the first 32 end at 71, and the 1 after them is dropped although it would sort first.
INSTANTIATE_TEST_SUITE_P(
    Cases, TabSettingsText,
    ::testing::Values(
        SettingsCase{"word_duplicate_and_tiny_dropped", "1;0.5;word;0.5;0.001", "0.5;1"},
        SettingsCase{"empty", "", ""}, SettingsCase{"two_positions", "0.5;1.25", "0.5;1.25"},
        SettingsCase{"sorted_and_blanks_ignored", " 2 ; 1 ;;", "1;2"},
        SettingsCase{"smallest_position_kept", "0.01;0.0099", "0.01"},
        SettingsCase{"seven_significant_digits", "1.2345678;0.33333333", "0.3333333;1.234568"},
        SettingsCase{"negative_dropped", "-1;3", "3"},
        SettingsCase{"not_finite_dropped", "nan;inf;2", "2"},
        SettingsCase{"exponent_read", "1e-1", "0.1"},
        SettingsCase{"neighbours_alike_at_seven_digits_once", "5;5.0000005", "5"},
        SettingsCase{"neighbours_alike_between_others", "1;1.2345671;1.2345674;2", "1;1.234567;2"},
        SettingsCase{"group_separator_is_no_number", "1,5;2", "2"},
        SettingsCase{"more_than_32_values", Numbers(1, 40), Numbers(1, 32)},
        SettingsCase{"values_after_32_accepted_dropped", Numbers(40, 80) + ";1", Numbers(40, 71)}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(TabListTest, AddStopKeepsOrderAndReportsIndex) {
    TTabList list;
    // The result is the index in the sorted list, not the order of adding. After 2, 1 and 3 the
    // list is 1, 2, 3; adding 2 again gives its index 1, and 1.5 then takes index 1 and moves 2
    // and 3 up.
    EXPECT_EQ(list.AddStop(2.0f), 0);
    EXPECT_EQ(list.AddStop(1.0f), 0);
    EXPECT_EQ(list.AddStop(3.0f), 2);
    EXPECT_EQ(list.AddStop(2.0f), 1); // already there: nothing added
    EXPECT_EQ(list.AddStop(1.5f), 1);
    EXPECT_EQ(list.AddStop(0.005f), -1);
    // NaN compares false with everything, so a plain "less than the smallest" test would let it
    // through.
    EXPECT_EQ(list.AddStop(std::nanf("")), -1);
    EXPECT_EQ(list.Count(), 4);
    EXPECT_EQ(list.FormatSettings(), "1;1.5;2;3");
    EXPECT_FLOAT_EQ(list.Position(1), 1.5f);
}

TEST_F(TabListTest, FullListRejectsEvenAPositionItHolds) {
    TTabList list;
    for (int i = 1; i <= 32; ++i)
        ASSERT_EQ(list.AddStop(float(i)), i - 1);
    // The full list is checked before the search for an equal position. That is why 5 gives -1
    // here, while a list with room returns the index of a position it already has.
    EXPECT_EQ(list.AddStop(33.0f), -1);
    EXPECT_EQ(list.AddStop(5.0f), -1);
    EXPECT_EQ(list.Count(), 32);
}

TEST_F(TabListTest, GermanLocaleUsesTheDecimalComma) {
    // TearDown puts the former locale back, so the test need not do it.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    TTabList list;
    // In German "0.75" is no decimal number (the dot groups thousands) and is dropped.
    list.ParseSettings("0,5;1,25;0.75");
    EXPECT_EQ(list.FormatSettings(), "0,5;1,25");
    EXPECT_FLOAT_EQ(list.Position(1), 1.25f);
    // Parsing replaces the earlier positions, so only this one is left to format.
    list.ParseSettings("1234,5");
    EXPECT_EQ(list.FormatSettings(), "1234,5"); // no group separator written
}

// --- Units --------------------------------------------------------------------------------------

TEST_F(TabListTest, SetUnitsConvertsThePositions) {
    struct Row {
        const char* label;
        TLengthUnits from;
        int pixelsPerInch;
        QString settings;
        TLengthUnits to;
        QString expected; // in the target units
    };
    // By hand: 0.5 in × 2.54 = 1.27 cm, 1.25 in × 96 = 120 pixels, 2 cm / 2.54 × 254 = 200 pixels,
    // and 50 pixels / 100 × 2.54 = 1.27 cm. The first two rows work with a resolution of 0,
    // because inches and centimetres convert without it.
    const Row rows[] = {
        {"inches_to_cm", luInches, 0, "0.5;1", luCentimeters, "1.27;2.54"},
        {"cm_to_inches", luCentimeters, 0, "2.54;5.08", luInches, "1;2"},
        {"inches_to_pixels", luInches, 96, "0.5;1.25", luPixels, "48;120"},
        {"cm_to_pixels", luCentimeters, 254, "1;2", luPixels, "100;200"},
        {"pixels_to_inches", luPixels, 96, "48;96", luInches, "0.5;1"},
        {"pixels_to_cm", luPixels, 100, "50", luCentimeters, "1.27"},
    };
    for (const Row& r : rows) {
        TTabList list;
        list.SetUnits(r.from); // empty list: only the units change
        ASSERT_EQ(list.Units(), r.from) << r.label;
        list.ParseSettings(r.settings);
        // No Convert has run to take the resolution from a device, so it is set by hand, and
        // before the change of units that needs it.
        list.PixelsPerInch = r.pixelsPerInch;
        list.SetUnits(r.to);
        EXPECT_EQ(list.Units(), r.to) << r.label;
        EXPECT_EQ(list.FormatSettings(), r.expected) << r.label;
    }
}

TEST_F(TabListTest, SetUnitsWithoutPixelsPerInchChangesNothing) {
    // These are the four changes with pixels on one side. A new list has a resolution of 0, so the
    // change is refused as a whole: units and positions both stay, and no position is left read in
    // the wrong unit.
    for (auto [from, to] : {std::pair{luInches, luPixels}, std::pair{luCentimeters, luPixels},
                            std::pair{luPixels, luInches}, std::pair{luPixels, luCentimeters}}) {
        TTabList list;
        list.SetUnits(from);
        list.ParseSettings("0.5;2");
        list.SetUnits(to);
        EXPECT_EQ(list.Units(), from) << from << "->" << to;
        EXPECT_EQ(list.FormatSettings(), "0.5;2") << from << "->" << to;
    }
    TTabList empty; // no positions: the units change anyway
    empty.SetUnits(luPixels);
    EXPECT_EQ(empty.Units(), luPixels);
}

TEST_F(TabListTest, SetUnitsLeavesTheDeviceStops) {
    QImage dev = DeviceWithDpi(96);
    TTabList list;
    list.ParseSettings("1");
    list.Convert(&dev, QFont(), ttPoints);
    // The positions become 2.54 cm, but the stops already computed stay until the next Convert.
    list.SetUnits(luCentimeters);
    EXPECT_EQ(list.DeviceStops()[0], 72);
    list.Convert(&dev, QFont(), ttPoints);
    EXPECT_EQ(list.DeviceStops()[0], 72); // 2.54 cm is still an inch
}

// --- Device stops -------------------------------------------------------------------------------

TEST_F(TabListTest, InchesToPointsUseTheWiderPointAndRepeatTheFirstStop) {
    QImage dev = DeviceWithDpi(96);
    TTabList list;
    list.ParseSettings("0.5;1.25");
    list.Convert(&dev, QFont(), ttPoints);
    // 0.5 × 505/7 = 36.07, 1.25 × 505/7 = 90.18; then every 36 points after 90.
    EXPECT_EQ(Stops(list), Expanded({36, 90}, 36));
    EXPECT_EQ(list.DeviceCount(), 32);
    EXPECT_EQ(list.DeviceStops()[31], 90 + 30 * 36);
    // The resolution is noted from the device even though inches to points does not need it.
    EXPECT_EQ(list.PixelsPerInch, 96);
}

TEST_F(TabListTest, WithoutExpandToMaxOnlyThePositionsAreConverted) {
    QImage dev = DeviceWithDpi(96);
    TTabList list;
    // With the expansion off, the list ends at the last position: 3 × 505/7 = 216.43 gives 216,
    // and nothing follows.
    list.ExpandToMax = false;
    list.ParseSettings("0.5;1.25;3");
    list.Convert(&dev, QFont(), ttPoints);
    EXPECT_EQ(Stops(list), (std::vector<int>{36, 90, 216}));
}

TEST_F(TabListTest, ConversionTable) {
    struct Row {
        const char* label;
        TLengthUnits units;
        int dpi;
        QString settings;
        TTabTarget target;
        std::vector<int> lead; // the converted positions; the rest repeats the first
    };
    // Positions of 4 and 10 inches show the factor 505/7: 288.57 and 721.43 round to 289 and 721,
    // where 72 would give 288 and 720. For centimetres, 2 / 2.54 × 505/7 = 56.8 gives 57. Exact
    // halves go to the even number, so 1.5 and 2.5 both become 2, and 3.5 becomes 4.
    const Row rows[] = {
        {"inches_to_points_not_72", luInches, 96, "4;10", ttPoints, {289, 721}},
        {"cm_to_points", luCentimeters, 96, "1;2;10.16", ttPoints, {28, 57, 289}},
        {"pixels_to_points", luPixels, 96, "48;96", ttPoints, {36, 72}},
        {"pixels_to_points_600dpi", luPixels, 600, "300", ttPoints, {36}},
        {"inches_to_pixels", luInches, 600, "0.5;1.25", ttPixels, {300, 750}},
        {"cm_to_pixels", luCentimeters, 254, "1;2.5", ttPixels, {100, 250}},
        {"pixels_to_pixels_half_to_even", luPixels, 96, "1.5;2.5;3.5", ttPixels, {2, 2, 4}},
    };
    for (const Row& r : rows) {
        QImage dev = DeviceWithDpi(r.dpi);
        TTabList list;
        list.SetUnits(r.units);
        list.ParseSettings(r.settings);
        list.Convert(&dev, QFont(), r.target);
        // After the last position the first stop's distance is repeated, not the last gap: {300,
        // 750} goes on with 1050.
        EXPECT_EQ(Stops(list), Expanded(r.lead, r.lead.front())) << r.label;
    }
}

TEST_F(TabListTest, PixelsPerInchIsTakenFromTheFirstDeviceOnly) {
    QImage screen = DeviceWithDpi(96);
    QImage printer = DeviceWithDpi(600);
    TTabList list;
    list.ParseSettings("1");
    list.Convert(&screen, QFont(), ttPixels);
    EXPECT_EQ(list.DeviceStops()[0], 96);
    // The list already has 96 from the screen, so the printer's 600 is not asked for and the stop
    // stays at 96. A caller that changes devices has to reset PixelsPerInch first.
    list.Convert(&printer, QFont(), ttPixels);
    EXPECT_EQ(list.PixelsPerInch, 96);
    EXPECT_EQ(list.DeviceStops()[0], 96);
    list.PixelsPerInch = 0; // a print engine resets it for its device
    list.Convert(&printer, QFont(), ttPixels);
    EXPECT_EQ(list.DeviceStops()[0], 600);
}

TEST_F(TabListTest, EmptyListKeepsControlDefaultsUntilItHeldPositions) {
    QImage dev = DeviceWithDpi(96);
    // This list never held a position, so Convert gives no stops at all, unlike the lists below
    // that held one and were emptied.
    TTabList fresh;
    fresh.ParseSettings("");
    fresh.Convert(&dev, QFont(), ttPoints);
    EXPECT_EQ(fresh.DeviceCount(), 0); // the control keeps its own default stops

    struct Row {
        TTabTarget target;
        int spacing; // 0: no default stops
    };
    // Once positions were held, the control must be moved off the old stops, so default ones are
    // given: every 36 points, or every 32 dialog units, which is 8 average characters of 4 units.
    // Pixels have no default, and the count drops to 0.
    for (const Row& r : {Row{ttPoints, 36}, Row{ttDialogUnits, 32}, Row{ttPixels, 0}}) {
        TTabList list;
        list.ParseSettings("1");
        list.Convert(&dev, QFont(), r.target);
        // Shows that the old stops are there, so that what is found after clearing comes from the
        // second Convert.
        ASSERT_EQ(list.DeviceCount(), 32);
        list.ParseSettings("");
        list.Convert(&dev, QFont(), r.target);
        if (r.spacing == 0) {
            EXPECT_EQ(list.DeviceCount(), 0) << r.target;
        } else {
            EXPECT_EQ(Stops(list), Expanded({r.spacing}, r.spacing)) << r.target;
            EXPECT_EQ(list.DeviceStops()[31], 32 * r.spacing) << r.target;
        }
    }
}

TEST_F(TabListTest, ConversionNeedingAZeroResolutionGivesNoStops) {
    // A resolution of 0 also means "not yet known" to the list, so each later Convert and SetUnits
    // meets the same gap.
    QImage blind = DeviceWithDpi(0); // reports 0 pixels per inch
    TTabList list;
    list.ParseSettings("1");
    list.Convert(&blind, QFont(), ttPixels);
    EXPECT_EQ(list.PixelsPerInch, 0);
    EXPECT_EQ(list.DeviceCount(), 0);
    // Points from inches do not need the resolution.
    list.Convert(&blind, QFont(), ttPoints);
    EXPECT_EQ(list.DeviceStops()[0], 72);
    // Earlier stops are dropped by a conversion that cannot be made.
    list.SetUnits(luPixels); // refused: no resolution
    EXPECT_EQ(list.Units(), luInches);
    list.Convert(&blind, QFont(), ttPixels);
    // The Convert to points had filled in stops; leaving them would pass points off as pixels.
    EXPECT_EQ(list.DeviceCount(), 0);
}

TEST_F(TabListTest, HugePositionsDoNotOverflow) {
    QImage dev = DeviceWithDpi(600);
    TTabList list;
    list.ParseSettings("1e30");
    list.Convert(&dev, QFont(), ttPixels);
    ASSERT_EQ(list.DeviceCount(), 32);
    // 1e30 inches is far beyond an int, and so is each repeat of the distance. A wrapped value
    // would be smaller than the one before it. Equal neighbours are allowed, so stops held at an
    // upper limit pass.
    for (int i = 1; i < 32; ++i)
        EXPECT_GE(list.DeviceStops()[i], list.DeviceStops()[i - 1]);
}

TEST_F(TabListTest, DialogUnitsCountFourPerAverageCharacter) {
    QImage dev = DeviceWithDpi(96);
    const QFont font(QStringLiteral("DejaVu Sans"), 10);
    // The expected values are built from the same width that Convert uses, so they hold for
    // whichever font is really installed.
    const double w = AverageCharWidth(&dev, font);
    ASSERT_GT(w, 0);
    struct Row {
        TLengthUnits units;
        QString settings;
        double perUnit;
    };
    // The factor is dialog units per unit of length: an inch is 96 pixels, a character is w pixels
    // wide and counts 4 units, so 4 × 96 / w. Centimetres divide that by 2.54, and pixels need no
    // resolution.
    for (const Row& r :
         {Row{luInches, "1;1.5", 4 * 96 / w}, Row{luCentimeters, "2;3", 4 * 96 / w / 2.54},
          Row{luPixels, "80", 4 / w}}) {
        TTabList list;
        list.SetUnits(r.units);
        list.ParseSettings(r.settings);
        list.Convert(&dev, font, ttDialogUnits);
        // Only the given positions are compared; the repeated stops after them are covered by the
        // tests above.
        for (int i = 0; i < list.Count(); ++i)
            EXPECT_EQ(list.DeviceStops()[i], std::lround(list.Position(i) * r.perUnit))
                << r.units << " position " << i;
    }
}

TEST_F(TabListTest, SystemFontUsesTheDialogBaseUnit) {
    QImage dev = DeviceWithDpi(96);
    const int base = DialogBaseUnitX();
    ASSERT_GE(base, 1);
    // The family name is matched without regard to case. For this font the dialog base unit takes
    // the place of the measured average width: with a base of 8, one inch would be 4 × 96 / 8 = 48
    // units.
    for (const char* name : {"System", "system", "SYSTEM"}) {
        TTabList list;
        list.ParseSettings("1;2");
        list.Convert(&dev, QFont(QString::fromLatin1(name)), ttDialogUnits);
        EXPECT_EQ(list.DeviceStops()[0], std::lround(4.0 * 96 / base)) << name;
        EXPECT_EQ(list.DeviceStops()[1], std::lround(8.0 * 96 / base)) << name;
    }
}

// --- Character widths and tabbed text ---------------------------------------------------------

TEST(AverageCharWidth, FixedPitchIsTheCharacterWidth) {
    QImage dev = DeviceWithDpi(96);
    QFont mono(QStringLiteral("DejaVu Sans Mono"), 12);
    mono.setStyleHint(QFont::Monospace);
    mono.setFixedPitch(true);
    // Qt may put another font in place of a missing one, so the pitch of the font really used
    // decides whether the test makes sense.
    if (!QFontInfo(mono).fixedPitch()) GTEST_SKIP() << "no fixed-pitch font installed";
    EXPECT_NEAR(AverageCharWidth(&dev, mono), QFontMetricsF(mono, &dev).horizontalAdvance('M'),
                0.01);
}

TEST(AverageCharWidth, VariablePitchIsWidenedBy1082) {
    QImage dev = DeviceWithDpi(96);
    const QFont sans(QStringLiteral("DejaVu Sans"), 12);
    if (QFontInfo(sans).fixedPitch()) GTEST_SKIP() << "no variable-pitch font installed";
    QString sample;
    // Codes 32 to 127 are 96 characters, which is the divisor below. AverageCharWidth has to
    // average over the same set for the tight tolerance to hold.
    for (int c = 32; c < 128; ++c)
        sample += QChar(c);
    const double plain = QFontMetricsF(sans, &dev).horizontalAdvance(sample) / 96;
    EXPECT_NEAR(AverageCharWidth(&dev, sans), plain * 1.082, 1e-6);
    // A finer device gives wider characters in its own pixels.
    QImage fine = DeviceWithDpi(300);
    // 300 / 96 is 3.125; the bound of 2.5 leaves room for glyph widths that do not scale evenly.
    EXPECT_GT(AverageCharWidth(&fine, sans), 2.5 * AverageCharWidth(&dev, sans));
}

TEST(NextTabStop, StopsThenTheLastDistanceOrTheDefault) {
    const int three[] = {36, 90, 126};
    const int one[] = {50};
    struct Row {
        const char* label;
        double x;
        int count;
        const int* stops;
        double expected;
    };
    // A tab always moves on, so a position on a stop goes to the next one. Past the last stop the
    // last gap repeats: 126 - 90 = 36, so 200 goes to 126 + 3 × 36 = 234. A single stop counts its
    // gap from 0, so 120 goes to 150. Without stops the multiples of the default 64 apply.
    const Row rows[] = {
        {"first", 0, 3, three, 36},
        {"inside", 40, 3, three, 90},
        {"on_a_stop_moves_on", 36, 3, three, 90},
        {"last", 100, 3, three, 126},
        {"past_last", 126, 3, three, 162},
        {"far_past_last", 200, 3, three, 234},
        {"one_stop", 0, 1, one, 50},
        {"one_stop_repeats", 50, 1, one, 100},
        {"one_stop_far", 120, 1, one, 150},
        {"no_stops_default", 10, 0, nullptr, 64},
        {"no_stops_on_default", 64, 0, nullptr, 128},
    };
    for (const Row& r : rows)
        EXPECT_DOUBLE_EQ(NextTabStop(r.x, r.count, r.stops, 64), r.expected) << r.label;
}

TEST(TabbedText, WidthGoesToTheStopsFromTheTextStart) {
    QImage dev = DeviceWithDpi(96);
    const QFont font(QStringLiteral("DejaVu Sans"), 10);
    const int stops[] = {100, 200};
    const QFontMetricsF m(font, &dev);
    // The "a" is narrower than 100, so the tab ends at 100 and the "b" adds its own width; the sum
    // is rounded up to whole pixels.
    EXPECT_EQ(TabbedTextWidth(&dev, font, "a\tb", 2, stops),
              std::ceil(100 + m.horizontalAdvance('b')));
    // A tab at the end counts towards the width even though nothing is drawn after it.
    EXPECT_EQ(TabbedTextWidth(&dev, font, "\t\t", 2, stops), 200);
    EXPECT_EQ(TabbedTextWidth(&dev, font, "\t\t\t", 2, stops), 300); // on at the last distance
    // Without a tab the result must agree with the plain TextWidth, so that both can be used for
    // the same line.
    EXPECT_EQ(TabbedTextWidth(&dev, font, "no tabs", 2, stops), TextWidth(&dev, font, "no tabs"));
    // Without stops a tab goes to 8 average character widths.
    EXPECT_EQ(TabbedTextWidth(&dev, font, "\t", 0, nullptr),
              std::ceil(8 * AverageCharWidth(&dev, font)));
}

TEST(TabbedText, OutputDrawsThePiecesAtTheStops) {
    QImage img = DeviceWithDpi(96);
    const int origin = 30;
    const int stops[] = {120};
    QFont font(QStringLiteral("DejaVu Sans"), 14);
    font.setBold(true);
    int drawn = 0;
    {
        // The block ends the painter before the image is measured and its pixels are read.
        QPainter p(&img);
        p.setFont(font);
        p.setPen(Qt::black);
        drawn = TabbedTextOut(p, origin, 10, "\tX", 1, stops);
    }
    // The result is a width without the origin, so the right edge further down is origin + drawn.
    EXPECT_EQ(drawn, TabbedTextWidth(&img, font, "\tX", 1, stops));
    // The bounds start outside the image on the far side, so the first dark pixel sets them. right
    // stays at -1 if nothing was drawn, which the ASSERT after the loop tests.
    int left = img.width(), right = -1, top = img.height();
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) < 128) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
            }
    ASSERT_GE(right, 0) << "nothing drawn";
    // The X starts at the stop counted from the origin, and the text hangs below y.
    EXPECT_GE(left, origin + 120);
    // The stop is at 30 + 120 = 150; four pixels are allowed for the blank edge before the
    // letter's ink.
    EXPECT_LE(left, origin + 124);
    EXPECT_LE(right, origin + drawn);
    // y is the top of the line and not the baseline; drawn from a baseline at 10, the X would
    // reach above it.
    EXPECT_GE(top, 10);
}
