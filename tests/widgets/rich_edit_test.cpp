// Tests of the document editor control TPliRichEdit on the offscreen platform.
#include "editor/rich_edit.h"
#include "editor/rich_edit_probe.h"
#include "framework/errors.h"
#include "framework/progress_window.h"
#include "support/qt_printers.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPrinter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

using SB = QsciScintillaBase;

// The component itself, for checks of what Scintilla holds (tab stops, pixel positions, styles).
QsciScintilla& Component(TPliRichEdit& edit) {
    return TRichEditProbe::Component(edit);
}

class RichEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        edit = std::make_unique<TPliRichEdit>();
        edit->resize(500, 300);
        // Outside loading, edits are reported through OnEdited and can be undone, which most tests
        // here rely on.
        edit->SetLoading(false);
    }
    // Needed by tests that read pixel positions or screen lines. A failed wait ends only this
    // helper, not the test that called it.
    void Show() {
        edit->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(edit.get()));
    }
    // Sets the text as a load would and leaves the editor clean.
    void Load(const QString& text) {
        // The flag has to surround SetText: outside loading the new text would be an undo step and
        // mark the editor modified. Ending the load clears both the mark and the history.
        edit->SetLoading(true);
        edit->SetText(text);
        edit->SetLoading(false);
    }
    // EXPECT is used because ASSERT cannot return from a function that has a value. The file is
    // closed on return, so the bytes are written before a test loads the path.
    QString WriteFile(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // Scintilla's next tab stop after x on a text line (0: none).
    long NextStop(int line, int x) const {
        return Component(*edit).SendScintilla(SB::SCI_GETNEXTTABSTOP,
                                              static_cast<unsigned long>(line), long(x));
    }
    // X of a character on the screen, relative to the text's left edge.
    long XOf(int offset) const {
        // Offsets count UTF-16 units while Scintilla counts bytes of its own text, so the offset
        // is converted first. Subtracting the x of the line's start cancels the left margin and
        // any sideways scrolling.
        const long pos = long(edit->PositionOfOffset(offset));
        const long line = Component(*edit).SendScintilla(SB::SCI_LINEFROMPOSITION, pos);
        const long start = Component(*edit).SendScintilla(SB::SCI_POSITIONFROMLINE, line);
        return Component(*edit).SendScintilla(SB::SCI_POINTXFROMPOSITION, 0, pos) -
               Component(*edit).SendScintilla(SB::SCI_POINTXFROMPOSITION, 0, start);
    }
    // Types text outside Latin-1, one character (code point) per key.
    void Type(const QString& text) {
        // toUcs4 joins a surrogate pair into one code point, so an emoji arrives as one key event
        // whose text is two units long.
        for (char32_t c : text.toUcs4())
            QTest::sendKeyEvent(QTest::KeyAction::Click, edit.get(), Qt::Key_unknown,
                                QString::fromUcs4(&c, 1), Qt::NoModifier);
    }

    QTemporaryDir dir;
    std::unique_ptr<TPliRichEdit> edit;
};

// ---- Offsets -------------------------------------------------------------------------------

TEST_F(RichEditTest, OffsetsCountUtf16UnitsOfTheCrLfText) {
    // Characters of one to four UTF-8 bytes are mixed, so a byte count taken for an offset would
    // show at once. The text has 20 units: each emoji counts two, each CR LF two.
    const QString text = QStringLiteral("aé€😀b\r\nx\tÿ\r\n😀😀end");
    Load(text);
    EXPECT_EQ(edit->TextLength(), text.size());
    EXPECT_EQ(edit->Text(), text);
    for (int i = 0; i <= text.size(); ++i) {
        // An offset between the two halves of a pair is no caret position. One between CR and LF,
        // such as 7 here, is tested and must be kept as it is.
        if (i > 0 && text[i - 1].isHighSurrogate()) continue; // inside a pair
        edit->SetSel(i, 0);
        EXPECT_EQ(edit->SelStart(), i);
        EXPECT_EQ(edit->SelLength(), 0);
    }
    edit->SetSel(1, 4); // "é€😀"
    int start = -1, length = -1;
    edit->GetSel(start, length);
    EXPECT_EQ(start, 1);
    EXPECT_EQ(length, 4);
    EXPECT_EQ(edit->SelText(), QStringLiteral("é€😀"));
    EXPECT_EQ(edit->TextRange(5, 3), QStringLiteral("b\r\n"));
}

TEST_F(RichEditTest, CaretPositionIsLineAndColumnFromOne) {
    int line = 0, column = 0;
    edit->GetCaretPos(line, column);
    EXPECT_EQ(line, 1);
    EXPECT_EQ(column, 1);
    Load(QStringLiteral("é€😀\r\nsecond line\r\nthird"));
    edit->GetCaretPos(line, column);
    EXPECT_EQ(line, 1);
    EXPECT_EQ(column, 1);
    edit->SetCaretPos(2, 4);
    EXPECT_EQ(edit->SelStart(), 6 + 3);
    edit->GetCaretPos(line, column);
    EXPECT_EQ(line, 2);
    EXPECT_EQ(column, 4);
    // Columns count UTF-16 units as well: the emoji takes columns 3 and 4, so the caret after it
    // is in column 5.
    edit->SetSel(4, 0); // after "é€😀"
    edit->GetCaretPos(line, column);
    EXPECT_EQ(line, 1);
    EXPECT_EQ(column, 5);
    EXPECT_EQ(edit->CaretLine(), 1);
}

TEST_F(RichEditTest, OffsetsFollowEditsBeforeTheCaret) {
    Load(QStringLiteral("start\r\nend"));
    edit->SetSel(0, 0);
    edit->SetSelText(QStringLiteral("é€😀"));
    EXPECT_EQ(edit->SelStart(), 4);
    Type(QStringLiteral("ü😀"));
    EXPECT_EQ(edit->SelStart(), 7);
    EXPECT_EQ(edit->Text(), QStringLiteral("é€😀ü😀start\r\nend"));
    EXPECT_EQ(edit->TextLength(), edit->Text().size());
    // The text now begins é, €, then the first emoji at 2 and 3, ü at 4 and the second emoji at 5.
    // Three units from 2 take the first emoji and ü without splitting a pair.
    edit->SetSel(2, 3); // "😀ü"
    EXPECT_EQ(edit->SelText(), QStringLiteral("😀ü"));
    QTest::keyClick(edit.get(), Qt::Key_Backspace);
    EXPECT_EQ(edit->Text(), QStringLiteral("é€😀start\r\nend"));
    // After the deletion "start" begins at 4 and its break takes 9 and 10, so the second line
    // starts at 11. Offset 10, the LF, still belongs to the first line.
    EXPECT_EQ(edit->LineIndex(1), 11);
    EXPECT_EQ(edit->LineFromChar(11), 1);
    EXPECT_EQ(edit->LineFromChar(10), 0);
}

// ---- Overwrite mode ----------------------------------------------------------------------------

struct OverwriteCase {
    const char* name;
    QString text;
    // Start and length are UTF-16 offsets into the text before the key is pressed.
    int start;
    int length;
    QString expected;
};

class OverwriteTest : public RichEditTest, public ::testing::WithParamInterface<OverwriteCase> {};

TEST_P(OverwriteTest, TypedCharacterReplacesOnlyAnOrdinaryCharacter) {
    const OverwriteCase& c = GetParam();
    Load(c.text);
    edit->SetOverwriteMode(true);
    edit->SetSel(c.start, c.length);
    QTest::keyClick(edit.get(), 'x');
    EXPECT_EQ(edit->Text(), c.expected) << c.name;
    // The typed character is one unit and goes in at the start of what it replaces, so the caret
    // ends one further in every case.
    EXPECT_EQ(edit->SelStart(), c.start + 1) << c.name;
}

// At a line end, before a tab and at the end of the text the character is inserted. A selection is
// replaced alone: "axdef" keeps the d that follows it. A surrogate pair goes as a whole. The case
// names become test names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, OverwriteTest,
    ::testing::Values(OverwriteCase{"at_a_letter", "abc", 0, 0, "xbc"},
                      OverwriteCase{"at_a_line_end", "ab\r\ncd", 2, 0, "abx\r\ncd"},
                      OverwriteCase{"before_a_tab", "a\tb", 1, 0, "ax\tb"},
                      OverwriteCase{"at_the_end", "ab", 2, 0, "abx"},
                      OverwriteCase{"with_a_selection", "abcdef", 1, 2, "axdef"},
                      OverwriteCase{"over_a_surrogate_pair", QStringLiteral("a😀b"), 1, 0, "axb"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RichEditTest, InsertTogglesOnReleaseAndShiftInsertPastes) {
    QSignalSpy modes(edit.get(), &TPliRichEdit::OverwriteModeChanged);
    QTest::keyPress(edit.get(), Qt::Key_Insert);
    EXPECT_FALSE(edit->OverwriteMode()) << "toggles on release, not on press";
    EXPECT_TRUE(edit->InsertKeyDown());
    QTest::keyRelease(edit.get(), Qt::Key_Insert);
    EXPECT_TRUE(edit->OverwriteMode());
    QApplication::clipboard()->setText(QStringLiteral("pasted"));
    // A click sends a press and a release, so the release that ends a paste must not count as a
    // toggle either.
    QTest::keyClick(edit.get(), Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(edit->Text(), QStringLiteral("pasted"));
    EXPECT_TRUE(edit->OverwriteMode()) << "Shift+Insert never toggles";
    QTest::keyClick(edit.get(), Qt::Key_Insert);
    EXPECT_FALSE(edit->OverwriteMode());
    // One report for each real toggle, on and off; the paste in between added none.
    EXPECT_EQ(modes.count(), 2);
}

// ---- Escape, undo and notifications -----------------------------------------------------------

// A window that records the Escape presses that reach it.
class EscapeWindow : public QWidget {
public:
    int escapes = 0;

protected:
    // Qt passes a key the editor ignores on to its parent, which is how it gets here. The base
    // class is not called, so the key ends here.
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Escape) ++escapes;
    }
};

TEST_F(RichEditTest, EscapeUndoesOnlyAModifiedText) {
    EscapeWindow window;
    auto* layout = new QVBoxLayout(&window);
    auto* inner = new TPliRichEdit(&window);
    layout->addWidget(inner);
    inner->SetLoading(true);
    inner->SetText(QStringLiteral("original"));
    inner->SetLoading(false);
    inner->SetUndoWhenEsc(true);

    QTest::keyClick(inner, Qt::Key_Escape);
    EXPECT_EQ(window.escapes, 1) << "not modified: the key goes on to the window";
    EXPECT_EQ(inner->Text(), QStringLiteral("original"));

    // "original" has 8 characters, so this puts the caret at the end. The typing makes the text
    // modified, the condition for Escape to undo.
    inner->SetSel(8, 0);
    QTest::keyClicks(inner, "!!");
    ASSERT_TRUE(inner->Modified());
    QTest::keyClick(inner, Qt::Key_Escape);
    EXPECT_EQ(window.escapes, 1) << "modified: the key is consumed";
    EXPECT_EQ(inner->Text(), QStringLiteral("original"));

    inner->SetUndoWhenEsc(false);
    QTest::keyClick(inner, Qt::Key_Escape);
    EXPECT_EQ(window.escapes, 2);
}

TEST_F(RichEditTest, UndoThenUndoAgainRestores) {
    Load(QStringLiteral("one two"));
    edit->SetSel(7, 0);
    QTest::keyClicks(edit.get(), " three");
    EXPECT_TRUE(edit->CanUndo());
    edit->Undo();
    EXPECT_EQ(edit->Text(), QStringLiteral("one two")) << "typing is one undo step";
    EXPECT_TRUE(edit->CanUndo());
    // Undo works as a switch: called again with no edit between, it brings back what the last call
    // took away.
    edit->Undo();
    EXPECT_EQ(edit->Text(), QStringLiteral("one two three"));
    edit->Undo();
    EXPECT_EQ(edit->Text(), QStringLiteral("one two"));
    // A new edit drops what could be restored.
    edit->SetSel(0, 3);
    // This edit follows an undo, so " three" can no longer return: the two calls below alternate
    // between "one two" and "1 two".
    edit->SetSelText(QStringLiteral("1"));
    edit->Undo();
    EXPECT_EQ(edit->Text(), QStringLiteral("one two"));
    edit->Undo();
    EXPECT_EQ(edit->Text(), QStringLiteral("1 two"));
    EXPECT_TRUE(edit->Modified());
}

// A range replaced by offsets (UTF-16 units, a surrogate pair and CR LF before it) is one undo
// step that restores the text; the selection elsewhere is not used and the caret ends after it.
TEST_F(RichEditTest, ReplaceRangeIsOneUndoStepAtUtf16Offsets) {
    const QString original = QStringLiteral("a\U0001F600b\r\nc\u00e9d\r\nend");
    Load(original);
    edit->SetSel(0, 1);
    // a, the emoji's two units, b, CR and LF take offsets 0 to 5, so 6 with length 3 is "céd".
    // Four characters replace it, which puts the caret at 10.
    edit->ReplaceRange(6, 3, QStringLiteral("\u00fcXY\u00df"));
    EXPECT_EQ(edit->Text(), QStringLiteral("a\U0001F600b\r\n\u00fcXY\u00df\r\nend"));
    EXPECT_EQ(edit->SelLength(), 0);
    EXPECT_EQ(edit->SelStart(), 10);
    EXPECT_TRUE(edit->Modified());
    edit->Undo();
    EXPECT_EQ(edit->Text(), original);
    // Past the end: clamped to the text.
    edit->ReplaceRange(original.size() - 1, 50, QStringLiteral("!"));
    // The range began one before the end, so only the final d was there to replace, whatever
    // length was asked for.
    EXPECT_EQ(edit->Text(), original.chopped(1) + QLatin1Char('!'));
}

TEST_F(RichEditTest, SetSelTextWithoutUndoEmptiesTheHistory) {
    Load(QStringLiteral("abc"));
    edit->SetSel(3, 0);
    edit->SetSelText(QStringLiteral("d"));
    edit->SetSel(0, 1);
    // False leaves this edit out of the undo history and drops the earlier "d" step with it. The
    // modified mark stays, so Modified does not imply CanUndo.
    edit->SetSelText(QStringLiteral("A"), false);
    EXPECT_EQ(edit->Text(), QStringLiteral("Abcd"));
    EXPECT_FALSE(edit->CanUndo());
    EXPECT_TRUE(edit->Modified());
}

TEST_F(RichEditTest, ExactlyOneNotificationAfterUpdatingAndAfterUndo) {
    Load(QStringLiteral("text"));
    QSignalSpy changes(edit.get(), &TPliRichEdit::OnChange);
    QSignalSpy edits(edit.get(), &TPliRichEdit::OnEdited);
    // Until updating ends, changes are gathered instead of reported. Five replacements and five
    // typed keys must come out as a single OnChange and a single OnEdited.
    edit->SetUpdating(true);
    for (int i = 0; i < 5; ++i)
        edit->SetSelText(QStringLiteral("x"));
    QTest::keyClicks(edit.get(), "typed");
    // Gives a queued notification the chance to arrive, so that a count of zero means something.
    QCoreApplication::processEvents();
    EXPECT_EQ(changes.count(), 0);
    edit->SetUpdating(false);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(edits.count(), 1);

    changes.clear();
    edits.clear();
    edit->SetSel(0, 4);
    // Replacing a selection is a deletion and an insertion in Scintilla; the editor has to report
    // them as one change.
    edit->SetSelText(QStringLiteral("replaced"));
    EXPECT_EQ(changes.count(), 1);
    edit->Undo();
    QCoreApplication::processEvents();
    EXPECT_EQ(changes.count(), 2) << "one for the replacement, one for the whole undo";
    EXPECT_EQ(edits.count(), 2);
}

TEST_F(RichEditTest, LoadingSuppressesOnEditedButNotOnChange) {
    QSignalSpy changes(edit.get(), &TPliRichEdit::OnChange);
    QSignalSpy edits(edit.get(), &TPliRichEdit::OnEdited);
    edit->SetLoading(true);
    // A key typed during loading reaches the text and OnChange, but OnEdited, the signal for edits
    // by the user, stays silent.
    QTest::keyClick(edit.get(), 'a');
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(edits.count(), 0);
    edit->SetLoading(false);
    EXPECT_FALSE(edit->Modified()) << "ending the load clears the mark";
    EXPECT_FALSE(edit->CanUndo());
    QTest::keyClick(edit.get(), 'b');
    EXPECT_EQ(changes.count(), 2);
    EXPECT_EQ(edits.count(), 1);
    EXPECT_TRUE(edit->Modified());
}

TEST_F(RichEditTest, ChangeLockSilencesNotificationsButNotTheModifiedMark) {
    QSignalSpy changes(edit.get(), &TPliRichEdit::OnChange);
    edit->SetUpdating(true);
    edit->SetSelText(QStringLiteral("x"));
    EXPECT_TRUE(edit->ChangeLock());
    // The mark is set at once even though the report waits; code that asks Modified during an
    // update gets the true state.
    EXPECT_TRUE(edit->Modified());
    QCoreApplication::processEvents();
    EXPECT_EQ(changes.count(), 0);
    edit->SetUpdating(false);
    EXPECT_EQ(changes.count(), 1);
}

TEST_F(RichEditTest, SetTextIsOneUndoStepOutsideLoading) {
    Load(QStringLiteral("before"));
    edit->SetText(QStringLiteral("after\r\nsecond"));
    EXPECT_TRUE(edit->Modified());
    edit->Undo();
    EXPECT_EQ(edit->Text(), QStringLiteral("before"));
    // The second call restores the new text, so the whole replacement, line break included, is one
    // step in both directions.
    edit->Undo();
    EXPECT_EQ(edit->Text(), QStringLiteral("after\r\nsecond"));
}

TEST_F(RichEditTest, OnlyTheEditorsOwnKeysEdit) {
    Load(QStringLiteral("line one\r\nline two"));
    // "line one" has 8 characters and the break 2, so 11 units also take the l of the second line
    // and leave "ine two". With lines selected like this, Scintilla's own Tab would indent them.
    edit->SetSel(0, 11); // over the line break
    QTest::keyClick(edit.get(), Qt::Key_Tab);
    EXPECT_EQ(edit->Text(), QStringLiteral("\tine two")) << "Tab replaces, never indents";
    // Scintilla binds Ctrl+D to duplicating and Ctrl+L to cutting a line by default; the editor
    // must have removed both.
    QTest::keyClick(edit.get(), Qt::Key_D, Qt::ControlModifier);
    QTest::keyClick(edit.get(), Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(edit->Text(), QStringLiteral("\tine two")) << "no duplicate or delete-line keys";
    QTest::keyClick(edit.get(), Qt::Key_End);
    QTest::keyClick(edit.get(), Qt::Key_Return);
    EXPECT_EQ(edit->Text(), QStringLiteral("\tine two\r\n"));
}

TEST_F(RichEditTest, CursorMovesAreReportedWithoutPainting) {
    Load(QStringLiteral("abc\r\ndef")); // never shown: Scintilla reports nothing
    QSignalSpy moves(edit.get(), &TPliRichEdit::OnCursorMove);
    edit->SetSel(2, 0);
    EXPECT_EQ(moves.count(), 1);
    edit->SetSel(2, 0);
    EXPECT_EQ(moves.count(), 1) << "no move, no report";
    // Keeps the column: offset 2 on the first line becomes 5 + 2 on the second, after three
    // letters and the break.
    QTest::keyClick(edit.get(), Qt::Key_Down);
    EXPECT_EQ(moves.count(), 2);
    EXPECT_EQ(edit->SelStart(), 7);
    // Typing moves the caret too, so it counts as a move although no navigation key was used.
    QTest::keyClick(edit.get(), 'x');
    EXPECT_EQ(moves.count(), 3);
}

// ---- Paste and the limit -----------------------------------------------------------------------

TEST_F(RichEditTest, LargePasteRaisesTheLimitFirst) {
    Load(QStringLiteral("0123456789"));
    edit->SetTextLimit(70000);
    edit->SetSel(10, 0);
    const QString big(100000, QLatin1Char('p'));
    QApplication::clipboard()->setText(big);
    edit->PasteFromClipboard();
    EXPECT_EQ(edit->TextLength(), 100010);
    EXPECT_EQ(edit->Text().mid(10), big);
    // The new limit is the pasted length plus what was already there plus one increment. The old
    // limit of 70000 would not have held the paste.
    EXPECT_EQ(edit->TextLimit(), 100000 + 10 + TPliRichEdit::LimitIncrement);
}

TEST_F(RichEditTest, PasteTakesPlainTextWithCrLfBreaks) {
    // Only HTML is offered, so the paste depends on the plain text derived from it. The clipboard
    // takes ownership of the object.
    auto* data = new QMimeData;
    data->setHtml(QStringLiteral("<b>bold</b><p>next</p>"));
    QApplication::clipboard()->setMimeData(data);
    EXPECT_TRUE(edit->CanPaste());
    edit->PasteFromClipboard();
    EXPECT_EQ(edit->Text(), QStringLiteral("bold\r\nnext"));
    edit->SelectAll();
    // A lone LF and a lone CR each become CR LF in the editor. Copying gives single LF breaks
    // back, so text does not return with the breaks it held inside.
    QApplication::clipboard()->setText(QStringLiteral("a\nb\rc"));
    QTest::keyClick(edit.get(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit->Text(), QStringLiteral("a\r\nb\r\nc"));
    edit->SelectAll();
    edit->CopyToClipboard();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("a\nb\nc"));
}

TEST_F(RichEditTest, TypingGrowsTheLimitAheadOfTheText) {
    QTest::keyClick(edit.get(), 'a');
    // The first character raises the limit to the length plus one increment; further keys fit
    // below it and leave it alone.
    EXPECT_EQ(edit->TextLimit(), 1 + TPliRichEdit::LimitIncrement);
    const int limit = edit->TextLimit();
    QTest::keyClicks(edit.get(), "more typing");
    EXPECT_EQ(edit->TextLimit(), limit) << "ordinary typing never changes it";
}

// ---- Queries used to enable commands -----------------------------------------------------------

TEST_F(RichEditTest, CommandQueriesFollowSelectionAndReadOnly) {
    EXPECT_FALSE(edit->CanClear());
    Load(QStringLiteral("abc"));
    EXPECT_TRUE(edit->CanClear());
    EXPECT_FALSE(edit->CanCut());
    EXPECT_TRUE(edit->NotAllSelected());
    edit->SelectAll();
    EXPECT_TRUE(edit->CanCut());
    EXPECT_FALSE(edit->NotAllSelected());
    edit->SetReadOnly(true);
    // Text is put on the clipboard so that CanPaste can be false only because of the read-only
    // state.
    QApplication::clipboard()->setText(QStringLiteral("x"));
    EXPECT_FALSE(edit->CanCut());
    EXPECT_FALSE(edit->CanClear());
    EXPECT_FALSE(edit->CanPaste());
    QTest::keyClick(edit.get(), 'z');
    EXPECT_EQ(edit->Text(), QStringLiteral("abc")) << "read-only takes no typing";
    edit->SetSelText(QStringLiteral("program"));
    EXPECT_EQ(edit->Text(), QStringLiteral("program")) << "the program's own edits still work";
    // The program's edit of a read-only text leaves nothing for the user to undo.
    EXPECT_FALSE(edit->CanUndo());
}

TEST_F(RichEditTest, ClearAllMarksModifiedUnlessLoading) {
    Load(QStringLiteral("abc"));
    QSignalSpy changes(edit.get(), &TPliRichEdit::OnChange);
    edit->ClearAll();
    EXPECT_EQ(edit->TextLength(), 0);
    EXPECT_TRUE(edit->Modified());
    EXPECT_EQ(changes.count(), 1);
    edit->Undo();
    EXPECT_EQ(edit->Text(), QStringLiteral("abc"));

    edit->SetLoading(true);
    edit->ClearAll();
    EXPECT_FALSE(edit->Modified());
    EXPECT_FALSE(edit->CanUndo());
    // The three are the first ClearAll, its undo and the ClearAll during loading: loading keeps
    // the modified mark off but does not silence OnChange.
    EXPECT_EQ(changes.count(), 3);
}

// ---- Loading files -----------------------------------------------------------------------------

struct FileCase {
    const char* name;
    QByteArray bytes;
    QString text;
    TTextEncoding encoding;
    bool lfOnly;
};

class LoadFileTest : public RichEditTest, public ::testing::WithParamInterface<FileCase> {};

TEST_P(LoadFileTest, LoadsWithCrLfBreaksAndTheDetectedEncoding) {
    const FileCase& c = GetParam();
    const QString path = WriteFile(QStringLiteral("f.txt"), c.bytes);
    edit->SetLoading(true);
    // LoadFromFile gives 1 for a complete load. The tests below get 2 when reading fails part-way
    // and 3 when the user cancels.
    EXPECT_EQ(edit->LoadFromFile(path), 1);
    // Loading itself leaves the text marked modified; ending the load clears the mark and the
    // history. Callers therefore have to end it after a load.
    EXPECT_TRUE(edit->Modified());
    edit->SetLoading(false);
    EXPECT_EQ(edit->Text(), c.text) << c.name;
    EXPECT_EQ(edit->TextLength(), c.text.size()) << c.name;
    EXPECT_EQ(edit->LoadedEncoding(), c.encoding) << c.name;
    EXPECT_EQ(edit->LoadedLfOnly(), c.lfOnly) << c.name;
    EXPECT_FALSE(edit->Modified());
    EXPECT_FALSE(edit->CanUndo());
}

// The last field is true for a file whose breaks are LF and also for one without breaks, but false
// for lone CRs. The NUL case gives its lengths because a plain literal would end at the NUL. The
// byte E9 followed by t is not valid UTF-8, so that file is read as Windows-1252, where 80 is the
// euro sign.
INSTANTIATE_TEST_SUITE_P(
    Files, LoadFileTest,
    ::testing::Values(
        FileCase{"lone_lf", "one\ntwo\n", "one\r\ntwo\r\n", TTextEncoding::Utf8, true},
        FileCase{"lone_cr", "one\rtwo\r", "one\r\ntwo\r\n", TTextEncoding::Utf8, false},
        FileCase{"crlf", "one\r\ntwo", "one\r\ntwo", TTextEncoding::Utf8, false},
        FileCase{"nul_kept", QByteArray("a\0b\nc", 5), QString::fromUtf8("a\0b\r\nc", 6),
                 TTextEncoding::Utf8, true},
        FileCase{"utf8_bom", "\xEF\xBB\xBF\xC3\xA9t\xC3\xA9", QStringLiteral("été"),
                 TTextEncoding::Utf8Bom, true},
        FileCase{"windows_1252", "\xE9t\xE9 \x80\n", QStringLiteral("été €\r\n"),
                 TTextEncoding::Windows1252, true},
        FileCase{"empty", "", "", TTextEncoding::Utf8, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RichEditTest, CrLfSplitAtTheLoadChunkBoundaryIsOneBreak) {
    // The loader reads 4 MiB at a time: put the CR last in the first chunk.
    QByteArray bytes((4 << 20) - 1, 'a');
    // The a's fill the first chunk but for one byte, so CR ends it and LF opens the next.
    // Converting each chunk on its own would give two breaks and three lines.
    bytes += "\r\nnext";
    const QString path = WriteFile(QStringLiteral("big.txt"), bytes);
    edit->SetLoading(true);
    EXPECT_EQ(edit->LoadFromFile(path), 1);
    edit->SetLoading(false);
    EXPECT_EQ(edit->TextLength(), bytes.size());
    EXPECT_EQ(edit->LineCount(), 2);
    EXPECT_EQ(edit->LineText(1), QStringLiteral("next"));
    EXPECT_FALSE(ProgressOpen());
}

TEST_F(RichEditTest, NulCharactersSurviveEditing) {
    // The length is passed because a C string would stop at the NUL; the same holds for the
    // literals below.
    Load(QString::fromUtf8("a\0b", 3));
    edit->SetSel(3, 0);
    edit->SetSelText(QString::fromUtf8("\0c", 2));
    EXPECT_EQ(edit->Text(), QString::fromUtf8("a\0b\0c", 5));
    EXPECT_EQ(edit->TextLength(), 5);
}

TEST_F(RichEditTest, FileThatCannotBeOpenedRaises) {
    // A file that cannot be opened throws, unlike a failure part-way through, which is told by the
    // return value.
    EXPECT_THROW(edit->LoadFromFile(dir.filePath(QStringLiteral("missing.txt"))), EProgramError);
}

// A device that fails after some bytes, like a disk error part-way.
class FailingDevice : public QIODevice {
public:
    FailingDevice(QByteArray data, qint64 failAt) : data_(std::move(data)), failAt_(failAt) {
        open(QIODevice::ReadOnly);
    }
    // Reports the full length, beyond the point of failure, so the loader cannot foresee the early
    // end.
    qint64 size() const override { return data_.size(); }

protected:
    qint64 readData(char* out, qint64 max) override {
        if (pos() >= failAt_) return -1;
        // Shortens the read to end exactly at failAt_. The bytes before it are delivered and only
        // the next call gives the error.
        const qint64 n = std::min({max, failAt_ - pos(), data_.size() - pos()});
        std::memcpy(out, data_.constData() + pos(), size_t(n));
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray data_;
    qint64 failAt_;
};

TEST_F(RichEditTest, ReadFailurePartWayGivesTwoWithTheTextReadSoFar) {
    // The device holds 6 MiB and fails at 5 MiB: one full chunk of 4 MiB, then 1 MiB of the
    // second.
    FailingDevice device(QByteArray("x\n").repeated(3 << 20), 5 << 20); // fails in chunk two
    edit->SetLoading(true);
    EXPECT_EQ(edit->LoadFromDevice(device, QStringLiteral("device")), 2);
    edit->SetLoading(false);
    // Each pair "x" and LF becomes three characters, so 5 MiB give 2621440 pairs and 7864320
    // characters.
    EXPECT_EQ(edit->TextLength(), (5 << 20) / 2 * 3) << "5 MiB were read before the failure";
    EXPECT_FALSE(ProgressOpen());
}

TEST_F(RichEditTest, CancelInTheProgressWindowKeepsTheTextReadSoFar) {
    const QString path =
        WriteFile(QStringLiteral("large.txt"), QByteArray("line\n").repeated(4 << 20));
    bool sawWindow = false;
    // The progress window lets events run between chunks: press its Cancel then.
    QTimer timer;
    // An interval of zero fires whenever events are processed, so the timer polls until the
    // progress window exists.
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, &timer, [&] {
        if (TfrmProcessInfo* w = ProgressWindow()) {
            // The label is read before the click, since cancelling may end the window.
            sawWindow = w->pnlInfo->text() == QStringLiteral("Loading \"") + path + "\" ...";
            w->btnCancel->click();
            timer.stop();
        }
    });
    timer.start();
    edit->SetLoading(true);
    EXPECT_EQ(edit->LoadFromFile(path), 3); // cancelled: the text is incomplete
    edit->SetLoading(false);
    EXPECT_TRUE(sawWindow);
    // Whole chunks of 4 MiB were read, each LF became CR LF.
    const int length = edit->TextLength();
    bool wholeChunks = false;
    // The file is 20 MiB, five chunks, and a cancelled load may hold one to four. Every fifth byte
    // is an LF that gains a CR: one chunk gives 4194304 + 838860 = 5033164 characters.
    for (int chunks = 1; chunks < 5; ++chunks)
        wholeChunks = wholeChunks || length == chunks * (4 << 20) + chunks * (4 << 20) / 5;
    EXPECT_TRUE(wholeChunks) << length;
    EXPECT_FALSE(ProgressOpen());
}

// ---- Tab stops ---------------------------------------------------------------------------------

TEST_F(RichEditTest, TabSettingsReadBackAndTheirPointStops) {
    // The settings are sorted, a repeated value is kept once, and the word and the tiny value are
    // dropped, so what is read back can differ from what was set.
    edit->SetTabSettings(QStringLiteral("1;0.5;word;0.5;0.001"));
    EXPECT_EQ(edit->TabSettings(), QStringLiteral("0.5;1"));
    edit->SetTabSettings(QStringLiteral("0.5;1.25"));
    // Settings are in inches, 72 points each: 0.5 and 1.25 are 36 and 90 points. The list is
    // always filled up to 32 stops.
    const std::vector<int>& px = edit->TabStopPixels();
    ASSERT_EQ(px.size(), 32u);
    const double dpi = edit->logicalDpiX();
    // 36, 90, then every 36 points after 90.
    for (int i = 0; i < 32; ++i) {
        const int points = i == 0 ? 36 : 90 + (i - 1) * 36;
        // Each stop is rounded from its whole distance in points, not added to the last pixel
        // value, so rounding errors do not build up. At 96 dpi the first three are 48, 120 and
        // 168.
        EXPECT_EQ(px[size_t(i)], int(std::lround(points * dpi / 72.0))) << i;
    }
}

TEST_F(RichEditTest, EmptyTabSettingsKeepOrRestoreTheDefaultStops) {
    edit->SetTabSettings(QString());
    EXPECT_TRUE(edit->TabStopPixels().empty()) << "a new editor keeps the control's stops";
    // Once stops have been set, clearing them does not return to an empty list but writes out 32
    // stops half an inch apart.
    edit->SetTabSettings(QStringLiteral("1"));
    edit->SetTabSettings(QString());
    const std::vector<int>& px = edit->TabStopPixels();
    ASSERT_EQ(px.size(), 32u);
    const double dpi = edit->logicalDpiX();
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(px[size_t(i)], int(std::lround(36 * (i + 1) * dpi / 72.0))) << i;
}

TEST_F(RichEditTest, UnevenStopsApplyToEveryLineAndToNewLines) {
    Show();
    Load(QStringLiteral("a\tb\tc\r\nno tab here\r\n\tlast"));
    // Selects "b" so that the checks below can tell whether setting the stops moved or dropped the
    // selection.
    edit->SetSel(2, 1);
    edit->SetTabSettings(QStringLiteral("0.5;1.25"));
    const std::vector<int> px = edit->TabStopPixels();
    EXPECT_FALSE(edit->Modified()) << "tab stops never mark the text modified";
    EXPECT_EQ(edit->SelStart(), 2);
    EXPECT_EQ(edit->SelLength(), 1);
    // The stops are compared on the two lines that hold tabs; the middle line has none.
    for (int line : {0, 2}) {
        EXPECT_EQ(NextStop(line, 0), px[0]) << line;
        EXPECT_EQ(NextStop(line, px[0]), px[1]) << line;
        EXPECT_EQ(NextStop(line, px[1]), px[2]) << line;
    }
    // Where the text lands: "b" at the first stop, "c" at the second.
    EXPECT_EQ(XOf(2), px[0]);
    EXPECT_EQ(XOf(4), px[1]);

    // New lines, made by the program and by typing, get the same stops.
    edit->SetSel(edit->TextLength(), 0);
    edit->SetSelText(QStringLiteral("\r\nx\ty\r\n\tz\tw"));
    // The caret's new line was laid out before it got its stops: w still lands on the second.
    EXPECT_EQ(XOf(edit->LineIndex(4) + 3), px[1]);
    QTest::keyClick(edit.get(), Qt::Key_Return);
    QTest::keyClick(edit.get(), Qt::Key_Tab);
    QTest::keyClicks(edit.get(), "q");
    edit->SetSel(0, 0); // a new first line
    QTest::keyClicks(edit.get(), "\t1\t2");
    QTest::keyClick(edit.get(), Qt::Key_Return);
    const int lines = edit->LineCount();
    ASSERT_EQ(lines, 7);
    for (int line : {0, 1, 4, 5, 6}) {
        EXPECT_EQ(NextStop(line, 0), px[0]) << "line " << line;
        EXPECT_EQ(NextStop(line, px[0]), px[1]) << "line " << line;
    }
    EXPECT_EQ(XOf(edit->LineIndex(4) + 2), px[0]) << "y on the first stop";
    EXPECT_EQ(XOf(edit->LineIndex(0) + 3), px[1]) << "2 on the second stop";
}

TEST_F(RichEditTest, TabsOfLongAndGrowingLinesLandOnTheirStops) {
    Show();
    QString wide = QStringLiteral("W\tWWWWWWWW\tMMMMMMMMMMMMMM\tx\t\t\tlong text é€😀 ");
    // A control character, which Scintilla draws as a small box of its own width, so the width of
    // the text cannot be taken from the font alone.
    wide += QChar(1);
    wide += QStringLiteral("\tWMWMWMWMWM\tend\t");
    Load(wide + QStringLiteral("\r\nx\ty"));
    edit->SetTabSettings(QStringLiteral("0.5;1.25"));
    const std::vector<int> px = edit->TabStopPixels();
    auto check = [&](int line, const char* what) {
        const QString text = edit->LineText(line);
        const int start = edit->LineIndex(line);
        for (int k = 0; k < text.size(); ++k) {
            if (text[k] != u'\t') continue;
            // The x of the tab is where the text before it ends, and the character after it has to
            // stand on the next stop. A stop no more than 2 pixels away is passed over, so the
            // search starts beyond that.
            const long x = XOf(start + k);
            long expected = 0;
            for (int stop : px)
                if (stop > x + 2) {
                    expected = stop;
                    break;
                }
            // Running out of stops is a failure of the test's text and not of the editor. ASSERT
            // leaves only this lambda.
            ASSERT_GT(expected, 0) << what << ": past the last stop";
            EXPECT_EQ(XOf(start + k + 1), expected) << what << " tab at " << k;
        }
    };
    check(0, "long line");
    // Typing pushes the tab far to the right: the line needs more of the stops.
    edit->SetSel(edit->LineIndex(1), 0);
    QTest::keyClicks(edit.get(), "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW");
    check(1, "grown line");
    // The text after the tab now lies beyond the eleventh stop, so the line must have been given
    // more stops while it grew.
    EXPECT_GT(XOf(edit->LineIndex(1) + 56), px[10]);
}

TEST_F(RichEditTest, TabStopsSurviveReloadingAndUndo) {
    edit->SetTabSettings(QStringLiteral("0.3;1"));
    const std::vector<int> px = edit->TabStopPixels();
    const QString path = WriteFile(QStringLiteral("tabs.txt"), "x\ty\n\tz\n");
    edit->SetLoading(true);
    edit->LoadFromFile(path);
    edit->SetLoading(false);
    EXPECT_EQ(NextStop(0, 0), px[0]);
    EXPECT_EQ(NextStop(1, 0), px[0]);
    edit->SelectAll();
    edit->SetSelText(QString());
    // Scintilla keeps tab stops for each line and loses them when the line is deleted, so the
    // editor has to set them again on lines that undo brings back.
    edit->Undo(); // the tabbed lines come back
    EXPECT_EQ(NextStop(0, 0), px[0]);
    EXPECT_EQ(NextStop(1, px[0]), px[1]);
}

// ---- Search ------------------------------------------------------------------------------------

TEST_F(RichEditTest, FindNextSearchesForwardInItsRange) {
    Load(QStringLiteral("é😀 Word word sword WORD\r\nword"));
    // Whole text from the start.
    EXPECT_TRUE(edit->FindNext(QStringLiteral("word"), -1, {}));
    EXPECT_EQ(edit->SelStart(), 4);
    EXPECT_EQ(edit->SelLength(), 4);
    // On from the selection.
    EXPECT_TRUE(edit->FindNext(QStringLiteral("word"), 0, {true, false}));
    EXPECT_EQ(edit->SelStart(), 9);
    EXPECT_TRUE(edit->FindNext(QStringLiteral("word"), 0, {true, true}));
    EXPECT_EQ(edit->SelStart(), 26) << "sword is no whole word, WORD not the case";
    // Nothing follows the last match, and the search does not start again at the top.
    EXPECT_FALSE(edit->FindNext(QStringLiteral("word"), 0, {}));
    // A limited span after the caret.
    edit->SetSel(0, 0);
    // "Word" takes offsets 4 to 7, so a span of 7 cuts off its last letter. A match must lie
    // wholly inside, which 8 allows.
    EXPECT_FALSE(edit->FindNext(QStringLiteral("Word"), 7, {}));
    EXPECT_TRUE(edit->FindNext(QStringLiteral("Word"), 8, {}));
    EXPECT_EQ(edit->SelText(), QStringLiteral("Word"));
    EXPECT_FALSE(edit->FindNext(QString(), -1, {}));
}

// ---- Word wrap ---------------------------------------------------------------------------------

TEST_F(RichEditTest, LinesAreDisplayLinesUnderWordWrap) {
    Show();
    QString text;
    for (int i = 0; i < 40; ++i)
        text += QStringLiteral("word%1 é ").arg(i);
    text += QStringLiteral("\r\nshort\r\n") + text;
    Load(text);
    EXPECT_EQ(edit->LineCount(), 3);
    edit->SetSel(5, 0);
    const bool modified = edit->Modified();
    QSignalSpy moves(edit.get(), &TPliRichEdit::OnCursorMove);
    edit->ChangeWordWrap(true);
    // Wrapping keeps the caret's offset but can change its line and column, so one move is
    // reported.
    EXPECT_EQ(moves.count(), 1);
    EXPECT_EQ(edit->Modified(), modified);
    EXPECT_EQ(edit->SelStart(), 5);
    QCoreApplication::processEvents();
    const int lines = edit->LineCount();
    EXPECT_GT(lines, 6);
    // Each display line starts where the caret's Home key takes it.
    int previous = -1;
    // LineIndex and LineFromChar must be each other's inverse: starts rise strictly, each start
    // maps to its own line, and the character before it to the line above.
    for (int line = 0; line < lines; ++line) {
        const int start = edit->LineIndex(line);
        EXPECT_GT(start, previous) << line;
        EXPECT_EQ(edit->LineFromChar(start), line) << line;
        if (start > 0) {
            EXPECT_EQ(edit->LineFromChar(start - 1), line - 1) << line;
        }
        edit->SetSel(start + 2, 0);
        // Checks the computed start against Scintilla's own layout, in which Home goes to the
        // start of the display line.
        QTest::keyClick(edit.get(), Qt::Key_Home);
        EXPECT_EQ(edit->SelStart(), start) << line;
        int l = 0, c = 0;
        edit->SetSel(start + 2, 0);
        edit->GetCaretPos(l, c);
        EXPECT_EQ(l, line + 1);
        // The caret is two past the start and columns count from one. Under word wrap, line and
        // column are those of the screen.
        EXPECT_EQ(c, 3);
        previous = start;
    }
    EXPECT_EQ(edit->LineText(lines - 1) + QStringLiteral(""),
              edit->TextRange(edit->LineIndex(lines - 1), edit->TextLength()));
    edit->ChangeWordWrap(false);
    EXPECT_EQ(edit->LineCount(), 3);
}

TEST_F(RichEditTest, DisplayLinesOfAHiddenEditor) {
    edit->resize(300, 200); // never shown, as a page on a hidden tab
    QString text;
    for (int i = 0; i < 30; ++i)
        text += QStringLiteral("word%1 ").arg(i);
    Load(text);
    edit->ChangeWordWrap(true);
    const int lines = edit->LineCount();
    EXPECT_GT(lines, 2);
    for (int line = 1; line < lines; ++line) {
        const int start = edit->LineIndex(line);
        EXPECT_GT(start, edit->LineIndex(line - 1)) << line;
        EXPECT_EQ(edit->LineFromChar(start), line) << line;
    }
    // The same lines as an editor of that size on the screen.
    TPliRichEdit shown;
    shown.resize(300, 200);
    shown.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown));
    shown.SetText(text);
    shown.ChangeWordWrap(true);
    QCoreApplication::processEvents();
    EXPECT_EQ(shown.LineCount(), lines);
    EXPECT_EQ(shown.LineIndex(lines - 1), edit->LineIndex(lines - 1));
}

// ---- The widget ------------------------------------------------------------------------------

TEST_F(RichEditTest, FocusGoesToTheComponentAndLeadsBackToTheEditor) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* label = new QLabel(QStringLiteral("label"), &window);
    auto* inner = new TPliRichEdit(&window);
    layout->addWidget(label);
    layout->addWidget(inner);
    inner->SetLoading(false);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Qt gives keyboard focus only to widgets in the active window, so the window is made active
    // before the focus is checked.
    QApplication::setActiveWindow(&window);
    inner->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(inner->hasFocus());
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    // The focus widget is the component inside, while inner reports the focus as its own. OfWidget
    // leads from an inner widget back to its editor and gives null for widgets outside one.
    EXPECT_EQ(TPliRichEdit::OfWidget(focused), inner);
    EXPECT_EQ(TPliRichEdit::OfWidget(inner), inner);
    EXPECT_EQ(TPliRichEdit::OfWidget(inner->viewport()), inner);
    EXPECT_EQ(TPliRichEdit::OfWidget(label), nullptr);
    EXPECT_EQ(TPliRichEdit::OfWidget(&window), nullptr);
    EXPECT_EQ(TPliRichEdit::OfWidget(nullptr), nullptr);
    // The component fills the editor.
    EXPECT_EQ(focused->geometry(), inner->rect());
    // Typing into the focus widget, as the keyboard does, edits the editor's text.
    QTest::keyClicks(focused, "typed");
    EXPECT_EQ(inner->Text(), QStringLiteral("typed"));
    EXPECT_TRUE(inner->Modified());
}

// ---- Appearance --------------------------------------------------------------------------------

TEST_F(RichEditTest, DisabledEditorShowsGreyTextUntilEnabled) {
    TPliRichEdit disabled;
    disabled.setEnabled(false);
    const QColor normal = disabled.FontColor();
    disabled.SetText(QStringLiteral("greyed text"));
    // Ends loading as well. The editor was disabled before it got its text, so the grey must
    // already be in place at this point.
    disabled.Initialize();
    EXPECT_FALSE(disabled.Loading());
    EXPECT_EQ(disabled.SavedFontColor(), normal);
    EXPECT_NE(disabled.FontColor(), normal);
    // Style 0 is what the text is drawn with. Its colour must equal the default style's, or the
    // grey would be set without showing.
    EXPECT_EQ(Component(disabled).SendScintilla(SB::SCI_STYLEGETFORE, 0),
              Component(disabled).SendScintilla(SB::SCI_STYLEGETFORE, SB::STYLE_DEFAULT));
    disabled.setEnabled(true);
    EXPECT_EQ(disabled.FontColor(), normal);
    // An invalid saved colour means that nothing is waiting to be restored.
    EXPECT_FALSE(disabled.SavedFontColor().isValid());
    EXPECT_FALSE(disabled.Modified()) << "Initialize starts clean";
}

TEST_F(RichEditTest, TextStartsFourPixelsFromTheLeft) {
    Show();
    Load(QStringLiteral("abc"));
    // The L suffix selects the overload that takes a long; a plain 0 could also be a null pointer
    // and make the call ambiguous.
    EXPECT_EQ(Component(*edit).SendScintilla(SB::SCI_POINTXFROMPOSITION, 0, 0L),
              TPliRichEdit::LeftMargin);
}

TEST_F(RichEditTest, PrintsTheWholeTextToPdf) {
    QString text;
    for (int i = 0; i < 200; ++i)
        text += QStringLiteral("Line %1\tafter a tab\r\n").arg(i);
    Load(text);
    QPrinter printer;
    // Writing a PDF needs no installed printer, so the test runs on any machine.
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    printer.setOutputFileName(pdf);
    ASSERT_TRUE(edit->PrintDocument(QStringLiteral("job title"), &printer));
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    // The line end after the name keeps "/Type /Pages", the page tree, out of the count; both
    // kinds of line end are added up.
    EXPECT_GE(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r"), 3)
        << "200 lines need several pages";
    // The job name is the document's title (UTF-16 big-endian in the PDF).
    QByteArray title;
    // Builds the title's bytes by hand: a zero high byte and then the character. That is enough
    // for Latin-1 letters only, which the job title keeps to.
    for (QChar c : QStringLiteral("job title"))
        title += '\0', title += char(c.unicode());
    EXPECT_TRUE(bytes.contains(title));
}

} // namespace
