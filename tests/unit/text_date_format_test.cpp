// The run-time library's date/time notation: every code, the minutes rule, markers and quotes.
#include "text/date_format.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

// Day, month, hour, minute and second all have one digit, so padded and unpadded codes give
// different results (5 and 05). The 45 milliseconds do the same for z and zzz.
const QDateTime kMorning(QDate(2024, 3, 5), QTime(7, 8, 9, 45));
// An hour past noon tells the two clocks apart: 19 without a marker, 7 with one.
const QDateTime kEvening(QDate(2024, 12, 24), QTime(19, 45, 0));
const QDateTime kNoon(QDate(2031, 1, 1), QTime(12, 0, 0));
// The time is exactly zero, which makes the code c leave the time out, and on the 12-hour clock
// the hour shows as 12, not 0.
const QDateTime kMidnight(QDate(2024, 3, 5), QTime(0, 0, 0));

struct FormatRow {
    const char* label;
    // Each row names its locale, so the expected names and separators do not depend on the
    // settings of the machine that runs the tests.
    const char* locale;
    QDateTime when;
    const char* format;
    const char* result;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FormatRow. A failing row then prints its label instead of raw bytes.
void PrintTo(const FormatRow& row, std::ostream* os) {
    *os << row.label;
}

} // namespace

class DateFormatCases : public ::testing::TestWithParam<FormatRow> {};

TEST_P(DateFormatCases, Formats) {
    // Format and result are decoded as UTF-8 because some rows hold non-ASCII text, such as the
    // check mark and the German names.
    const FormatRow& r = GetParam();
    EXPECT_EQ(
        FormatDateTime(r.when, QString::fromUtf8(r.format), QLocale(QString::fromLatin1(r.locale))),
        QString::fromUtf8(r.result));
}

// The letter m is minutes when the last code before it was an hour, even with blanks or a colon
// between, and the month otherwise. With 07:08 on 5 March, "hh:mm" gives 07:08, while in "h s m"
// the seconds come between, so m gives 3. An am/pm marker switches hours to the 12-hour clock
// wherever it stands, even after the hour code, but not inside quotes.
INSTANTIATE_TEST_SUITE_P(
    Table, DateFormatCases,
    ::testing::Values(
        FormatRow{"iso date", "en_US", kMorning, "yyyy-mm-dd", "2024-03-05"},
        FormatRow{"day codes", "en_US", kMorning, "d dd ddd dddd", "5 05 Tue Tuesday"},
        FormatRow{"month codes", "en_US", kMorning, "m mm mmm mmmm", "3 03 Mar March"},
        FormatRow{"codes in any case", "en_US", kMorning, "YYYY-MM-DD", "2024-03-05"},
        FormatRow{"two- and four-digit years", "en_US", kMorning, "yy|yyyy|y|yyy",
                  "24|2024|24|2024"},
        FormatRow{"time codes", "en_US", kMorning, "h hh n nn s ss", "7 07 8 08 9 09"},
        FormatRow{"m right after an hour is minutes", "en_US", kMorning, "hh:mm", "07:08"},
        FormatRow{"m after an hour and blanks", "en_US", kMorning, "h mm", "7 08"},
        FormatRow{"m after other codes is the month", "en_US", kMorning, "hh:nn dd/mm",
                  "07:08 05/03"},
        FormatRow{"m after h and then seconds is the month again", "en_US", kMorning, "h s m",
                  "7 9 3"},
        FormatRow{"milliseconds", "en_US", kMorning, "z zzz", "45 045"},
        FormatRow{"am/pm in the evening", "en_US", kEvening, "h:nn am/pm", "7:45 pm"},
        FormatRow{"AM/PM keeps its case", "en_US", kMorning, "hh:nn AM/PM", "07:08 AM"},
        FormatRow{"mixed case marker", "en_US", kEvening, "h Am/Pm", "7 Pm"},
        FormatRow{"a/p", "en_US", kEvening, "h a/p", "7 p"},
        FormatRow{"A/P in the morning", "en_US", kMorning, "h A/P", "7 A"},
        FormatRow{"noon on the 12-hour clock", "en_US", kNoon, "h am/pm", "12 pm"},
        FormatRow{"midnight on the 12-hour clock", "en_US", kMidnight, "hh a/p", "12 a"},
        FormatRow{"24-hour clock without a marker", "en_US", kEvening, "hh:nn", "19:45"},
        FormatRow{"a marker inside quotes leaves the 24-hour clock", "en_US", kEvening,
                  "hh 'am/pm'", "19 am/pm"},
        FormatRow{"ampm gives the locale's text", "en_US", kEvening, "h ampm", "7 PM"},
        FormatRow{"double-quoted text", "en_US", kMorning, "\"day\" d", "day 5"},
        FormatRow{"single-quoted text", "en_US", kMorning, "'mm dd' d", "mm dd 5"},
        FormatRow{"an unclosed quote runs to the end", "en_US", kMorning, "d 'yyyy", "5 yyyy"},
        FormatRow{"separators are the locale's", "de_DE", kMorning, "dd/mm/yyyy hh:nn",
                  "05.03.2024 07:08"},
        FormatRow{"names in the locale's language", "de_DE", kEvening, "dddd, d. mmmm",
                  "Dienstag, 24. Dezember"},
        FormatRow{"c: short date and long time", "en_US", kEvening, "c", "12/24/24 7:45:00 PM"},
        FormatRow{"c at midnight: the date only", "en_US", kMidnight, "c", "3/5/24"},
        FormatRow{"ddddd: the short date", "en_US", kMorning, "ddddd", "3/5/24"},
        FormatRow{"t and tt", "de_DE", kMorning, "t|tt", "07:08|07:08:09"},
        FormatRow{"other characters are copied", "en_US", kMorning, "#%&*+,;<=>?@[]^_`{|}~ !$-.\\",
                  "#%&*+,;<=>?@[]^_`{|}~ !$-.\\"},
        FormatRow{"letters that are no codes", "en_US", kMorning, "x q w", "x q w"},
        FormatRow{"empty format", "en_US", kMorning, "", ""},
        FormatRow{"non-ASCII text", "en_US", kMorning, "✓ 漢字 d", "✓ 漢字 5"}),
    [](const auto& info) {
        // GoogleTest accepts letters, digits and underscores in these names and wants them unique,
        // so two labels must not differ in punctuation alone: "a/p" and "a p" would both become
        // a_p.
        std::string name;
        // The cast matters because isalnum is undefined for negative values, which a plain char
        // can hold for bytes above 0x7F.
        for (const char* c = info.param.label; *c; ++c)
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

// The separators are also checked directly, as the format rows show them only mixed with other
// output.
TEST(DateFormat, LocaleSeparators) {
    EXPECT_EQ(LocaleDateSeparator(QLocale(QLocale::English, QLocale::UnitedStates)), u'/');
    EXPECT_EQ(LocaleDateSeparator(QLocale(QLocale::German, QLocale::Germany)), u'.');
    EXPECT_EQ(LocaleTimeSeparator(QLocale(QLocale::German, QLocale::Germany)), u':');
}
