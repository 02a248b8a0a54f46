// The ruler: steps per unit, the ticks, the position hint, painting, fonts and clicks.
#include "editor/tab_list.h"
#include "dialogs/ruler.h"
#include "support/qt_printers.h"

#include <QApplication>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

// These tests pin the ruler's arithmetic first and then the widget built on it. The free functions
// come first: a step in pixels goes into the tick list and the position hint, so they are checked
// without any window. The widget tests then paint, change fonts and send mouse events, and expect
// the same numbers back. Steps of 9.6 hold only on a screen with 96 dots per inch, where one inch
// is ten steps.
TEST(RulerScale, StepPerUnit) {
    EXPECT_DOUBLE_EQ(RulerStep(ruInches, 96, 7), 9.6);
    EXPECT_NEAR(RulerStep(ruCentimeters, 96, 7), 7.559, 0.001);
    EXPECT_DOUBLE_EQ(RulerStep(ruCharacters, 96, 7.25), 7.25);
    EXPECT_DOUBLE_EQ(RulerStep(ruInches, 120, 7), 12.0);
}

TEST(RulerScale, UnitsCycle) {
    EXPECT_EQ(NextRulerUnits(ruCharacters), ruInches);
    EXPECT_EQ(NextRulerUnits(ruInches), ruCentimeters);
    EXPECT_EQ(NextRulerUnits(ruCentimeters), ruCharacters);
}

// Each position is rounded from the exact multiple, not added up from rounded gaps: 1 + 9.6 gives
// 11, 1 + 19.2 gives 20, 1 + 96 gives 97. Rounding the step to 10 first would put the second long
// tick at 101, four pixels past the inch.
TEST(RulerScale, InchTicksAt96DpiAreRoundedAlternatelyWithALongTickEveryInch) {
    const std::vector<TRulerTick> ticks = RulerTicks(120, 1, 0, 9.6, ruInches);
    const std::vector<TRulerTick> expected = {
        {1, tkLong},    {11, tkShort},  {20, tkShort}, {30, tkShort}, {39, tkShort},
        {49, tkMedium}, {59, tkShort},  {68, tkShort}, {78, tkShort}, {87, tkShort},
        {97, tkLong},   {107, tkShort}, {116, tkShort}};
    EXPECT_EQ(ticks, expected);
}

// The kind depends on the tick's index and the unit, not on its pixel position, so the first
// twelve ticks cover a full cycle in both rows.
TEST(RulerScale, TickRulesPerUnit) {
    struct Row {
        const char* label;
        TRulerUnits units;
        double step;
        int offset;
        std::vector<TTickKind> kinds; // of the first twelve ticks
    } rows[] = {
        {"characters: long every tenth, medium every fifth",
         ruCharacters,
         8,
         0,
         {tkLong, tkShort, tkShort, tkShort, tkShort, tkMedium, tkShort, tkShort, tkShort, tkShort,
          tkLong, tkShort}},
        {"centimetres: long every fifth (one centimetre), no medium",
         ruCentimeters,
         7.559,
         0,
         {tkLong, tkShort, tkShort, tkShort, tkShort, tkLong, tkShort, tkShort, tkShort, tkShort,
          tkLong, tkShort}},
    };
    for (const Row& r : rows) {
        const std::vector<TRulerTick> ticks = RulerTicks(400, 1, r.offset, r.step, r.units);
        // Asserts rather than expects, because the loop below indexes the first twelve ticks
        // without a further check.
        ASSERT_GE(ticks.size(), 12u) << r.label;
        for (size_t k = 0; k < 12; ++k)
            EXPECT_EQ(ticks[k].kind, r.kinds[k]) << r.label << " tick " << k;
    }
}

TEST(RulerScale, TicksStopBeforeTheRightLimitAndStartAfterTheOffset) {
    // Width 50, margin 2: the limit is 46, ticks while x < 45.
    const std::vector<TRulerTick> ticks = RulerTicks(50, 2, 3, 10, ruInches);
    ASSERT_FALSE(ticks.empty());
    // The first tick sits one pixel after the offset, 3 + 1 = 4, and the margin does not move it.
    // Steps of 10 then give 14, 24, 34 and 44; the next, 54, is past the limit.
    EXPECT_EQ(ticks.front().x, 4);
    EXPECT_EQ(ticks.back().x, 44);
    EXPECT_TRUE(RulerTicks(50, 2, 3, 0, ruInches).empty()) << "no step, no ticks";
}

// Characters round to the nearest whole one with halves going up: 50 / 8 = 6.25 gives 6 and 52 / 8
// = 6.5 gives 7. Inches keep one decimal, so 100 / 9.6 = 10.4 steps still reads 1.0.
TEST(RulerScale, PositionHint) {
    struct Row {
        int x;
        double step;
        TRulerUnits units;
        const char* hint;
    } rows[] = {
        {96, 9.6, ruInches, "Position: 1.0 inches"},
        {100, 9.6, ruInches, "Position: 1.0 inches"},
        {48, 9.6, ruInches, "Position: 0.5 inches"},
        {0, 9.6, ruInches, "Position: 0.0 inches"},
        {50, 8, ruCharacters, "Position: 6 characters"},
        {52, 8, ruCharacters, "Position: 7 characters"},
        {96, 7.5590551181, ruCentimeters, "Position: 24 millimeters"},
        {0, 7.5590551181, ruCentimeters, "Position: -1 millimeters"},
        {50, 0, ruCharacters, ""},
    };
    for (const Row& r : rows)
        EXPECT_EQ(RulerPositionHint(r.x, r.step, r.units), QString::fromUtf8(r.hint))
            << r.x << " " << r.units;
}

namespace {

// The match is exact, so a tick blurred to grey by antialiasing would not count as black.
bool IsBlack(const QImage& image, int x, int y) {
    return image.pixelColor(x, y) == QColor(Qt::black);
}

} // namespace

TEST(Ruler, PaintsTheTicksOfItsUnit) {
    TRuler ruler;
    ruler.resize(200, 12);
    ruler.SetRulerUnits(ruInches);
    ASSERT_EQ(ruler.logicalDpiX(), 96) << "the offscreen screen has 96 dots per inch";
    EXPECT_DOUBLE_EQ(ruler.Step(), 9.6);
    // grab() renders the widget into a pixmap without showing it, so no window has to be exposed
    // here.
    const QImage image = ruler.grab().toImage();
    // Long tick 0 at x 2 reaches y 10, medium tick 5 (x 50) y 8, short tick 1 (x 12) y 6.
    EXPECT_TRUE(IsBlack(image, 2, 10));
    EXPECT_TRUE(IsBlack(image, 50, 8));
    EXPECT_FALSE(IsBlack(image, 50, 9));
    EXPECT_TRUE(IsBlack(image, 12, 6));
    EXPECT_FALSE(IsBlack(image, 12, 7));
    EXPECT_FALSE(IsBlack(image, 7, 6)) << "between ticks";
    EXPECT_EQ(image.pixelColor(7, 8), ruler.palette().color(QPalette::Button));
    // Saves a copy enlarged four times for looking at by eye; no expectation depends on it.
    ruler.grab().scaled(800, 48).save(QStringLiteral("/tmp/quillory-ruler.png"));
}

TEST(Ruler, FontChangesTheStepOnlyInCharacters) {
    TRuler ruler;
    QFont small = ruler.font();
    small.setPixelSize(10);
    QFont large = small;
    large.setPixelSize(30);
    ruler.SetRulerFont(small);
    const double smallStep = ruler.Step();
    EXPECT_DOUBLE_EQ(smallStep, AverageCharWidth(&ruler, small));
    ruler.SetRulerFont(large);
    // The font is three times as large, but the test asks only for more than double, since average
    // character widths need not scale exactly with the pixel size.
    EXPECT_GT(ruler.Step(), 2 * smallStep);

    ruler.SetRulerUnits(ruInches);
    // The small font is set while the unit is inches, after the large one was used in characters.
    // Getting smallStep back below proves that the ruler remembers a font even when it does not
    // affect the step.
    ruler.SetRulerFont(small);
    EXPECT_DOUBLE_EQ(ruler.Step(), 9.6);
    ruler.SetRulerUnits(ruCharacters);
    EXPECT_DOUBLE_EQ(ruler.Step(), smallStep) << "back in characters the step is the font's";
}

TEST(Ruler, MouseMovesGiveTheHintAndClicksAreReported) {
    TRuler ruler;
    ruler.resize(300, 12);
    ruler.SetRulerUnits(ruInches);
    ruler.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&ruler));
    QStringList hints;
    QObject::connect(&ruler, &TRuler::HintChanged, &ruler,
                     [&](const QString& hint) { hints << hint; });
    int clicks = 0;
    QObject::connect(&ruler, &TRuler::Clicked, &ruler, [&] { ++clicks; });
    QTest::mouseMove(&ruler, QPoint(96, 6));
    EXPECT_EQ(ruler.Hint(), QStringLiteral("Position: 1.0 inches"));
    // value() returns an empty string for an index out of range, so a signal that never came fails
    // the comparison instead of crashing the test.
    EXPECT_EQ(hints.value(hints.size() - 1), QStringLiteral("Position: 1.0 inches"));
    QTest::mouseClick(&ruler, Qt::LeftButton, Qt::NoModifier, QPoint(40, 6));
    QTest::mouseClick(&ruler, Qt::RightButton, Qt::NoModifier, QPoint(40, 6));
    EXPECT_EQ(clicks, 1) << "only the left button";
}
