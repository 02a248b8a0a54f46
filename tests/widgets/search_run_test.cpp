// The search run over open documents: Find Next in one and in all documents, the wrap-around,
// read-only documents when replacing, Replace, Replace All and the replace check.
#include "search/search_run.h"

#include "editor/rich_edit.h"
#include "framework/redraw.h"
#include "search_fake_dialogs.h"
#include "support/seams.h"

#include <QCoreApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// The main window as the search sees it: pages in tab order and the current one.
class TFakeHost : public TSearchHost {
public:
    int PageCount() const override { return int(pages.size()); }
    // at() throws on an index outside the pages, so a wrong index from the search fails the test
    // instead of reading past the vector.
    TPliRichEdit* Page(int index) const override { return pages.at(index).get(); }
    int CurrentIndex() const override { return current; }
    void SelectPage(int index) override {
        current = index;
        selected.push_back(index);
        // Runs last, so the callback already sees the new current page and the recorded switch.
        if (onSelect) onSelect();
    }
    void UpdateCaretPosition() override { ++caretUpdates; }
    // The interface asks for a changeable widget from a const method, while window is a plain
    // member and so const here.
    QWidget* RedrawWindow() const override { return const_cast<QWidget*>(&window); }
    bool StayOnTop() const override { return stayOnTop; }

    // The text goes in between the SetLoading calls and before the page turns read-only, and the
    // caret starts at 0. The returned reference survives later Add calls, since the vector moves
    // only the owning pointers, but it dies when the page is erased.
    TPliRichEdit& Add(const QString& text, bool readOnly = false) {
        auto page = std::make_unique<TPliRichEdit>(&window);
        page->SetLoading(true);
        page->SetText(text);
        page->SetLoading(false);
        page->SetReadOnly(readOnly);
        page->SetSel(0, 0);
        pages.push_back(std::move(page));
        return *pages.back();
    }

    // Must stay declared before pages. Members are destroyed in reverse order, so the pages go
    // first and detach from their parent; the other way round the window would delete its children
    // and the unique_ptrs would delete them again.
    QWidget window;
    std::vector<std::unique_ptr<TPliRichEdit>> pages;
    int current = 0;
    // Records each SelectPage call, so tests can check that documents without a hit were never
    // switched to.
    std::vector<int> selected;
    int caretUpdates = 0;
    bool stayOnTop = false;
    std::function<void()> onSelect;
};

class SearchRunTest : public ::testing::Test {
protected:
    // The settings of a search from the Find dialog.
    void FindSettings(const QString& token, TFindOptions options, bool all) {
        // The settings go straight into the component, so these tests can search without opening a
        // dialog.
        dlgFind.SetSearchToken(token);
        dlgFind.SetOptions(options);
        dlgFind.SetSearchAll(all);
    }
    void ReplaceSettings(const QString& token, const QString& with, TFindOptions options,
                         bool all) {
        dlgReplace.SetSearchToken(token);
        dlgReplace.SetReplaceToken(with);
        dlgReplace.SetOptions(options);
        dlgReplace.SetSearchAll(all);
    }
    TPliRichEdit& Current() { return *host.pages.at(host.current); }
    // Where the current selection is: page index, start, length.
    std::tuple<int, int, int> Where() {
        int start = 0, length = 0;
        Current().GetSel(start, length);
        return {host.current, start, length};
    }

    // Declared first because the dialogs take its window as owner and run keeps working with the
    // host; it is therefore also destroyed last.
    TFakeHost host;
    TEnhFind dlgFind{&host.window};
    TEnhRepl dlgReplace{&host.window};
    TSearchRun run{host, dlgFind, dlgReplace};
    ScopedMessageBoxes boxes;
};

using TWhere = std::tuple<int, int, int>;

// --- One document --------------------------------------------------------------------------

TEST_F(SearchRunTest, WithoutAllDocumentsDownStopsAtTheEnd) {
    // The occurrences lie at 0 and 8, and the second ends at 11, so nothing follows the caret at
    // 12.
    host.Add("foo bar foo end");
    Current().SetSel(12, 0);
    FindSettings("foo", frDown, false);
    run.FindFromFindDialog();
    EXPECT_EQ(boxes.Texts(), QStringList({"\"foo\" not found!"}));
    EXPECT_EQ(boxes.Shown().at(0).beep, TMsgBeep::None);
    EXPECT_EQ(Where(), TWhere(0, 12, 0)) << "the selection stays";
}

TEST_F(SearchRunTest, AllDocumentsWithOneDocumentWrapsToTheStart) {
    host.Add("foo bar foo end");
    // Position 9 is inside the second occurrence (8 to 11), so the rest of the text holds no whole
    // one and the search wraps to 0. The next search goes on from 3 and reaches 8 without
    // wrapping.
    Current().SetSel(9, 0);
    FindSettings("foo", frDown, true);
    run.FindFromFindDialog();
    EXPECT_EQ(Where(), TWhere(0, 0, 3));
    run.FindFromFindDialog();
    EXPECT_EQ(Where(), TWhere(0, 8, 3));
    EXPECT_TRUE(boxes.Texts().isEmpty());
}

TEST_F(SearchRunTest, WrapAroundDownThatFindsNothingPutsTheCaretAfterTheStartSelection) {
    host.Add("abc xyz abc");
    // The selection 4 to 7 is the only occurrence. Down starts at its end, 7, and the wrapped pass
    // does not report the start selection again, so the result is a message and an empty selection
    // at 7.
    Current().SetSel(4, 3);
    FindSettings("xyz", frDown, true);
    run.FindFromFindDialog();
    EXPECT_EQ(Where(), TWhere(0, 7, 0));
    EXPECT_EQ(boxes.Texts(), QStringList({"\"xyz\" not found!"}));
}

TEST_F(SearchRunTest, UpFindsAnOccurrenceAtTheVeryStart) {
    host.Add("abc def");
    Current().SetSel(3, 0);
    // Options without frDown mean Up, and without frMatchCase "ABC" matches "abc". The occurrence
    // ends at 3, exactly at the caret, which still counts as lying before it.
    FindSettings("ABC", TFindOptions(), false);
    run.FindFromFindDialog();
    EXPECT_EQ(Where(), TWhere(0, 0, 3));
}

TEST_F(SearchRunTest, UpNeedsTheOccurrenceToEndBeforeTheSelection) {
    host.Add("abcabc");
    // The selection 4 to 6 covers the tail of the second occurrence, which runs from 3 to 6. That
    // one ends after the selection's start, so only the occurrence at 0 qualifies.
    Current().SetSel(4, 2);
    FindSettings("abc", TFindOptions(), false);
    run.FindFromFindDialog();
    EXPECT_EQ(Where(), TWhere(0, 0, 3));
}

TEST_F(SearchRunTest, WholeWordsUpFromTheEnd) {
    host.Add("foo boo");
    // "oo" occurs at 1 and 5, but each time inside a longer word. The failed search leaves the
    // caret at 7, so the search for "boo" starts from the end as well.
    FindSettings("oo", frWholeWord, false);
    Current().SetSel(7, 0);
    run.FindFromFindDialog();
    EXPECT_EQ(boxes.Texts(), QStringList({"\"oo\" not found!"}));
    FindSettings("boo", frWholeWord, false);
    run.FindFromFindDialog();
    EXPECT_EQ(Where(), TWhere(0, 4, 3));
}

TEST_F(SearchRunTest, WrapAroundUpSearchesFromTheEndDownToTheStartSelection) {
    host.Add("x abc y abc");
    // No occurrence ends at or before 1, so the search wraps to the end of the text and takes the
    // one at 8. From there the next one upwards is at 2.
    Current().SetSel(1, 3);
    FindSettings("abc", TFindOptions(), true);
    run.FindFromFindDialog();
    EXPECT_EQ(Where(), TWhere(0, 8, 3)) << "nothing above: from the end";
    run.FindFromFindDialog();
    EXPECT_EQ(Where(), TWhere(0, 2, 3));
    Current().SetSel(4, 0);
    FindSettings("x", TFindOptions(), true);
    run.FindFromFindDialog();
    EXPECT_EQ(Where(), TWhere(0, 0, 1));
    FindSettings("zzz", TFindOptions(), true);
    // Up counts from the selection's start, so a failed wrap leaves the caret at 4 and not at the
    // selection's end, 6.
    Current().SetSel(4, 2);
    run.FindFromFindDialog();
    EXPECT_EQ(Where(), TWhere(0, 4, 0)) << "not found: the caret at the start position";
}

TEST_F(SearchRunTest, DownWholeWordsAndCaseFollowTheSearchRules) {
    // "foo" stands at 1 between underscores, at 6 inside "foobar" and at 13 in capitals. The
    // whole-word search takes the first and the last. The two accented words start at 17 and 23,
    // and only matching case passes over the first.
    host.Add("_foo_ foobar FOO école ÉCOLE");
    FindSettings("foo", frDown | frWholeWord, false);
    run.FindFromFindDialog();
    EXPECT_EQ(Where(), TWhere(0, 1, 3)) << "the underscore delimits words";
    run.FindFromFindDialog();
    EXPECT_EQ(Where(), TWhere(0, 13, 3));
    FindSettings("ÉCOLE", frDown, false);
    Current().SetSel(0, 0);
    run.FindFromFindDialog();
    EXPECT_EQ(Where(), TWhere(0, 17, 5));
    FindSettings("ÉCOLE", frDown | frMatchCase, false);
    Current().SetSel(0, 0);
    run.FindFromFindDialog();
    EXPECT_EQ(Where(), TWhere(0, 23, 5));
}

TEST_F(SearchRunTest, TokensAreSearchedForAsTheirCharacters) {
    struct Row {
        const char* label;
        const char* token;
        int start;
        int length;
    };
    // A line break counts as two characters here, so "a^Pb" covers 4 characters from position 4. A
    // doubled caret stands for one caret, which gives length 3 at 11, and a single caret at the
    // end of the token is dropped, which leaves just "q" at 15.
    const Row rows[] = {{"paragraph token", "a^Pb", 4, 4},
                        {"two carets", "a^^b", 11, 3},
                        {"trailing caret", "q^", 15, 1}};
    host.Add("xx\r\na\r\nbxx a^b q");
    for (const Row& row : rows) {
        Current().SetSel(0, 0);
        FindSettings(row.token, frDown, false);
        run.FindFromFindDialog();
        EXPECT_EQ(Where(), TWhere(0, row.start, row.length)) << row.label;
    }
    EXPECT_TRUE(boxes.Texts().isEmpty());
}

TEST_F(SearchRunTest, EmptyDocumentFindsNothing) {
    host.Add("");
    // Both directions run, and each failed search adds one message, hence the two boxes.
    // ReplaceAll comes after that check and must report 0 replacements.
    for (TFindOptions options : {TFindOptions(frDown), TFindOptions()}) {
        FindSettings("a", options, true);
        EXPECT_FALSE(run.SearchAgain());
    }
    EXPECT_EQ(boxes.Texts().size(), 2);
    ReplaceSettings("a", "b", frDown, true);
    EXPECT_EQ(run.ReplaceAll(), 0);
}

TEST_F(SearchRunTest, LongDocumentsAreSearchedPieceByPieceLikeTheWholeText) {
    // Surrogate pairs everywhere, so the pieces' ends meet them in every way, and occurrences
    // far apart, so a search crosses several pieces.
    QString text;
    // Two surrogate pairs and one space alternate, 5 units per 3 steps, so positions inside a pair
    // keep shifting against any even piece size. An occurrence is added every 40009 steps: step 17
    // is odd and adds the capital form with a space, step 40026 is even and adds the small form.
    for (int i = 0; text.size() < 1'400'000; ++i) {
        text += (i % 3 == 2) ? QStringLiteral(" ") : QString::fromUtf16(u"\U0001F600");
        if (i % 40009 == 17) text += (i % 2) ? QStringLiteral("NEEDLE ") : QStringLiteral("needle");
    }
    host.Add(text);
    for (TFindOptions options : {TFindOptions(frDown), frDown | frWholeWord, TFindOptions()}) {
        const bool down = options.testFlag(frDown);
        const TSearchOptions rules = SearchOptionsOf(options);
        std::vector<qsizetype> expected;
        // The expected positions come from searching the whole text in one go. Stepping by 6, the
        // token's length, continues right after each occurrence.
        for (qsizetype at = SearchForward(text, u"needle", 0, text.size(), rules); at >= 0;
             at = SearchForward(text, u"needle", at + 6, text.size(), rules))
            expected.push_back(at);
        if (!down) std::reverse(expected.begin(), expected.end());
        // Guards against a test that compares two nearly empty lists and passes without crossing
        // pieces.
        ASSERT_GT(expected.size(), 8u);
        FindSettings("needle", options, false);
        Current().SetSel(down ? 0 : Current().TextLength(), 0);
        std::vector<qsizetype> found;
        // Ends only because the search covers one document without wrapping; with all documents
        // on, it would find occurrences forever. The last, failing call leaves its message in
        // boxes.
        while (run.FindFromFindDialog())
            found.push_back(Current().SelStart());
        EXPECT_EQ(found, expected) << "down " << down << " whole words " << rules.wholeWord;
    }
}

// --- Several documents ---------------------------------------------------------------------

TEST_F(SearchRunTest, AllDocumentsGoesThroughTheTabsAndBackToTheStart) {
    host.Add("-- hit --");
    host.Add("hit -- hit -- hit");
    host.Add("no match here");
    host.Add("hit");
    // Starts in the middle tab at 5, so the order is 7 and 14 here, nothing in tab 2, then tab 3,
    // tab 0 at 3, and finally this tab again at 0 and 7. Tab 2 is searched but never selected,
    // hence the switches 3, 0, 1.
    host.current = 1;
    Current().SetSel(5, 0);
    // A caret away from 0 makes it visible that the pass over this document moves it back.
    host.pages[2]->SetSel(5, 0);
    FindSettings("hit", frDown, true);
    std::vector<TWhere> seen;
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(run.FindFromFindDialog());
        seen.push_back(Where());
    }
    const std::vector<TWhere> expected = {{1, 7, 3}, {1, 14, 3}, {3, 0, 3},
                                          {0, 3, 3}, {1, 0, 3},  {1, 7, 3}};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(host.selected, std::vector<int>({3, 0, 1}));
    int start = 0, length = 0;
    host.pages[2]->GetSel(start, length);
    EXPECT_EQ(start, 0) << "a whole-document pass leaves the caret at the start";
    EXPECT_EQ(host.caretUpdates, 6);
}

TEST_F(SearchRunTest, AllDocumentsUpTakesTheNextTabsFromTheirEnd) {
    host.Add("abc one abc");
    host.Add("xx abc");
    host.current = 0;
    // Only the occurrence at 0 ends before the caret at 4. The one at 8 is left for the last step,
    // after the second tab has been searched.
    Current().SetSel(4, 0);
    FindSettings("abc", TFindOptions(), true);
    std::vector<TWhere> seen;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(run.FindFromFindDialog());
        seen.push_back(Where());
    }
    // The second document's occurrence ends at its last character; then the first document
    // is searched from its end.
    const std::vector<TWhere> expected = {{0, 0, 3}, {1, 3, 3}, {0, 8, 3}};
    EXPECT_EQ(seen, expected);
}

TEST_F(SearchRunTest, ReplaceModeSkipsReadOnlyDocumentsAndEndsOnTheStart) {
    host.Add("start");
    host.Add("locked word", true);
    host.Add("open word");
    ReplaceSettings("word", "w", frDown, true);
    // The second document also contains the word, but it is read-only, so the hit is in the third,
    // at 5.
    EXPECT_TRUE(run.FindFromReplaceDialog());
    EXPECT_EQ(Where(), TWhere(2, 5, 4));

    host.current = 0;
    host.Add("x"); // index 3
    // Now both documents with the word are read-only, and the writable ones, "start" and "x", do
    // not contain it. The replace search therefore fails, while the Find search after it still
    // stops in the second document.
    host.pages[2]->SetReadOnly(true);
    host.pages[0]->SetSel(0, 0);
    EXPECT_FALSE(run.FindFromReplaceDialog());
    EXPECT_EQ(host.current, 0) << "the search ends back on the start document";
    EXPECT_EQ(boxes.Texts(), QStringList({"\"word\" not found!"}));

    FindSettings("word", frDown, true);
    EXPECT_TRUE(run.FindFromFindDialog()) << "Find searches read-only documents too";
    EXPECT_EQ(Where(), TWhere(1, 7, 4));
}

TEST_F(SearchRunTest, SearchRunningOnlyWhileADialogSearches) {
    host.Add("one");
    host.Add("two");
    std::vector<bool> runningOnSwitch;
    // Samples the flag at the moment of the switch, since it is already cleared again when the
    // search returns.
    host.onSelect = [&] { runningOnSwitch.push_back(run.SearchRunning()); };
    FindSettings("o", frDown, true);
    // The caret behind the "o" of "one" forces the search on to the second tab. There "o" is the
    // last character, so Search Again has to switch back.
    host.pages[0]->SetSel(3, 0);
    run.FindFromFindDialog(); // switches to "two"
    EXPECT_FALSE(run.SearchRunning()) << "cleared after the search";
    run.SearchAgain(); // Search Again switches back to "one" from the document
    EXPECT_EQ(runningOnSwitch, std::vector<bool>({true, false}));
    EXPECT_EQ(host.current, 0);
}

TEST_F(SearchRunTest, SearchAgainUsesTheLastDialogsSettings) {
    host.Add("aaa bbb aaa bbb");
    // The two dialogs hold different tokens, so the position shows whose settings were used: "aaa"
    // is at 0 and 8, "bbb" at 4 and 12. The replace search selects 4, and Search Again goes on to
    // 12.
    FindSettings("aaa", frDown, false);
    ReplaceSettings("bbb", "x", frDown, false);
    run.FindFromReplaceDialog();
    EXPECT_EQ(run.SearchMode(), smReplace);
    ASSERT_TRUE(run.SearchAgain());
    EXPECT_EQ(Where(), TWhere(0, 12, 3));
    // Nothing follows position 15, so this search fails, yet it still makes Find the mode that
    // Search Again uses.
    run.FindFromFindDialog();
    EXPECT_EQ(run.SearchMode(), smFind);
    Current().SetSel(0, 0);
    ASSERT_TRUE(run.SearchAgain());
    EXPECT_EQ(Where(), TWhere(0, 0, 3));
    EXPECT_EQ(run.SearchStartPage(), &Current());
}

TEST_F(SearchRunTest, DocumentClosedWhileTheDialogIsOpen) {
    host.Add("gone text");
    host.Add("kept text");
    host.current = 0;
    FindSettings("text", frDown, true);
    run.OpenFind();
    EXPECT_EQ(run.SearchStartPage(), host.pages[0].get());
    // Destroys the page that was noted as the start. SearchStartPage must then give null instead
    // of a dangling pointer, and index 0 now means the second document, where "text" is at 5.
    host.pages.erase(host.pages.begin());
    EXPECT_EQ(run.SearchStartPage(), nullptr);
    ASSERT_TRUE(run.FindFromFindDialog());
    EXPECT_EQ(Where(), TWhere(0, 5, 4));
}

// --- Replace and the replace check ---------------------------------------------------------

TEST_F(SearchRunTest, ReplaceCheckComparesTheSelection) {
    struct Row {
        const char* label;
        const char* selected;
        const char* token;
        TFindOptions options;
        bool expected;
    };
    // The check compares the whole selection with the token after its caret codes are turned into
    // characters. "Words" fails against "Word" because a partial match is not enough, and an empty
    // token never matches, not even an empty selection.
    const Row rows[] = {
        {"same text", "Word", "Word", frDown, true},
        {"other case", "WORD", "word", frDown, true},
        {"other case, match case", "WORD", "word", frDown | frMatchCase, false},
        {"accented letters in other case", "ÉTÉ", "été", frDown, true},
        {"tokens", "a\tb", "a^Tb", frDown, true},
        {"longer selection", "Words", "Word", frDown, false},
        {"empty search text", "", "", frDown, false},
    };
    for (const Row& row : rows) {
        host.pages.clear();
        host.Add(row.selected);
        Current().SetSel(0, Current().TextLength());
        ReplaceSettings(row.token, "x", row.options, false);
        EXPECT_EQ(run.ReplaceCheck(), row.expected) << row.label;
    }
}

TEST_F(SearchRunTest, ReplaceKeepsTheCaretBeforeTheNextSearch) {
    host.Add("one two one");
    ReplaceSettings("one", "three", frDown, false);
    // The caret ends up on the side the search moves towards, so the next search cannot hit the
    // new text. Down replaces 0 to 3 with five characters and stops at 5; Up replaces at 10 and
    // stays at 10.
    Current().SetSel(0, 3);
    run.Replace();
    EXPECT_EQ(Current().Text(), "three two one");
    EXPECT_EQ(Where(), TWhere(0, 5, 0)) << "Down: after the new text";
    ReplaceSettings("one", "1", TFindOptions(), false);
    Current().SetSel(10, 3);
    run.Replace();
    EXPECT_EQ(Current().Text(), "three two 1");
    EXPECT_EQ(Where(), TWhere(0, 10, 0)) << "Up: at the start of the new text";
}

TEST_F(SearchRunTest, ReplaceLeavesReadOnlyDocumentsAlone) {
    host.Add("locked", true);
    ReplaceSettings("locked", "open", frDown, false);
    // The selection equals the token, so being read-only is the only thing that stops the
    // replacement.
    Current().SetSel(0, 6);
    run.Replace();
    EXPECT_EQ(Current().Text(), "locked");
    EXPECT_FALSE(Current().Modified());
}

// --- Replace All ---------------------------------------------------------------------------

struct ReplaceAllRow {
    const char* label;
    QString text;
    // Down begins at the start of this selection and Up at its end, so the selected text itself is
    // included. In "a-a-a" with 2 to 3 selected, Up begins at 3 and replaces at 2 and 0, leaving
    // the last "a".
    int selStart;
    int selLength;
    // May hold caret codes. The longest row has 127 tab codes plus a trailing caret, 2 * 127 + 1 =
    // 255 characters, and matches the 127 tabs as one occurrence.
    QString token;
    QString with;
    TFindOptions options;
    bool all;
    QString expected;
    int count;
    // Down leaves the caret after the last replacement and Up at its start, counted in the new
    // text. Without a replacement it stays where it was, as in the row that expects 1.
    int caret;
};

class ReplaceAllCases : public ::testing::TestWithParam<ReplaceAllRow> {};

TEST_P(ReplaceAllCases, ReplacesCountsAndPutsTheCaret) {
    // Each row builds its own host, dialogs and run, in the same order as the fixture above,
    // because this suite derives from the parameter base class instead.
    const ReplaceAllRow& r = GetParam();
    TFakeHost host;
    TEnhFind dlgFind(&host.window);
    TEnhRepl dlgReplace(&host.window);
    TSearchRun run(host, dlgFind, dlgReplace);
    ScopedMessageBoxes boxes;
    TPliRichEdit& page = host.Add(r.text);
    page.SetSel(r.selStart, r.selLength);
    dlgReplace.SetSearchToken(r.token);
    dlgReplace.SetReplaceToken(r.with);
    dlgReplace.SetOptions(r.options);
    dlgReplace.SetSearchAll(r.all);
    EXPECT_EQ(run.ReplaceAll(), r.count);
    EXPECT_EQ(page.Text(), r.expected);
    EXPECT_EQ(page.SelStart(), r.caret);
    EXPECT_EQ(page.SelLength(), 0);
    EXPECT_TRUE(boxes.Texts().isEmpty()) << "no not-found message";
}

// Rows whose replacement contains the find text show that new text is not searched again. In "a b
// a" with the caret at 2, Down first turns the "a" at 4 into "aa", then wraps and replaces the one
// at 0, so the count is 2 and the caret ends at 2. Up from 3 takes them in the other order: the
// "a" at 4 has moved to 5 by then, which is the final caret.
INSTANTIATE_TEST_SUITE_P(
    Table, ReplaceAllCases,
    ::testing::Values(
        ReplaceAllRow{"down from the selection's start", "a a a", 2, 1, "a", "x", frDown, false,
                      "a x x", 2, 5},
        ReplaceAllRow{"up from the selection's end", "a-a-a", 2, 1, "a", "x", TFindOptions(), false,
                      "x-x-a", 2, 0},
        ReplaceAllRow{"all documents wraps into the start", "a a a", 2, 0, "a", "x", frDown, true,
                      "x x x", 3, 1},
        ReplaceAllRow{"all documents up wraps from the end", "a a a", 3, 0, "a", "x",
                      TFindOptions(), true, "x x x", 3, 4},
        ReplaceAllRow{"a replacement that contains the find text ends", "a b a", 0, 0, "a", "aa",
                      frDown, true, "aa b aa", 2, 7},
        ReplaceAllRow{"contains the find text, from the middle", "a b a", 2, 0, "a", "aa", frDown,
                      true, "aa b aa", 2, 2},
        ReplaceAllRow{"contains the find text, up", "a b a", 3, 0, "A", "aa", TFindOptions(), true,
                      "aa b aa", 2, 5},
        ReplaceAllRow{"find text equals the replacement", "ab ab", 0, 0, "ab", "ab", frDown, true,
                      "ab ab", 2, 5},
        ReplaceAllRow{"nothing found", "abc", 1, 0, "z", "y", frDown, true, "abc", 0, 1},
        ReplaceAllRow{"whole words and case", "Cat cat catalog", 0, 0, "cat", "dog",
                      frDown | frWholeWord | frMatchCase, false, "Cat dog catalog", 1, 7},
        ReplaceAllRow{"line breaks by token", "a\r\nb\r\nc", 0, 0, "^P", ";", frDown, false,
                      "a;b;c", 2, 4},
        ReplaceAllRow{"255 characters of tokens only", QString(127, u'\t') + "x", 0, 0,
                      QString("^T").repeated(127) + "^", "tabs", frDown, false, "tabsx", 1, 4},
        ReplaceAllRow{"empty replacement", "a,b,,c", 0, 0, ",", "", frDown, true, "abc", 3, 2}),
    [](const auto& info) {
        // Test names cannot hold spaces or apostrophes, so each such character becomes an
        // underscore: "nothing found" turns into "nothing_found". Labels must still differ after
        // this, because names within a suite have to be unique.
        std::string name;
        for (const char* c = info.param.label; *c; ++c)
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

TEST_F(SearchRunTest, ReplaceAllOverDocumentsSkipsReadOnlyOnesWithOneUndoStepEach) {
    const QStringList texts = {"a1 a2", "a locked", "x a a", "none"};
    host.Add(texts[0]);
    host.Add(texts[1], true);
    host.Add(texts[2]);
    host.Add(texts[3]);
    host.current = 0;
    // The caret at 3 splits the first document: the "a" at 3 is replaced first, then two in the
    // third document, and the "a" at 0 comes last, 4 in total. Although its two replacements lie
    // on both sides of the wrap, the document gets a single change notification and undo step.
    host.pages[0]->SetSel(3, 0);
    ReplaceSettings("a", "bb", frDown, true);
    // Sized before connecting, because the handlers keep a reference to the vector and write by
    // index.
    std::vector<int> changes(host.pages.size(), 0);
    for (size_t i = 0; i < host.pages.size(); ++i)
        QObject::connect(host.pages[i].get(), &TPliRichEdit::OnChange, &host.window,
                         [&changes, i](TPliRichEdit*) { ++changes[i]; });
    EXPECT_EQ(run.ReplaceAll(), 4);
    EXPECT_EQ(host.pages[0]->Text(), "bb1 bb2");
    EXPECT_EQ(host.pages[1]->Text(), "a locked");
    EXPECT_EQ(host.pages[2]->Text(), "x bb bb");
    EXPECT_EQ(host.pages[3]->Text(), "none");
    EXPECT_EQ(changes, std::vector<int>({1, 0, 1, 0})) << "one change notification per document";
    EXPECT_EQ(host.current, 0) << "the last replacement was before the start document's caret";
    EXPECT_TRUE(host.pages[0]->Modified());
    EXPECT_FALSE(host.pages[3]->Modified());
    for (int i : {0, 2}) {
        host.pages[i]->Undo();
        EXPECT_EQ(host.pages[i]->Text(), texts[i]) << "one undo step restores document " << i;
    }
}

TEST_F(SearchRunTest, ReplaceAllEndsOnTheDocumentOfTheLastReplacement) {
    host.Add("none");
    host.Add("b a a");
    host.Add("c");
    host.current = 0;
    host.pages[0]->SetSel(2, 0);
    ReplaceSettings("a", "zz", frDown, true);
    EXPECT_EQ(run.ReplaceAll(), 2);
    EXPECT_EQ(host.current, 1);
    // There is a single switch, to the document of the last replacement; the others are passed
    // over without being selected.
    EXPECT_EQ(host.selected, std::vector<int>({1}));
    EXPECT_EQ(Where(), TWhere(1, 7, 0)) << "the caret after the last replacement";
    EXPECT_EQ(host.pages[1]->Text(), "b zz zz");
}

TEST_F(SearchRunTest, ReplaceAllUpOverDocumentsTakesEachWholeAndTheStartsRest) {
    host.Add("a b a");
    host.Add("a a");
    host.current = 0;
    // From 3 upwards only the "a" at 0 is in reach. Then both in the second document are replaced,
    // and last the remaining one here, which has moved from 4 to 5 because the first replacement
    // added a character.
    host.pages[0]->SetSel(1, 2); // Up starts at the selection's end
    ReplaceSettings("a", "xy", TFindOptions(), true);
    EXPECT_EQ(run.ReplaceAll(), 4);
    EXPECT_EQ(host.pages[0]->Text(), "xy b xy");
    EXPECT_EQ(host.pages[1]->Text(), "xy xy");
    EXPECT_EQ(host.current, 0) << "the start document's rest comes last";
    EXPECT_EQ(Where(), TWhere(0, 5, 0)) << "at the start of the last replacement";
}

TEST_F(SearchRunTest, OpeningWithoutDocumentsStillOpens) {
    QPointer<TFakeFindDialog> dialog;
    dlgFind.SetDialogFactory([&](QWidget* owner) {
        dialog = new TFakeFindDialog(owner);
        return dialog.data();
    });
    run.OpenFind();
    EXPECT_TRUE(dialog);
    EXPECT_EQ(run.SearchStartPage(), nullptr);
    FindSettings("a", frDown, true);
    EXPECT_FALSE(run.FindFromFindDialog());
    EXPECT_EQ(run.ReplaceAll(), 0);
    EXPECT_FALSE(run.ReplaceCheck());
    // Returns nothing to check; the point is that the call gets through with no current page.
    run.Replace();
}

TEST_F(SearchRunTest, ReplaceAllOnAReadOnlyStartDocumentChangesOnlyTheOthers) {
    host.Add("a", true);
    host.Add("a");
    ReplaceSettings("a", "b", frDown, true);
    EXPECT_EQ(run.ReplaceAll(), 1);
    EXPECT_EQ(host.pages[0]->Text(), "a");
    EXPECT_EQ(host.pages[1]->Text(), "b");
}

TEST_F(SearchRunTest, ReplaceAllRunsUnderOneRedrawSuspensionAndSearchRunning) {
    SetMainShown(true);
    host.Add("a a");
    host.Add("a");
    ReplaceSettings("a", "b", frDown, true);
    // Collects the state from inside the change handlers, because both the suspension and the flag
    // are gone again once ReplaceAll returns.
    std::vector<std::pair<bool, bool>> during;
    for (auto& page : host.pages)
        QObject::connect(page.get(), &TPliRichEdit::OnChange, &host.window, [&](TPliRichEdit*) {
            during.emplace_back(RedrawFree(), run.SearchRunning());
        });
    run.ReplaceAll();
    SetMainShown(false);
    // One entry per document, although the first one has two replacements.
    ASSERT_EQ(during.size(), 2u);
    for (auto [free, running] : during) {
        EXPECT_FALSE(free) << "the main window's redrawing is suspended";
        EXPECT_TRUE(running);
    }
    EXPECT_TRUE(RedrawFree());
    EXPECT_FALSE(run.SearchRunning());
    EXPECT_TRUE(host.window.updatesEnabled());
}

TEST_F(SearchRunTest, ReplaceAllShowsTheCountInTheDialog) {
    host.Add("q q q");
    QPointer<TFakeReplaceDialog> dialog;
    dlgReplace.SetDialogFactory([&](QWidget* owner) {
        dialog = new TFakeReplaceDialog(owner);
        return dialog.data();
    });
    // Connects the button to the run; the count in the hint then comes back through the dialog
    // component.
    dlgReplace.OnReplaceAll = [this](QObject*) { run.ReplaceAll(); };
    run.OpenReplace();
    ASSERT_TRUE(dialog);
    // Writing the fields directly plays the part of typing. The first token occurs nowhere, so the
    // hint must show 0 and no message box may appear.
    dialog->searchText = "z";
    dialog->replaceText = "y";
    dialog->PressReplaceAll();
    EXPECT_EQ(dialog->hint, "0 replacement(s) made!");
    dialog->searchText = "q";
    dialog->PressReplaceAll();
    EXPECT_EQ(dialog->hint, "3 replacement(s) made!");
    EXPECT_EQ(Current().Text(), "y y y");
    EXPECT_TRUE(boxes.Texts().isEmpty());
}

// --- Opening the dialogs -------------------------------------------------------------------

class OpenDialogTest : public SearchRunTest {
protected:
    void SetUp() override {
        dlgFind.SetDialogFactory([this](QWidget* owner) {
            findDialog = new TFakeFindDialog(owner);
            return findDialog.data();
        });
        dlgReplace.SetDialogFactory([this](QWidget* owner) {
            replaceDialog = new TFakeReplaceDialog(owner);
            return replaceDialog.data();
        });
    }
    // A QPointer turns null when the dialog is destroyed, so a test never reads a closed window
    // through it.
    QPointer<TFakeFindDialog> findDialog;
    QPointer<TFakeReplaceDialog> replaceDialog;
};

TEST_F(OpenDialogTest, ASelectionBecomesTheSearchToken) {
    struct Row {
        const char* label;
        QString text;
        int length;
        bool overwrite;
        QString token;
    };
    const QString long256(256, u'w');
    // A selection becomes the token with its tab and line break written as caret codes. Rows that
    // expect "old" must leave the token alone: nothing selected, a single character in overwrite
    // mode, or 256 characters, one more than the longest selection taken over.
    const Row rows[] = {
        {"two lines and a tab", "a\tb\r\nc", 6, false, "a^Tb^Pc"},
        {"one character", "x", 1, false, "x"},
        {"one character in overwrite mode", "x", 1, true, "old"},
        {"no selection", "x", 0, false, "old"},
        {"255 characters", QString(255, u'v'), 255, false, QString(255, u'v')},
        {"256 characters", long256, 256, false, "old"},
    };
    for (const Row& row : rows) {
        host.pages.clear();
        TPliRichEdit& page = host.Add(row.text);
        page.SetOverwriteMode(row.overwrite);
        page.SetSel(0, row.length);
        dlgFind.SetSearchToken("old");
        run.OpenFind();
        EXPECT_EQ(dlgFind.SearchToken(), row.token) << row.label;
        ASSERT_TRUE(findDialog) << row.label;
        EXPECT_EQ(findDialog->searchText, row.token) << row.label;
        // Closes the dialog so the next row opens a new one instead of meeting a window that is
        // still open.
        dlgFind.CloseDialog();
    }
}

TEST_F(OpenDialogTest, OpeningNotesWhereTheSearchBegins) {
    host.Add("zero");
    host.Add("some text");
    host.current = 1;
    // Opening notes the selection's start, 5, and not its end, 9. No search has run yet, so the
    // mode is still smNone.
    host.pages[1]->SetSel(5, 4);
    run.OpenFind();
    EXPECT_EQ(run.SearchMode(), smNone);
    EXPECT_EQ(run.SearchStartPage(), host.pages[1].get());
    EXPECT_EQ(run.SearchStartPos(), 5);
}

TEST_F(OpenDialogTest, AnOpenDialogSearchingForTheSelectionOnlyGetsTheFocus) {
    host.Add("Needle in hay");
    Current().SetSel(0, 6);
    run.OpenFind();
    ASSERT_TRUE(findDialog);
    // A marker text that would be lost if opening filled the box again. The token "NEEDLE" differs
    // from the selection only in case, so the dialog just gets the focus; selecting "hay"
    // afterwards does replace the marker.
    findDialog->searchText = "typed";
    Current().SetSel(0, 6);
    dlgFind.SetSearchToken("NEEDLE");
    run.OpenFind();
    EXPECT_EQ(findDialog->findNextFocus, 1);
    EXPECT_EQ(findDialog->searchText, "typed") << "nothing was put into the box";
    Current().SetSel(10, 3);
    run.OpenFind();
    EXPECT_EQ(findDialog->searchText, "hay");
}

TEST_F(OpenDialogTest, OpeningReplaceClosesFindAndEnablesReplace) {
    host.Add("word");
    run.OpenFind();
    ASSERT_TRUE(findDialog);
    // The selected word becomes the token, so the selection already matches it and Replace is
    // available without a search first.
    Current().SetSel(0, 4);
    run.OpenReplace();
    EXPECT_FALSE(dlgFind.IsOpen());
    ASSERT_TRUE(replaceDialog);
    EXPECT_TRUE(replaceDialog->replaceEnabled);
    EXPECT_EQ(replaceDialog->searchText, "word");
    run.OpenFind();
    EXPECT_FALSE(dlgReplace.IsOpen());
}

TEST_F(OpenDialogTest, StayOnTopOpensModally) {
    host.Add("text");
    host.stayOnTop = true;
    bool modal = false;
    dlgReplace.SetDialogFactory([&](QWidget* owner) {
        replaceDialog = new TFakeReplaceDialog(owner);
        // Samples the flag while the dialog runs, since RunModal has cleared it by the time
        // OpenReplace returns.
        replaceDialog->whileModal = [&] { modal = replaceDialog->modal; };
        return replaceDialog.data();
    });
    run.OpenReplace();
    EXPECT_TRUE(modal);
    EXPECT_FALSE(dlgReplace.IsOpen());
}

TEST_F(OpenDialogTest, ReplaceDialogFindNextEnablesReplaceAndReplaceMovesOn) {
    host.Add("cat cat");
    // These handlers link the dialog's buttons to the run. Find Next selects the first "cat";
    // Replace makes "dog cat" and selects the one at 4; the second Replace makes "dog dog" and
    // finds nothing more, so the button goes off.
    dlgReplace.OnFind = [this](QObject*, bool& found) { found = run.FindFromReplaceDialog(); };
    dlgReplace.OnReplaceCheck = [this](QObject*, bool& found) { found = run.ReplaceCheck(); };
    dlgReplace.OnReplace = [this](QObject*) { run.Replace(); };
    run.OpenReplace();
    ASSERT_TRUE(replaceDialog);
    replaceDialog->searchText = "cat";
    replaceDialog->replaceText = "dog";
    replaceDialog->options = frDown;
    EXPECT_TRUE(replaceDialog->PressFindNext());
    EXPECT_TRUE(replaceDialog->replaceEnabled);
    replaceDialog->PressReplace();
    EXPECT_EQ(Where(), TWhere(0, 4, 3)) << "the next occurrence is selected";
    EXPECT_TRUE(replaceDialog->replaceEnabled);
    replaceDialog->PressReplace();
    EXPECT_EQ(Current().Text(), "dog dog");
    EXPECT_FALSE(replaceDialog->replaceEnabled) << "nothing more: Replace disabled";
    EXPECT_TRUE(boxes.Texts().isEmpty()) << "no message while Replace searches";
}

} // namespace
