// The filter string's parsing and joining, and tab settings between units.
#include "text/option_values.h"

#include <gtest/gtest.h>

// The parts between the bars are taken in turn as description and pattern, so five parts give two
// pairs and a last description with an empty pattern. Joining skips an item with either part
// empty, so Lonely does not come back.
TEST(FilterString, ParsesPairsAndADescriptionWithoutWildCards) {
    const auto items = ParseFilterString("Text (*.txt)|*.txt|Batch|*.bat;*.cmd|Lonely");
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0], (TFilterItem{"Text (*.txt)", "*.txt"}));
    EXPECT_EQ(items[1], (TFilterItem{"Batch", "*.bat;*.cmd"}));
    EXPECT_EQ(items[2], (TFilterItem{"Lonely", ""}));
    EXPECT_EQ(JoinFilterList(items), "Text (*.txt)|*.txt|Batch|*.bat;*.cmd")
        << "a filter with an empty part is left out";
    EXPECT_TRUE(ParseFilterString("").empty());
    EXPECT_EQ(JoinFilterList({{"", "*.x"}, {"A", "*.a"}}), "A|*.a");
}

TEST(TabSettings, ConvertsBetweenUnits) {
    using U = TTabUnit;
    // Converted stops come out in rising order without repeats: "1;0.5;1" inches at 96 pixels an
    // inch is 96, 48 and 96, and gives "48;96". Repeats made by rounding go too: at 1 pixel an
    // inch, 1.5 and 2.5 both become 2, which leaves "0;2".
    struct Case {
        const char* text;
        U from, to;
        int ppi;
        const char* expected;
    } cases[] = {
        {"1;0.5;1", U::Inches, U::Centimeters, 96, "1.27;2.54"},
        {"1;0.5;1", U::Inches, U::Pixels, 96, "48;96"},
        {"1;0.5;1", U::Inches, U::Inches, 96, "1;0.5;1"}, // same units: untouched
        {"", U::Inches, U::Pixels, 96, ""},
        {"2.54;5.08", U::Centimeters, U::Inches, 96, "1.00;2.00"},
        {"48;96", U::Pixels, U::Inches, 96, "0.50;1.00"},
        {"1.27", U::Centimeters, U::Pixels, 96, "48"},
        {"0.5;1.5;2.5", U::Inches, U::Pixels, 1, "0;2"}, // halves go to the even neighbour
        {"3;1", U::Inches, U::Pixels, 0, "1;3"},         // no resolution: factor 1
        {"96", U::Pixels, U::Centimeters, 96, "2.54"},
    };
    for (const Case& c : cases) {
        const auto got = ConvertTabSettings(c.text, c.from, c.to, c.ppi);
        ASSERT_TRUE(got.has_value()) << c.text;
        EXPECT_EQ(*got, c.expected) << c.text << " " << int(c.from) << "->" << int(c.to);
    }
    // One item that is not a number, or is empty between two separators, rejects the whole list,
    // whereas an entirely empty list converts to an empty one.
    EXPECT_FALSE(ConvertTabSettings("1;x", U::Inches, U::Pixels, 96).has_value());
    EXPECT_FALSE(ConvertTabSettings("1;;2", U::Inches, U::Pixels, 96).has_value());
}
