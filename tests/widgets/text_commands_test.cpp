// The text tools on the current document of the main window: line operations, Join and Split
// Lines, Delete Line, case, spaces, stamps, page breaks, Paste New; enabling, undo, failures.
#include "app/command_table.h"
#include "app/document_commands.h"
#include "app/file_page.h"
#include "app/main_commands.h"
#include "app/main_window.h"
#include "app/page_tabs.h"
#include "app/text_commands.h"
#include "framework/tab_set.h"
#include "support/seams.h"
#include "text/date_format.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFontMetrics>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// A text with its control characters spelled out, for failure messages.
std::string Shown(const QString& text) {
    // Works on a copy, because replace changes the string in place. The text a, CR, LF comes out
    // as the five characters a\r\n.
    QString s = text;
    s.replace(u'\r', QStringLiteral("\\r"))
        .replace(u'\n', QStringLiteral("\\n"))
        .replace(u'\t', QStringLiteral("\\t"))
        .replace(u'\f', QStringLiteral("\\f"))
        .replace(QChar(0), QStringLiteral("\\0"));
    return s.toStdString();
}

// Each test gets its own main window and works on its current page. Load puts the page in a known
// state, Run starts a command as its menu item would, and Page and Selection read the result.
class TextCommands : public ::testing::Test {
protected:
    void SetUp() override {
        // The window is shown and its events are run before any test measures the editor, since
        // the word wrap and split tests depend on the width of its viewport.
        window = std::make_unique<TQRM_FrmNotepad>(TStartupOptions{});
        window->show();
        QApplication::processEvents();
        // Kept for the tests that call the handlers directly. The fixture does not delete it.
        commands = &RegisterTextCommands(*window);
        // The clipboard is shared by the whole application, so text left by an earlier test would
        // enable Paste New.
        QApplication::clipboard()->clear();
    }
    TFilePage* Page() { return window->CurrentPage(); }
    // A fresh document holding text, unmodified, with nothing to undo.
    void Load(const QString& text, int selStart = 0, int selLength = 0) {
        // Read-only and word wrap are undone first, because an earlier row of the same test may
        // have left them on. SetText runs between the two SetLoading calls, the modified flag is
        // cleared after it, and the selection comes last since its positions count in the new
        // text.
        TFilePage* page = Page();
        page->SetReadOnly(false);
        if (page->WordWrap()) page->ChangeWordWrap(false);
        page->SetLoading(true);
        page->SetText(text);
        page->SetLoading(false);
        page->SetModified(false);
        page->SetSel(selStart, selLength);
    }
    // Goes through the window's command table, so a disabled item gives false. True means that the
    // command ran, not that it changed the text: a sort of sorted lines gives true as well.
    bool Run(const char* item) { return window->Commands().Run(QLatin1String(item)); }
    TTextRange Selection() { return {Page()->SelStart(), Page()->SelLength()}; }
    // Word wrap on, and the editor narrow enough that `text` wraps.
    void Wrap() {
        // Events are run after the switch so that the new layout is in place before a test counts
        // display lines.
        Page()->ChangeWordWrap(true);
        QApplication::processEvents();
    }

    std::unique_ptr<TQRM_FrmNotepad> window;
    TTextCommands* commands = nullptr;
};

// A text line of words about `factor` times as wide as the editor's text area.
QString WideLine(TFilePage* page, double factor, const QString& word) {
    // Adds whole words as long as the next one still keeps the line below the target, so the
    // result ends less than one word short of it. With a factor of 2.6 the text needs at least
    // three display lines. A word wider than the target would give an empty line.
    const QFontMetrics metrics(page->font());
    const int target = int((page->viewport()->width() - TPliRichEdit::LeftMargin) * factor);
    QString line;
    while (metrics.horizontalAdvance(line + word) < target)
        line += word;
    return line;
}

} // namespace

// --- Line operations -------------------------------------------------------------------------

TEST_F(TextCommands, LineOperationsDoWhatEachRowSays) {
    // Positions count CR and LF as one character each, so "A\r\nb\r\nc" is 7 long and its whole
    // block is {0, 7}. In "d\r\nb\r\na\r\nc" the selection {4, 4} runs from the end of b to
    // between the CR and LF after a. It grows to the lines b and a, {3, 4}, and d and c keep their
    // places.
    struct Row {
        const char* label;
        const char* item;
        // The rows with NUL characters give an explicit length, because a plain literal would end
        // at the first NUL. There the blank before the second NUL stays: a NUL is not a blank, so
        // only the one blank after it is trailing.
        QString text;
        int selStart, selLength;
        int indentSize;
        // For the mixed breaks, LF followed by CR counts as two breaks, not one. That leaves an
        // empty line between c and d, and five letters with five breaks of two characters make the
        // 15 selected afterwards.
        QString expected;
        TTextRange selectedAfter; // the block, selected afterwards
    } rows[] = {
        {"sort without a selection sorts the document, case ignored",
         "SortLines1",
         "b\r\nA\r\nc",
         0,
         0,
         4,
         "A\r\nb\r\nc",
         {0, 7}},
        {"sort with the caret alone on a line sorts the whole document",
         "SortLines2",
         "b\r\nA\r\nc",
         4,
         0,
         4,
         "A\r\nb\r\nc",
         {0, 7}},
        {"sort with a selection inside one line does nothing",
         "SortLines1",
         "zz\r\nbb\r\naa",
         5,
         1,
         4,
         "zz\r\nbb\r\naa",
         {4, 2}},
        {"sort of selected lines leaves the others",
         "SortLines1",
         "d\r\nb\r\na\r\nc",
         4,
         4,
         4,
         "d\r\na\r\nb\r\nc",
         {3, 4}},
        {"compress four line breaks leaves two",
         "Compress1",
         "a\r\n\r\n\r\n\r\nb",
         0,
         0,
         4,
         "a\r\n\r\nb",
         {0, 6}},
        {"compress two line breaks leaves one",
         "Compress2",
         "a\r\n\r\nb",
         0,
         0,
         4,
         "a\r\nb",
         {0, 4}},
        {"compress one line break leaves it", "Compress1", "a\r\nb", 0, 0, 4, "a\r\nb", {0, 4}},
        {"trim spaces and tabs of every selected line, the last one too",
         "TruncateBlanks1",
         "a \t\r\nb\t \r\n  \r\nc  ",
         0,
         16,
         4,
         "a\r\nb\r\n\r\nc",
         {0, 9}},
        {"trim without a selection takes the caret's line only",
         "TruncateBlanks2",
         "a  \r\nb  \r\nc  ",
         6,
         0,
         4,
         "a  \r\nb\r\nc  ",
         {5, 1}},
        {"indent 4 skips the empty middle line",
         "Indent1",
         "a\r\n\r\nb",
         0,
         6,
         4,
         "    a\r\n\r\n    b",
         {0, 14}},
        {"unindent 4 takes the indent back",
         "Unindent1",
         "    a\r\n\r\n    b",
         0,
         14,
         4,
         "a\r\n\r\nb",
         {0, 6}},
        {"unindent 4 leaves a line with two spaces", "Unindent2", "  x", 1, 0, 4, "  x", {0, 3}},
        {"indent 99 puts 99 spaces", "Indent2", "x", 0, 0, 99, QString(99, u' ') + "x", {0, 100}},
        {"an indent size above 99 indents by 99",
         "Indent1",
         "x",
         0,
         0,
         150,
         QString(99, u' ') + "x",
         {0, 100}},
        {"adjust line breaks makes every break CR LF",
         "AdjustLineBreaks1",
         "a\nb\rc\n\rd\r\ne",
         0,
         0,
         4,
         "a\r\nb\r\nc\r\n\r\nd\r\ne",
         {0, 15}},
        {"NUL characters are text like any other",
         "TruncateBlanks1",
         QStringView(u"a\0 \r\nb \0 ", 9).toString(),
         0,
         9,
         4,
         QStringView(u"a\0\r\nb \0", 7).toString(),
         {0, 7}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.label);
        // Set anew for each row, as the size belongs to the window and would carry over from the
        // row before.
        window->Settings().IndentSize = r.indentSize;
        Load(r.text, r.selStart, r.selLength);
        EXPECT_TRUE(Run(r.item));
        EXPECT_EQ(Page()->Text(), r.expected) << Shown(Page()->Text());
        EXPECT_EQ(Selection(), r.selectedAfter) << Selection().start << "+" << Selection().length;
        // An operation that leaves the text as it was must not mark the document as modified, so
        // rows with equal text and expected check for false.
        EXPECT_EQ(Page()->Modified(), r.text != r.expected);
    }
}

// The text "b1\r\na2\r\nc3" has its first CR at 2, LF at 3 and a2 at 4. The selection {0, 4} ends
// at 4 without covering a character of a2, so a2 is not indented. {3, 3} starts at the LF, which
// still belongs to the line b1, and so indents both lines.
TEST_F(TextCommands, SelectionsEndingWithALineBreakOrInsideOneStayInTheirLines) {
    struct Row {
        const char* label;
        int selStart, selLength;
        QString expected;
    } rows[] = {
        {"a selection ending with its line's break takes no further line", 0, 4,
         "    b1\r\na2\r\nc3"},
        {"a selection ending between CR and LF stays in its line", 0, 3, "    b1\r\na2\r\nc3"},
        {"a selection starting between CR and LF starts in the line before", 3, 3,
         "    b1\r\n    a2\r\nc3"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.label);
        window->Settings().IndentSize = 4;
        Load("b1\r\na2\r\nc3", r.selStart, r.selLength);
        EXPECT_TRUE(Run("Indent1"));
        EXPECT_EQ(Page()->Text(), r.expected) << Shown(Page()->Text());
    }
}

TEST_F(TextCommands, UnderWordWrapABlockGrowsToTheLineBreaks) {
    // At 2.6 times the width the paragraph takes three display lines or more, which gives it a
    // middle one that touches neither of its ends.
    const QString paragraph = WideLine(Page(), 2.6, QStringLiteral("word "));
    const QString text = "first\r\n" + paragraph + "\r\nlast";
    Load(text);
    Wrap();
    // The paragraph starts at 7, after the five letters of "first" and its CR LF. Under word wrap
    // LineFromChar counts display lines, not text lines.
    const int firstDisplay = Page()->LineFromChar(7);
    const int lastDisplay = Page()->LineFromChar(7 + int(paragraph.size()) - 1);
    ASSERT_GE(lastDisplay - firstDisplay, 2) << "the paragraph wraps into three display lines";
    // The caret on the middle display line of the paragraph.
    Page()->SetSel(Page()->LineIndex(firstDisplay + 1) + 2, 0);
    int first = -1, last = -1;
    // The display lines come back in first and last, and the selection grows to the whole
    // paragraph without its line break: from 7, for the paragraph's length.
    ExtendSelectionToLines(*Page(), true, true, first, last);
    EXPECT_EQ(first, firstDisplay);
    EXPECT_EQ(last, lastDisplay);
    EXPECT_EQ(Selection(), (TTextRange{7, paragraph.size()}));

    window->Settings().IndentSize = 2;
    // The call above left the whole paragraph selected. The bare caret is put back so that the
    // command has to find the text line by itself.
    Page()->SetSel(Page()->LineIndex(firstDisplay + 1) + 2, 0);
    EXPECT_TRUE(Run("Indent1"));
    EXPECT_EQ(Page()->Text(), "first\r\n  " + paragraph + "\r\nlast") << "one indent for the line";
}

// --- Join, Split, Delete Line ----------------------------------------------------------------

TEST_F(TextCommands, JoinLinesDoesWhatEachRowSays) {
    // Blanks on both sides of a joined break give way to one space, and after a hyphen to none:
    // "well-" and "known" become "well-known", the hyphen kept. An empty line inside the selection
    // does not run its neighbours together: a, an empty line and b become a and b with one break
    // between them. A line of blanks in that place leaves a space after a.
    struct Row {
        const char* label;
        QString text;
        int selStart, selLength;
        QString expected;
    } rows[] = {
        {"the caret's line and the next, with exactly one space", "one  \r\n   two\r\nthree", 1, 0,
         "one two\r\nthree"},
        {"a line ending in a hyphen joins without a space", "well-\r\nknown", 0, 0, "well-known"},
        {"on the last line nothing happens", "a\r\nb", 3, 0, "a\r\nb"},
        {"a line, an empty line and a line: the empty line goes", "a\r\n\r\nb", 0, 6, "a\r\nb"},
        {"a line, a line of blanks and a line", "a\r\n   \r\nb", 0, 9, "a \r\nb"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.label);
        Load(r.text, r.selStart, r.selLength);
        EXPECT_TRUE(Run("Paragraph1"));
        EXPECT_EQ(Page()->Text(), r.expected) << Shown(Page()->Text());
    }
}

TEST_F(TextCommands, UnderWordWrapJoinTakesTheWholeTextLine) {
    const QString paragraph = WideLine(Page(), 2.5, QStringLiteral("word "));
    Load(paragraph + "\r\n   next\r\nlast");
    Wrap();
    ASSERT_GE(Page()->LineFromChar(int(paragraph.size()) - 1), 2);
    Page()->SetSel(Page()->LineIndex(1) + 1, 0); // on the paragraph's second display line
    EXPECT_TRUE(Run("Paragraph1"));
    // The paragraph ends with the blank of its last word. That blank and the three before "next"
    // are replaced by the single space of the join, hence trimmed().
    EXPECT_EQ(Page()->Text(), paragraph.trimmed() + " next\r\nlast") << Shown(Page()->Text());
}

TEST_F(TextCommands, JoinSelectsTheJoinedText) {
    // The caret at 4 is inside "one", which starts at 3. "one two" is 7 characters long, so {3, 7}
    // is selected and neither x nor y is touched.
    Load("x\r\none\r\ntwo\r\ny", 4, 0);
    EXPECT_TRUE(Run("Paragraph2"));
    EXPECT_EQ(Page()->Text(), "x\r\none two\r\ny");
    EXPECT_EQ(Selection(), (TTextRange{3, 7}));
}

TEST_F(TextCommands, SplitLinesCutsAtTheEditorsWidth) {
    // The same measure that WideLine multiplies, so a factor of 2.0 gives a line just under two
    // editor widths.
    const int width = Page()->viewport()->width() - TPliRichEdit::LeftMargin;
    const QFontMetrics metrics(Page()->font());
    struct Row {
        const char* label;
        QString line;
        bool breakCharacters;
    } rows[] = {
        {"words and punctuation break after a space or a mark",
         WideLine(Page(), 2.0, QStringLiteral("alpha, (beta) \"gamma\" 'delta' ")), true},
        {"a line without break characters is cut hard",
         WideLine(Page(), 2.0, QStringLiteral("abcdefghij")), false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.label);
        // The long line starts at 8, after "before" and its break, so the caret at 9 is behind its
        // first character.
        Load("before\r\n" + r.line + "\r\nafter", 9, 0);
        EXPECT_TRUE(Run("SplitLines1"));
        const QString text = Page()->Text();
        ASSERT_TRUE(text.startsWith("before\r\n") && text.endsWith("\r\nafter")) << Shown(text);
        // 15 is the 8 characters of "before\r\n" plus the 7 of "\r\nafter". What remains is the
        // text made from the long line.
        const QStringList pieces = text.mid(8, text.size() - 15).split("\r\n");
        // Nearly two widths cannot fit in one piece. Breaking at words leaves some room unused at
        // the end of a piece, which can push the rest into a third.
        EXPECT_GE(pieces.size(), 2);
        EXPECT_LE(pieces.size(), 3);
        QString joined;
        for (const QString& piece : pieces) {
            EXPECT_LE(metrics.horizontalAdvance(piece), width) << piece.toStdString();
            // In the test line a closing quote follows a letter, as in "gamma", and an opening one
            // follows a space. A piece may therefore end with a quote unless a space, or nothing
            // at all, stands before it.
            if (r.breakCharacters) {
                // Never broken after "(" or an opening quote (one that follows a space).
                const bool openingQuote = (piece.endsWith(u'"') || piece.endsWith(u'\'')) &&
                                          (piece.size() == 1 || piece.at(piece.size() - 2) == u' ');
                EXPECT_FALSE(piece.endsWith(u'(') || openingQuote) << piece.toStdString();
                // A piece may have lost the blank at which it was cut, so one is put back where it
                // is missing. simplified() below then evens out the blanks on both sides of the
                // comparison.
                joined += piece + (piece.endsWith(u' ') ? "" : " ");
            } else {
                // A hard cut takes nothing away and adds only the breaks, so the pieces must give
                // the line back character for character.
                joined += piece;
            }
        }
        if (r.breakCharacters)
            EXPECT_EQ(joined.simplified(), r.line.simplified());
        else
            EXPECT_EQ(joined, r.line);
        EXPECT_EQ(Selection(), (TTextRange{8, text.size() - 15}));
    }
}

TEST_F(TextCommands, SplitLinesUnderWordWrapMakesEachDisplayLineALine) {
    const QString paragraph = WideLine(Page(), 2.5, QStringLiteral("word "));
    Load(paragraph + "\r\nend");
    Wrap();
    // Under word wrap LineCount counts display lines, and the last of them is "end". Four or more
    // thus mean that the paragraph itself takes at least three.
    const int displayLines = Page()->LineCount();
    ASSERT_GE(displayLines, 4);
    QStringList expected;
    // Read before the command runs, as it changes these lines. The blank at the end of a display
    // line is not expected in the new text line, so each one is trimmed.
    for (int line = 0; line < displayLines - 1; ++line)
        expected << Page()->LineText(line).trimmed();
    Page()->SetSel(3, 0);
    EXPECT_TRUE(Run("SplitLines1"));
    EXPECT_EQ(Page()->Text(), expected.join("\r\n") + "\r\nend") << Shown(Page()->Text());
    Page()->ChangeWordWrap(false);
    // Without word wrap LineCount counts text lines. The same number as before shows that each
    // display line has become a line of its own.
    EXPECT_EQ(Page()->LineCount(), displayLines);
}

TEST_F(TextCommands, DeleteLine) {
    // In "a\r\nbb\r\nc" the caret at 4 is inside bb, and the characters 3 to 6 go, break included.
    // The last line has no break of its own to take, so the one before it stays and leaves an
    // empty line.
    struct Row {
        const char* label;
        QString text;
        int caret;
        QString expected;
    } rows[] = {
        {"the caret's line goes with its line break", "a\r\nbb\r\nc", 4, "a\r\nc"},
        {"the first line", "a\r\nbb", 0, "bb"},
        {"on the last line its text goes and an empty last line remains", "a\r\nbb", 4, "a\r\n"},
        {"on an empty document nothing happens", "", 0, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.label);
        Load(r.text, r.caret);
        // The result is not checked, because the item is disabled on an empty document and Run
        // then gives false.
        Run("DeleteLine1");
        EXPECT_EQ(Page()->Text(), r.expected) << Shown(Page()->Text());
        EXPECT_EQ(Page()->Modified(), r.text != r.expected);
    }
}

// --- Case and spaces -------------------------------------------------------------------------

TEST_F(TextCommands, CaseChanges) {
    // An apostrophe starts a new word but a digit does not: "don't" becomes "Don'T", while "3rd"
    // keeps its small r. Capitalize widens a selection to whole words first: {5, 7} begins in
    // hELLO and ends in wORLD, so {3, 11} is converted. Upper case maps one letter to one letter,
    // so ß stays instead of becoming SS and the length does not change.
    struct Row {
        const char* label;
        const char* item;
        QString text;
        int selStart, selLength;
        QString expected;
        TTextRange selectedAfter;
    } rows[] = {
        {"capitalize", "Capitalize1", "hELLO wORLD", 0, 11, "Hello World", {0, 11}},
        {"capitalize after an apostrophe", "Capitalize1", "don't", 0, 5, "Don'T", {0, 5}},
        {"capitalize after a digit lowers", "Capitalize2", "3rd place", 0, 9, "3rd Place", {0, 9}},
        {"capitalize widens to whole words",
         "Capitalize1",
         "xx hELLO wORLD yy",
         5,
         7,
         "xx Hello World yy",
         {3, 11}},
        {"invert", "InvertCase1", "aBc1", 0, 4, "AbC1", {0, 4}},
        {"upper, letter by letter", "UpperCase2", "straße 1b", 0, 9, "STRAßE 1B", {0, 9}},
        {"lower keeps the rest of the text", "LowerCase1", "ABC DEF", 4, 3, "ABC def", {4, 3}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.label);
        Load(r.text, r.selStart, r.selLength);
        EXPECT_TRUE(Run(r.item));
        EXPECT_EQ(Page()->Text(), r.expected);
        EXPECT_EQ(Selection(), r.selectedAfter);
    }
}

TEST_F(TextCommands, SpaceConversion) {
    // Tab1 turns a run of spaces into one tab and leaves a single space alone. SingleSpace1
    // shortens runs of spaces but keeps tabs, so the tab and the one space after it in "b\t c"
    // stay. Without a selection the whole document is converted. With {0, 5} in "a   b   c" only
    // the run before b is.
    struct Row {
        const char* label;
        const char* item;
        QString text;
        int selStart, selLength;
        QString expected;
    } rows[] = {
        {"single tab: a run becomes a tab, a single space stays", "Tab1", "one   two three", 0, 0,
         "one\ttwo three"},
        {"single space", "SingleSpace1", "a  b\t c    d", 0, 0, "a b\t c d"},
        {"a selection of three or more is converted alone", "Tab1", "a   b   c", 0, 5, "a\tb   c"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.label);
        Load(r.text, r.selStart, r.selLength);
        EXPECT_TRUE(Run(r.item));
        EXPECT_EQ(Page()->Text(), r.expected) << Shown(Page()->Text());
    }
}

// --- Stamps and page breaks ------------------------------------------------------------------

TEST_F(TextCommands, TheStampFollowsTheDateFilter) {
    const QDateTime when(QDate(2026, 12, 20), QTime(9, 5));
    // Holds the time at 09:05 on 20 December 2026 for the commands, so that the stamps can be
    // compared exactly.
    ScopedClock clock(when);
    // Built with the default locale, as the short date differs from one system to the next.
    const QString defaultStamp =
        ">> " + QLocale().toString(when.date(), QLocale::ShortFormat) + " 09:05";
    // The repeated part has 10 characters once its escapes are read, so 8 copies make 80. Its
    // single quote opens literal text that ends at the quote of the next copy. The expected stamp
    // comes from FormatDateTime, so this row checks that a long filter arrives there whole, not
    // how it is formatted.
    const QString odd80 = QString(QStringLiteral("yyyy'%&#\\\"")).repeated(8);
    ASSERT_EQ(odd80.size(), 80);
    struct Row {
        const char* label;
        QString filter;
        QString stamp;
    } rows[] = {
        {"no filter: >> short date and 24-hour time", "", defaultStamp},
        {"a filter alone decides", "yyyy-MM-dd HH:mm:ss", "2026-12-20 09:05:00"},
        {"80 odd characters", odd80, FormatDateTime(when, odd80, QLocale())},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.label);
        window->Settings().DateFilter = r.filter;
        Load("x");
        EXPECT_TRUE(Run("InsertDate1"));
        EXPECT_EQ(Page()->Text(), r.stamp + "\r\nx");
    }
}

TEST_F(TextCommands, InsertDateTimeBeforeOrAfterTheCaretsLine) {
    ScopedClock clock(QDateTime(QDate(2026, 12, 20), QTime(9, 5)));
    // Text in single quotes is taken literally, so the stamp is "[stamp]" at whatever time and in
    // whatever locale.
    window->Settings().DateFilter = "'[stamp]'";
    struct Row {
        const char* label;
        QString text;
        int caret;
        QString expected;
    } rows[] = {
        {"column 1 of line 3: the stamp becomes line 3", "l1\r\nl2\r\nl3\r\nl4", 8,
         "l1\r\nl2\r\n[stamp]\r\nl3\r\nl4"},
        {"elsewhere on line 3: the stamp becomes line 4", "l1\r\nl2\r\nl3\r\nl4", 9,
         "l1\r\nl2\r\nl3\r\n[stamp]\r\nl4"},
        {"on the last line without a break: appended", "l1\r\nl2", 5, "l1\r\nl2\r\n[stamp]\r\n"},
        {"on an empty document", "", 0, "[stamp]\r\n"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.label);
        Load(r.text, r.caret);
        EXPECT_TRUE(Run("InsertDate2"));
        EXPECT_EQ(Page()->Text(), r.expected) << Shown(Page()->Text());
        // 9 is the 7 characters of "[stamp]" and its CR LF. In the row where it is appended to
        // "l1\r\nl2", the stamp starts at 8 and the caret ends at 17.
        const int end = int(r.expected.indexOf("[stamp]") + 9);
        EXPECT_EQ(Selection(), (TTextRange{end, 0})) << "the caret after the stamp's line break";
    }
}

TEST_F(TextCommands, InsertPageBreak) {
    // The form feed gets a line of its own and never cuts a line in two: in "ab\r\ncd" the carets
    // at 2, 4 and 5 all give the same text. An empty line is start and end at once, and there the
    // start decides. At the end of the text no break follows the form feed.
    struct Row {
        const char* label;
        QString text;
        int caret;
        QString expected;
    } rows[] = {
        {"at the start of a line: a line before it", "ab\r\ncd", 4, "ab\r\n\f\r\ncd"},
        {"in the middle of a line: a line before it", "ab\r\ncd", 5, "ab\r\n\f\r\ncd"},
        {"at the end of a line: a line after it", "ab\r\ncd", 2, "ab\r\n\f\r\ncd"},
        {"at the end of the text", "ab", 2, "ab\r\n\f"},
        {"on an empty line: a line before it", "ab\r\n\r\ncd", 4, "ab\r\n\f\r\n\r\ncd"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.label);
        Load(r.text, r.caret);
        EXPECT_TRUE(Run("InsertPageBreak1"));
        EXPECT_EQ(Page()->Text(), r.expected) << Shown(Page()->Text());
    }
    // A selection collapses to its start first.
    Load("ab\r\ncd", 1, 5);
    EXPECT_TRUE(Run("InsertPageBreak1"));
    // The start, 1, is in the middle of "ab", so the break goes before that line. The end, 6, is
    // the end of the text and would have put it after "cd".
    EXPECT_EQ(Page()->Text(), "\f\r\nab\r\ncd");
}

TEST_F(TextCommands, LogDocumentsGetAStampWhenWritable) {
    ScopedClock clock(QDateTime(QDate(2026, 12, 20), QTime(9, 5)));
    window->Settings().DateFilter = "'[stamp]'";
    // An empty line separates the stamp from the text. A last line without a break therefore gets
    // two breaks before the stamp, and a text that already ends with one gets one more. The first
    // line must be .LOG as a whole, in any case, so .LOGS does not count.
    struct Row {
        const char* label;
        QString text;
        bool readOnly;
        QString expected;
    } rows[] = {
        {"a .log first line in any case", ".log\r\nfirst", false,
         ".log\r\nfirst\r\n\r\n[stamp]\r\n"},
        {"a text ending with a break", ".LOG\r\n", false, ".LOG\r\n\r\n[stamp]\r\n"},
        {"only the first line", ".LOG", false, ".LOG\r\n\r\n[stamp]\r\n"},
        {"read-only gets none", ".LOG\r\nx", true, ".LOG\r\nx"},
        {"another first line gets none", ".LOGS\r\nx", false, ".LOGS\r\nx"},
        {"an empty document gets none", "", false, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.label);
        Load(r.text);
        // Comes after Load, which switches read-only off.
        Page()->SetReadOnly(r.readOnly);
        // AddLogStamp tells whether it added a stamp, which must agree with the text, the modified
        // flag and the star on the tab's caption.
        EXPECT_EQ(AddLogStamp(*window, *Page()), r.text != r.expected);
        EXPECT_EQ(Page()->Text(), r.expected) << Shown(Page()->Text());
        EXPECT_EQ(Page()->Modified(), r.text != r.expected);
        if (r.text != r.expected) {
            EXPECT_EQ(Selection(), (TTextRange{Page()->TextLength(), 0}));
            EXPECT_TRUE(window->Tabs()->tabText(window->Tabs()->currentIndex()).endsWith('*'));
        }
    }
}

TEST_F(TextCommands, ALogDocumentIsStampedEachTimeItIsOpenedOrReloaded) {
    ScopedClock clock(QDateTime(QDate(2026, 12, 20), QTime(9, 5)));
    window->Settings().DateFilter = "'[stamp]'";
    QTemporaryDir dir;
    // The name ends in .txt: the file's first line makes it a log document, not its extension.
    const QString name = dir.filePath("diary.txt");
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(".Log\r\nday one\r\n");
    // Closing writes out what QFile still buffers, so the window finds the complete text.
    file.close();
    window->OpenFiles(name, false, true);
    EXPECT_EQ(Page()->Text(), ".Log\r\nday one\r\n\r\n[stamp]\r\n");
    EXPECT_TRUE(Page()->Modified());
    // The stamp from opening was never saved. Reload starts from the file's own text again, so the
    // result has one stamp and not two.
    ASSERT_TRUE(window->Documents().Reload());
    EXPECT_EQ(Page()->Text(), ".Log\r\nday one\r\n\r\n[stamp]\r\n")
        << "the file's text, stamped anew";
    EXPECT_TRUE(Page()->Modified());
    EXPECT_EQ(Selection(), (TTextRange{Page()->TextLength(), 0}));
}

// --- Paste New -------------------------------------------------------------------------------

TEST_F(TextCommands, PasteNewMakesADocumentOfTheClipboardText) {
    Load("old");
    // Counted relative to the pages already open, as the window starts with one, the page that
    // holds "old".
    const int pages = window->Pages().Count();
    EXPECT_FALSE(Run("PasteNew1")) << "disabled without text on the clipboard";
    EXPECT_EQ(window->Pages().Count(), pages);
    QApplication::clipboard()->setText("pasted\nlines");
    EXPECT_TRUE(Run("PasteNew1"));
    EXPECT_EQ(window->Pages().Count(), pages + 1);
    // Page() now gives the new document, which has become the current one. The lone LF of the
    // clipboard has turned into CR LF.
    EXPECT_EQ(Page()->Text(), "pasted\r\nlines");
    EXPECT_EQ(window->Pages().Page(0)->Text(), "old");
}

// --- Enabling, read-only pages, undo, failures -------------------------------------------------

namespace {
// The read-only test and the undo test both run through this list. An item added here must change
// kUndoText with its first 34 characters selected, or the undo test stops at its check that the
// text differs. PasteNew1 is not listed because it makes a new document instead of editing this
// one.
const char* const kEditingItems[] = {
    "SortLines1",  "SortLines2",      "Paragraph1",       "SplitLines2",  "AdjustLineBreaks1",
    "Compress2",   "TruncateBlanks1", "Indent2",          "Unindent1",    "InvertCase1",
    "UpperCase2",  "LowerCase1",      "Capitalize2",      "SingleSpace1", "Tab1",
    "InsertDate1", "InsertDate2",     "InsertPageBreak1", "DeleteLine1"};

// A text every one of those items changes with the first 34 characters selected (through the
// "c" of line 5): trailing blanks, a lone LF, runs of spaces, a tab, a run of three line
// breaks, an indent, both letter cases.
const QString kUndoText = "  b line One  \na   line\ttwo\r\n\r\n\r\nc-\r\n  d";
} // namespace

TEST_F(TextCommands, NothingChangesOnAReadOnlyPage) {
    const QString text = kUndoText;
    for (const char* item : kEditingItems) {
        SCOPED_TRACE(item);
        Load(text, 0, 34);
        Page()->SetReadOnly(true);
        EXPECT_FALSE(Run(item)) << "disabled";
        EXPECT_EQ(Page()->Text(), text);
        EXPECT_FALSE(Page()->Modified());
    }
    // Called directly, the handlers refuse too.
    Load(text, 0, 34);
    // Set again because the Load just before switched it off. The calls below go straight to the
    // handlers, past the enabling that made Run refuse, so each handler has to check the page for
    // itself.
    Page()->SetReadOnly(true);
    for (TLineOperation op :
         {loSort, loAdjustLineBreaks, loCompress, loTrimBlanks, loIndent, loUnindent})
        commands->ProcessLines(op);
    commands->MakeParagraph();
    commands->SplitLines1Click();
    commands->DeleteLine1Click();
    commands->ChangeSelCase(TCaseChange::Upper);
    commands->ConvertSpaces(TSpaceConversion::SingleTab);
    commands->SBPasteTimeClick();
    commands->InsertPageBreak1Click();
    EXPECT_EQ(Page()->Text(), text);
    EXPECT_FALSE(Page()->Modified());
}

TEST_F(TextCommands, ItemsAreEnabledByTheirRules) {
    // Line and space tools need some text, and the case items need a selection, for which a caret
    // in "ab" is not enough. The stamp and the page break are allowed on an empty document. Paste
    // New goes by the clipboard, emptied in SetUp, and not by the text of the page.
    struct Row {
        const char* item;
        QString text;
        int selStart, selLength;
        bool enabled;
    } rows[] = {
        {"SortLines1", "", 0, 0, false},   {"Indent2", "", 0, 0, false},
        {"DeleteLine1", "", 0, 0, false},  {"SingleSpace1", "", 0, 0, false},
        {"SortLines1", "a", 0, 0, true},   {"Unindent2", "a", 0, 0, true},
        {"UpperCase1", "ab", 0, 0, false}, {"Capitalize2", "ab", 1, 0, false},
        {"UpperCase1", "ab", 0, 1, true},  {"InvertCase2", "ab", 0, 1, true},
        {"InsertDate1", "", 0, 0, true},   {"InsertPageBreak1", "", 0, 0, true},
        {"PasteNew1", "ab", 0, 0, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.item) + " on \"" + r.text.toStdString() + "\"");
        Load(r.text, r.selStart, r.selLength);
        // Asks for the rule alone, without running the item, so the rows need no expected text.
        EXPECT_EQ(ItemAllowed(QLatin1String(r.item), window->CommandState()), r.enabled);
    }
}

TEST_F(TextCommands, OneUndoTakesEachCommandBack) {
    ScopedClock clock(QDateTime(QDate(2026, 12, 20), QTime(9, 5)));
    // The indented lines of the text start with two spaces. With a size of 4 Unindent would leave
    // them alone, and the item would have no change to take back.
    window->Settings().IndentSize = 2;
    const QString text = kUndoText;
    for (const char* item : kEditingItems) {
        SCOPED_TRACE(item);
        Load(text, 0, 34);
        ASSERT_TRUE(Run(item));
        ASSERT_NE(Page()->Text(), text);
        ASSERT_TRUE(Page()->CanUndo());
        // A single Undo must bring back the whole text, even where a command changed several
        // lines: its edits have to form one undo step.
        Page()->Undo();
        EXPECT_EQ(Page()->Text(), text) << Shown(Page()->Text());
    }
}

TEST_F(TextCommands, AFailingTransformStillRestoresTheSelection) {
    Load("one\r\ntwo\r\nthree", 5, 2);
    // One character longer than the selection {5, 2}, so that the check below can tell the two
    // apart: what is selected after the failure is the block, not the earlier selection.
    const TTextRange block{5, 3};
    EXPECT_THROW(TransformBlock(
                     *Page(), block,
                     [](QStringView) -> QString { throw std::runtime_error("transform failed"); }),
                 std::runtime_error);
    EXPECT_EQ(Selection(), block);
    EXPECT_EQ(Page()->Text(), "one\r\ntwo\r\nthree");
    // The lock and the wait cursor have to be released on the way out of the exception too, or the
    // editor would stay blocked for the commands that follow.
    EXPECT_FALSE(Page()->ChangeLock()) << "the update has ended";
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the cursor is restored";
    EXPECT_FALSE(Page()->Modified());
    // And the editor works on.
    EXPECT_TRUE(Run("UpperCase1"));
    // The three characters at 5 to 7 were still selected, so all of "two" is converted and its
    // neighbours are not.
    EXPECT_EQ(Page()->Text(), "one\r\nTWO\r\nthree");
}

TEST_F(TextCommands, TheBlockStaysSelectedAndNoChangeIsNoEdit) {
    // A change in the middle of the block; then an operation that changes nothing leaves the
    // document unmodified with nothing to undo.
    Load("keep\r\ntrim  \r\nkeep", 0, 0);
    Page()->SelectAll();
    EXPECT_TRUE(Run("TruncateBlanks1"));
    EXPECT_EQ(Page()->Text(), "keep\r\ntrim\r\nkeep");
    // Two trailing blanks are gone from the middle line, and the selection shrinks with the text:
    // 4 + 2 + 4 + 2 + 4 = 16.
    EXPECT_EQ(Selection(), (TTextRange{0, 16}));
    // These lines are already in order, so the sort has nothing to change. The page is loaded
    // anew, which also clears the modified flag and the undo steps of the trim above.
    Load("a\r\nb", 0, 0);
    EXPECT_TRUE(Run("SortLines1"));
    EXPECT_FALSE(Page()->Modified());
    EXPECT_FALSE(Page()->CanUndo());
}

TEST_F(TextCommands, ALongSingleLineIsHandledWhole) {
    // 10 MB in one line: no hang, the line comes back whole.
    QString line = QString(QStringLiteral("abc ")).repeated(2'500'000);
    // The line already ends with a blank, so the two added here make three at its end.
    Load(line + "  ", 5, 0);
    EXPECT_TRUE(Run("TruncateBlanks1"));
    // All three blanks go, one of them part of line itself: 10,000,002 characters become
    // 9,999,999.
    EXPECT_EQ(Page()->TextLength(), line.size() - 1);
    EXPECT_TRUE(Run("SortLines1"));
    EXPECT_EQ(Page()->TextLength(), line.size() - 1);
}

TEST_F(TextCommands, Screenshot) {
    Load("zeta\r\nalpha\r\nBeta\r\n", 0, 0);
    EXPECT_TRUE(Run("SortLines1"));
    // The sort leaves its block selected from 0, and the page break collapses that to its start,
    // so the form feed goes above the first sorted line.
    EXPECT_TRUE(Run("InsertPageBreak1"));
    QApplication::processEvents();
    // Checks that the window can be drawn and the picture saved. What the picture shows is not
    // compared with anything.
    EXPECT_TRUE(window->grab().save("/tmp/text_commands.png"));
}
