// The date/time stamp with and without a date filter, and the stamp of ".LOG" documents.
#include "text/stamps.h"

#include "support/qt_printers.h"
#include "support/table_rows.h"

#include <gtest/gtest.h>

namespace {
using ::PrintTo; // rows print as their label

// Day, month and hour have one digit and all parts differ, so a missing leading zero or swapped
// parts show up: 3/5/24 in one locale, 05.03.24 in the other.
const QDateTime kMorning(QDate(2024, 3, 5), QTime(7, 8, 9));
// An hour past noon tells the 12-hour clock from the 24-hour one, 7:45 PM from 19:45.
const QDateTime kEvening(QDate(2024, 12, 24), QTime(19, 45, 0));

struct StampRow {
    const char* label;
    const char* locale;
    QDateTime when;
    // An empty filter selects the default form with ">> " in front. Any other filter in the table
    // replaces the whole stamp, that prefix included.
    const char* filter;
    const char* stamp;
};

} // namespace

class StampCases : public ::testing::TestWithParam<StampRow> {};

TEST_P(StampCases, FormatsTheMoment) {
    const StampRow& r = GetParam();
    EXPECT_EQ(
        BuildStamp(r.when, QString::fromUtf8(r.filter), QLocale(QString::fromLatin1(r.locale))),
        QString::fromUtf8(r.stamp));
}

// The meaning of mm depends on its place: after an hour code it gives minutes, as in "h:mm AM/PM",
// while in "dd/mm/yy hh:nn" it gives the month and nn the minutes. In the last row the year codes
// come after 80 other characters, so they leave no trace in the stamp.
INSTANTIATE_TEST_SUITE_P(
    Table, StampCases,
    ::testing::Values(
        StampRow{"default: short date and 24-hour time", "en_US", kMorning, "", ">> 3/5/24 07:08"},
        StampRow{"default in the evening", "en_US", kEvening, "", ">> 12/24/24 19:45"},
        StampRow{"default in German", "de_DE", kMorning, "", ">> 05.03.24 07:08"},
        StampRow{"a filter gives only the formatted moment", "en_US", kMorning,
                 "yyyy-MM-dd HH:mm:ss", "2024-03-05 07:08:09"},
        StampRow{"day and month names", "en_US", kMorning, "dddd, d mmmm yyyy",
                 "Tuesday, 5 March 2024"},
        StampRow{"names in the locale's language", "de_DE", kEvening, "ddd d. MMM", "Di. 24. Dez."},
        StampRow{"12-hour clock", "en_US", kEvening, "h:mm AM/PM", "7:45 PM"},
        StampRow{"the run-time library's notation", "en_US", kEvening, "dd/mm/yy hh:nn",
                 "24/12/24 19:45"},
        StampRow{"quoted text is copied", "en_US", kMorning, "'Logged at' HH:mm",
                 "Logged at 07:08"},
        StampRow{"characters that are no codes are copied", "en_US", kMorning,
                 "%&*+,;<=>?@[]^_`{|}~ !#$-./\\", "%&*+,;<=>?@[]^_`{|}~ !#$-./\\"},
        StampRow{
            "only the first 80 characters are used", "en_US", kMorning,
            "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"
            "yyyy",
            "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"}),
    CaseLabel);

// Only the start of the result is fixed. The leading apostrophe opens quoted text, so "unclosed"
// must come out as it stands and without the apostrophe; what the later codes give is left open.
TEST(BuildStamp, OddFiltersGiveAResult) {
    // An unclosed quote, lone quotes, every code letter and non-ASCII text in one filter.
    const QString odd = QStringLiteral("'unclosed dMyhHmsz ap AP t '' \"\" ✓ 漢字 ");
    const QString stamp = BuildStamp(kMorning, odd, QLocale(QLocale::English));
    EXPECT_FALSE(stamp.isEmpty());
    EXPECT_TRUE(stamp.startsWith(u"unclosed")) << stamp.toStdString();
}

TEST(LogDocument, IsKnownByItsFirstLine) {
    struct Row {
        const char* text;
        bool log;
    };
    // The first line must be exactly ".LOG", in capitals or small letters, and may end with CR LF,
    // LF or the end of the text. One blank before or after it, or an empty line ahead, is enough
    // to make the document an ordinary one.
    const Row rows[] = {
        {".LOG", true},      {".LOG\r\nentry\r\n", true}, {".log\r\n", true}, {".Log\nx", true},
        {"", false},         {".LOG \r\n", false},        {" .LOG", false},   {".LOGS", false},
        {"\r\n.LOG", false}, {"entry\r\n.LOG", false},    {".LO", false}};
    for (const Row& r : rows)
        EXPECT_EQ(IsLogDocument(QString::fromUtf8(r.text)), r.log) << '"' << r.text << '"';
}

TEST(LogDocument, GetsAnEmptyLineAndTheStampAtItsEnd) {
    struct Row {
        const char* text;
        const char* appendix;
    };
    // An unfinished last line is ended first, then come the empty line, the stamp and its own line
    // end. So "entry" without a break gets two CR LF before the stamp and "entry\r\n" only one.
    // The added breaks are CR LF even when the document uses LF.
    const Row rows[] = {{".LOG", "\r\n\r\nSTAMP\r\n"},
                        {".LOG\r\nentry\r\n", "\r\nSTAMP\r\n"},
                        {".LOG\r\nentry", "\r\n\r\nSTAMP\r\n"},
                        {".LOG\nentry\n", "\r\nSTAMP\r\n"}};
    for (const Row& r : rows)
        EXPECT_EQ(LogStampAppendix(QString::fromUtf8(r.text), u"STAMP"),
                  QString::fromUtf8(r.appendix))
            << '"' << r.text << '"';
}
