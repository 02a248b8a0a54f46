// The text a Clipbook item pastes and what a command item starts.
#include "clipbook/clip_paste.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {
// Tests the two uses of a Clipbook item's text, with a fixed time and locale so that dates come
// out the same on each run. ExpandClipText fills in a date between "^[" and "^]" and puts the
// selection in place of "^&". For items that begin with "^!", ParseClipLaunch decides what to
// start and LaunchNeedsDocument tells whether the document's file name is needed for it.
const QDateTime kWhen(QDate(2024, 3, 5), QTime(7, 8, 9));
const QLocale kLocale(QLocale::English, QLocale::UnitedStates);
} // namespace

TEST(ClipPaste, ExpandsTheDateAndTheSelection) {
    struct Row {
        const char* text;
        const char* selection;
        const char* pasted;
    };
    // Only the first date and the first "^&" are replaced; later ones stay as typed. A date needs
    // its opening mark before its closing one. The selection goes in after the date, so date marks
    // inside the selected text are not expanded.
    const Row rows[] = {
        {"Dear ^&,", "Jo", "Dear Jo,"},
        {"Dear ^&,", "", "Dear ,"},
        {"plain", "Jo", "plain"},
        {"Date: ^[yyyy-mm-dd^]", "", "Date: 2024-03-05"},
        {"a ^[ b", "Jo", "a ^[ b"},
        {"a ^] b ^[", "", "a ^] b ^["},
        {"^[hh:nn^] ^[yy^]", "", "07:08 ^[yy^]"},
        {"^[^]x", "", "x"},
        {"<b>^&</b> <i>^&</i>", "Jo", "<b>Jo</b> <i>^&</i>"},
        {"^[d^] ^&", "^[yyyy^]", "5 ^[yyyy^]"},
        {"^!notepad ^&", "Jo", "^!notepad Jo"},
        {"line\r\n^&\r\n", "Jo", "line\r\nJo\r\n"},
        // The date comes first: a "^&" it writes is then replaced too.
        {"^[\"^&\"^]", "Jo", "Jo"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(ExpandClipText(QString::fromUtf8(r.text), QString::fromUtf8(r.selection), kWhen,
                                 kLocale),
                  QString::fromUtf8(r.pasted))
            << r.text;
}

TEST(ClipLaunch, WhatAnItemStarts) {
    using K = TClipLaunch::Kind;
    struct Row {
        const char* text;
        const char* file;
        K kind;
        // A program is described by its words and has an empty target. The other two kinds of
        // start use the target and have no words.
        const char* target;
        QStringList words;
    };
    // The command is split into words before "^&" is replaced, so blanks and quotes in the file
    // name cannot split it again. An unclosed quote or an empty command starts nothing.
    const Row rows[] = {
        {"^!notepad ^&", "/d/a b.txt", K::Program, "", {"notepad", "/d/a b.txt"}},
        {"^!cat -n", "/d/x", K::Program, "", {"cat", "-n"}},
        {"^!", "/d/x", K::None, "", {}},
        {"^!   ", "/d/x", K::None, "", {}},
        {"^!echo 'unclosed", "/d/x", K::None, "", {}},
        {"^!tool --file=^& --x", "/d/f", K::Program, "", {"tool", "--file=/d/f", "--x"}},
        {"^!tool ^&.bak", "/d/f", K::Program, "", {"tool", "/d/f.bak"}},
        {"^!tool ^& 'two words'", "/d/f", K::Program, "", {"tool", "/d/f", "two words"}},
        // Whatever the file name holds, it stays one argument and nothing interprets it.
        {"^!tool ^&",
         "/d/$(rm -rf ~); `x` 'q\" *.txt",
         K::Program,
         "",
         {"tool", "/d/$(rm -rf ~); `x` 'q\" *.txt"}},
        {"^!tool ; rm x", "/d/f", K::Program, "", {"tool", ";", "rm", "x"}},
        {"^!^&", "/d/page.html", K::ShellOpen, "/d/page.html", {}},
        {"^!URL:https://example.org/a b", "/d/f", K::Url, "https://example.org/a b", {}},
        {"^!url:http://x.test", "/d/f", K::Url, "http://x.test", {}},
        {"^!Url:", "/d/f", K::None, "", {}},
        {"^!URL:^&", "/d/f", K::Url, "^&", {}},
    };
    for (const Row& r : rows) {
        const TClipLaunch launch =
            ParseClipLaunch(QString::fromUtf8(r.text), QString::fromUtf8(r.file));
        EXPECT_EQ(launch.kind, r.kind) << r.text;
        EXPECT_EQ(launch.target, QString::fromUtf8(r.target)) << r.text;
        EXPECT_EQ(launch.words, r.words) << r.text;
    }
}

TEST(ClipLaunch, NeedsTheDocumentOnlyWithTheMark) {
    EXPECT_TRUE(LaunchNeedsDocument(QStringLiteral("^!notepad ^&")));
    EXPECT_TRUE(LaunchNeedsDocument(QStringLiteral("^!^&")));
    EXPECT_FALSE(LaunchNeedsDocument(QStringLiteral("^!notepad")));
    // An address keeps "^&" as plain text, so no file name is needed even though the mark is
    // there.
    EXPECT_FALSE(LaunchNeedsDocument(QStringLiteral("^!URL:http://x/^&")));
}
