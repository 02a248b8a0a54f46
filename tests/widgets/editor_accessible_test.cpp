// What a screen reader reads of a document through Qt's accessibility interfaces: the caret's
// line of a large document, words, characters outside the basic plane, the selection and edits.
// (The events sent as the user types need a running accessibility bus: tests/e2e.)
#include "app/file_page.h"
#include "app/main_window.h"
#include "support/seams.h"

#include <QAccessible>
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Line n of the test document: plain and non-ASCII text, a surrogate pair, several words.
QString LineOf(int n) {
    return QStringLiteral("line %1 gr\u00FC\u00DFe \U0001F600 word%1 end.").arg(n);
}

// Gives a document of about 11 million UTF-16 units.
constexpr int kLines = 300000;

QString Document() {
    QStringList lines;
    lines.reserve(kLines);
    for (int i = 1; i <= kLines; ++i)
        lines << LineOf(i);
    // join() puts breaks between the lines only, so the last line ends without one and no empty
    // line follows it.
    return lines.join(QStringLiteral("\r\n"));
}

// The accessible object with a text interface at or below an object's (the document page's).
QAccessibleInterface* TextOf(QAccessibleInterface* iface) {
    // The search goes depth first and returns the first match. A null interface, from the caller
    // or from a child, counts as not found. Qt keeps ownership of the interfaces, so callers must
    // not delete the result.
    if (!iface) return nullptr;
    if (iface->textInterface()) return iface;
    for (int i = 0; i < iface->childCount(); ++i)
        if (QAccessibleInterface* found = TextOf(iface->child(i))) return found;
    return nullptr;
}

// Each test gets an active window with the keyboard focus on its page, since keys and caret are
// part of what is checked. The window is owned here; `page_` only points to the page inside it and
// is valid as long as `w_` is.
class EditorAccessibleTest : public ::testing::Test {
protected:
    void SetUp() override {
        w_ = std::make_unique<TQRM_FrmNotepad>(TStartupOptions{});
        w_->show();
        QApplication::processEvents();
        w_->activateWindow();
        // A fatal failure here keeps the test body from running, so `page_` is not used while
        // still null.
        ASSERT_TRUE(QTest::qWaitForWindowActive(w_.get()));
        page_ = w_->CurrentPage();
        page_->setFocus();
    }
    void LoadLargeDocument() {
        page_->SetLoading(true);
        page_->SetText(Document());
        page_->SetLoading(false);
        QApplication::processEvents();
    }

    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(page_, key, modifiers);
        // Lets work queued by the key finish before the next key or a reading of the caret.
        QApplication::processEvents();
    }

    std::unique_ptr<TQRM_FrmNotepad> w_;
    TFilePage* page_ = nullptr;
};

} // namespace

TEST_F(EditorAccessibleTest, AScreenReaderReadsTheCaretsLineOfALargeDocument) {
    LoadLargeDocument();
    // Near the end, by keys: three lines up from the last, then into the line's second word.
    Key(Qt::Key_End, Qt::ControlModifier);
    for (int i = 0; i < 3; ++i)
        Key(Qt::Key_Up);
    Key(Qt::Key_Home);
    Key(Qt::Key_Right, Qt::ControlModifier);
    const int line = kLines - 3; // counted from 1
    // LineIndex() counts lines from 0 while `line` counts from 1. So LineIndex(line - 1) is where
    // this line starts, and LineIndex(line) further down is where the next one starts.
    const int lineStart = page_->LineIndex(line - 1);
    ASSERT_EQ(page_->CaretLine(), line);

    // The text interface may belong to a descendant of the page's accessible object, hence the
    // search.
    QAccessibleInterface* text = TextOf(QAccessible::queryAccessibleInterface(page_));
    ASSERT_NE(text, nullptr) << "the page offers a text interface";
    EXPECT_EQ(text->role(), QAccessible::EditableText);
    EXPECT_TRUE(text->state().editable);
    EXPECT_TRUE(text->state().multiLine);
    QAccessibleTextInterface* t = text->textInterface();
    ASSERT_NE(text->editableTextInterface(), nullptr);

    // Both counts take a line break as two characters, so offsets of the interface and of the page
    // can be compared directly.
    EXPECT_EQ(t->characterCount(), page_->TextLength());
    const int caret = t->cursorPosition();
    EXPECT_EQ(caret, page_->SelStart());
    EXPECT_EQ(caret, lineStart + 5) << "after \"line \"";

    int start = -1, end = -1;
    // The line's range includes its break, and `end` is exclusive, so it equals the start of the
    // next line.
    EXPECT_EQ(t->textAtOffset(caret, QAccessible::LineBoundary, &start, &end),
              LineOf(line) + "\r\n");
    EXPECT_EQ(start, lineStart);
    EXPECT_EQ(end, page_->LineIndex(line));
    EXPECT_EQ(t->textAtOffset(-2, QAccessible::LineBoundary, &start, &end), LineOf(line) + "\r\n")
        << "-2 means the caret";
    // "Before" means the whole previous line, not the part of this line left of the caret.
    EXPECT_EQ(t->textBeforeOffset(caret, QAccessible::LineBoundary, &start, &end),
              LineOf(line - 1) + "\r\n");
    EXPECT_EQ(t->textAfterOffset(caret, QAccessible::LineBoundary, &start, &end),
              LineOf(line + 1) + "\r\n");
    // An offset equal to the character count lies past the last character but must still give the
    // last line.
    EXPECT_EQ(t->textAtOffset(t->characterCount(), QAccessible::LineBoundary, &start, &end),
              LineOf(kLines))
        << "the last line has no line break";
    EXPECT_EQ(end, t->characterCount());
    EXPECT_EQ(t->textAtOffset(lineStart, QAccessible::ParagraphBoundary, &start, &end),
              LineOf(line) + "\r\n");

    // Words: the number under the caret, the next word, non-ASCII letters.
    const QString number = QString::number(line);
    // Two characters into the number, at the third digit of 299997, the whole word must still be
    // found, starting at the caret.
    EXPECT_EQ(t->textAtOffset(caret + 2, QAccessible::WordBoundary, &start, &end), number);
    EXPECT_EQ(start, caret);
    EXPECT_EQ(end, caret + number.size());
    const int gruesse = lineStart + int(LineOf(line).indexOf(QStringLiteral("gr")));
    EXPECT_EQ(t->textAtOffset(gruesse + 2, QAccessible::WordBoundary, &start, &end),
              QStringLiteral("gr\u00FC\u00DFe"));
    // The space between two words is a segment of its own, so the neighbours of "grüße" are
    // spaces, not words.
    EXPECT_EQ(t->textAfterOffset(gruesse, QAccessible::WordBoundary, &start, &end), " ");
    EXPECT_EQ(t->textBeforeOffset(gruesse, QAccessible::WordBoundary, &start, &end), " ");

    // Offsets count UTF-16 units: the emoji is one character of two units.
    const int emoji = lineStart + int(LineOf(line).indexOf(QStringLiteral("\U0001F600")));
    EXPECT_EQ(t->textAtOffset(emoji, QAccessible::CharBoundary, &start, &end),
              QStringLiteral("\U0001F600"));
    EXPECT_EQ(end - start, 2);
    // The emoji takes offsets 0 and 1 and a space takes 2, so "word" covers 3 up to 7. Offset 5
    // below is inside it, and letters and digits together make one word.
    EXPECT_EQ(t->text(emoji + 3, emoji + 7), QStringLiteral("word"));
    EXPECT_EQ(t->textAtOffset(emoji + 5, QAccessible::WordBoundary, &start, &end),
              QStringLiteral("word") + number);
    // trimmed() allows for a line break at the end of the sentence's range.
    EXPECT_EQ(t->textAtOffset(caret, QAccessible::SentenceBoundary, &start, &end).trimmed(),
              LineOf(line));

    // Where the caret's character is drawn, and back.
    const QRect r = t->characterRect(caret);
    EXPECT_TRUE(r.isValid());
    // Both calls use screen coordinates, so the point needs no mapping. The centre of the
    // rectangle avoids a tie with the neighbouring character.
    EXPECT_EQ(t->offsetAtPoint(r.center()), caret);
}

TEST_F(EditorAccessibleTest, SelectionAndEditsThroughTheInterface) {
    page_->SetSelText(QStringLiteral("one two\r\nthree"));
    QAccessibleTextInterface* t =
        TextOf(QAccessible::queryAccessibleInterface(page_))->textInterface();
    QAccessibleEditableTextInterface* edit =
        TextOf(QAccessible::queryAccessibleInterface(page_))->editableTextInterface();

    // Offsets in "one two\r\nthree": "two" is 4 up to 7, the break takes 7 and 8, and "three"
    // starts at 9.
    t->setSelection(0, 4, 7);
    EXPECT_EQ(page_->SelText(), "two");
    EXPECT_EQ(t->selectionCount(), 1);
    int start = -1, end = -1;
    t->selection(0, &start, &end);
    EXPECT_EQ(start, 4);
    EXPECT_EQ(end, 7);
    // Only the selection goes; the selected text stays, as the later comparisons show.
    t->removeSelection(0);
    EXPECT_EQ(t->selectionCount(), 0);
    t->setCursorPosition(9);
    EXPECT_EQ(page_->SelStart(), 9);

    edit->insertText(9, QStringLiteral("2\n"));
    EXPECT_EQ(page_->Text(), "one two\r\n2\r\nthree") << "line breaks as the editor keeps them";
    // The new text is as long as the old, so " two" is still at 3 up to 7 for the deletion that
    // follows.
    edit->replaceText(0, 3, QStringLiteral("ONE"));
    edit->deleteText(3, 7);
    EXPECT_EQ(page_->Text(), "ONE\r\n2\r\nthree");
    // One undo takes back the deletion alone; the replacement by "ONE" stays.
    page_->Undo();
    EXPECT_EQ(page_->Text(), "ONE two\r\n2\r\nthree") << "an edit of the interface can be undone";

    page_->SetReadOnly(true);
    EXPECT_TRUE(TextOf(QAccessible::queryAccessibleInterface(page_))->state().readOnly);
    // `edit` was fetched before the page became read-only, so the refusal must depend on the
    // page's present state.
    edit->deleteText(0, 3);
    EXPECT_EQ(page_->Text(), "ONE two\r\n2\r\nthree") << "a read-only document refuses";
}

TEST_F(EditorAccessibleTest, WordsInTheMiddleOfAVeryLongLine) {
    QStringList words;
    for (int i = 0; i < 100000; ++i)
        words << QStringLiteral("w%1").arg(i);
    // 100000 words on one line, nearly 689000 characters, so finding a word must work far from
    // either end of the line.
    const QString line = words.join(QLatin1Char(' '));
    page_->SetSelText(QStringLiteral("first\r\n") + line);
    QAccessibleTextInterface* t =
        TextOf(QAccessible::queryAccessibleInterface(page_))->textInterface();
    // "first" and its two-character break.
    const int lineStart = 7;
    // The spaces in the search match the whole word only. The index found is that of the leading
    // space, so adding 3 gives the second digit of w54321.
    const int at = lineStart + int(line.indexOf(QStringLiteral(" w54321 "))) + 3;
    int start = -1, end = -1;
    EXPECT_EQ(t->textAtOffset(at, QAccessible::WordBoundary, &start, &end), "w54321");
    EXPECT_EQ(t->textAfterOffset(at, QAccessible::WordBoundary, &start, &end), " ");
    // `end` still holds the end of the space from the call before, which is where the next word
    // starts.
    EXPECT_EQ(t->textAtOffset(end, QAccessible::WordBoundary, &start, &end), "w54322");
    EXPECT_EQ(t->textAtOffset(at, QAccessible::LineBoundary, &start, &end), line);
    EXPECT_EQ(start, lineStart);
    EXPECT_EQ(t->textBeforeOffset(at, QAccessible::LineBoundary, &start, &end), "first\r\n");
    EXPECT_EQ(t->textAfterOffset(at, QAccessible::LineBoundary, &start, &end), "")
        << "nothing after the last line";
    // The empty result is placed at the end of the text.
    EXPECT_EQ(start, t->characterCount());
}
