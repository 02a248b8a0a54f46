// The text statistics window: counts of a document or widened selection, the captions, the
// collapsed and expanded states, the word list with its progress windows and Cancel.
#include "editor/rich_edit.h"
#include "dialogs/text_statistics_window.h"
#include "framework/progress_window.h"
#include "support/qt_printers.h"
#include "support/seams.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// An editor holding the text (line breaks as CR LF) with a selection.
std::unique_ptr<TPliRichEdit> Editor(const QString& text, int start = 0, int length = 0) {
    // The text goes in between the two SetLoading calls and the selection is set last, so its
    // offsets refer to text that is already in place. The second number is a length, not an end
    // position.
    auto editor = std::make_unique<TPliRichEdit>();
    editor->SetLoading(true);
    editor->SetText(text);
    editor->SetLoading(false);
    editor->SetSel(start, length);
    return editor;
}

// What the window displays, kept as strings so that the tests compare the text a user reads.
struct TShownCounts {
    QString caption, characters, words, others;
};

// The values fill TShownCounts by position. All four are QString, so a changed order would still
// compile and swap the counts silently.
TShownCounts Shown(const TfrmTextStatistics& w) {
    return {w.windowTitle(), w.edtCharacters->Text(), w.edtWords->Text(), w.edtOtherWords->Text()};
}

// Records the message of every progress window shown; with cancelAtShow, presses its Cancel
// as soon as it is up (as a user would during the run).
class ProgressWatcher : public QObject {
public:
    // A filter on the application sees the events of its widgets, so the watcher catches progress
    // windows that are created inside the call under test. It has to exist before that call.
    explicit ProgressWatcher(bool cancelAtShow = false) : cancel_(cancelAtShow) {
        qApp->installEventFilter(this);
    }
    ~ProgressWatcher() override { qApp->removeEventFilter(this); }
    QStringList messages;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            if (auto* w = qobject_cast<TfrmProcessInfo*>(watched)) {
                // The message is read at the moment of the Show event, so only a text set before
                // showing is recorded.
                messages << w->pnlInfo->text();
                if (cancel_) {
                    // The click waits for the next pass of the event loop instead of running
                    // inside the Show event. The timer's context object and the QPointer both keep
                    // it from touching a window that is gone by then.
                    QPointer<TfrmProcessInfo> alive(w);
                    QTimer::singleShot(0, w, [alive] {
                        if (alive) alive->btnCancel->click();
                    });
                }
            }
        }
        // False passes the event on; true would keep the Show event from the window.
        return false;
    }

private:
    bool cancel_;
};

// A text of distinct words "w0000 w0001 ..." (six characters each with the blank).
QString DistinctWords(int count) {
    // Padding to four digits keeps each item at six characters for counts up to 10000 and makes
    // alphabetical order equal numeric order. 250 words give 1500 characters, the last blank
    // included.
    QString text;
    for (int i = 0; i < count; ++i)
        text += QStringLiteral("w%1 ").arg(i, 4, 10, QLatin1Char('0'));
    return text;
}

} // namespace

TEST(TextStatisticsWindow, NoDocumentShowsZerosAndSaysSo) {
    TfrmTextStatistics w;
    w.Loaded();
    // A null editor is valid input and stands for no document.
    w.SetEditor(nullptr);
    const TShownCounts shown = Shown(w);
    EXPECT_EQ(shown.caption, QStringLiteral("Text Statistics [No Document]"));
    EXPECT_EQ(shown.characters, QStringLiteral("0"));
    EXPECT_EQ(shown.words, QStringLiteral("0"));
    EXPECT_EQ(shown.others, QStringLiteral("0"));
}

TEST(TextStatisticsWindow, CountsTheDocumentOrTheWidenedSelection) {
    // In the row over two lines, 8 and 6 select "ta", CR LF, "ga". Widening to whole words gives
    // start 6 and length 4 + 2 + 5 = 11, while the character count is 9 because the line break is
    // left out.
    struct Row {
        const char* label;
        QString text;
        int start, length;
        const char* suffix;
        const char* characters;
        const char* words;
        const char* others;
        int wideStart, wideLength; // the editor's selection afterwards
    } rows[] = {
        {"a selection inside a word counts the word", "hello world", 1, 3, " [Selected Text]", "5",
         "1", "0", 0, 5},
        {"a one-character selection counts the document", "hello world", 1, 1, " [Whole Document]",
         "11", "2", "0", 1, 1},
        {"no selection counts the document", "hello world", 4, 0, " [Whole Document]", "11", "2",
         "0", 4, 0},
        {"words and other items", "well-known 3rd x2", 0, 0, " [Whole Document]", "17", "1", "2", 0,
         0},
        {"line breaks are no characters", "one\r\ntwo\r\n", 0, 0, " [Whole Document]", "6", "2",
         "0", 0, 0},
        {"a selection over lines widens at both ends", "alpha beta\r\ngamma delta", 8, 6,
         " [Selected Text]", "9", "2", "0", 6, 11},
        {"an empty document", "", 0, 0, " [Whole Document]", "0", "0", "0", 0, 0},
    };
    for (const Row& r : rows) {
        // The editor is declared before the window, so it is destroyed after the window that was
        // given its pointer.
        auto editor = Editor(r.text, r.start, r.length);
        TfrmTextStatistics w;
        w.Loaded();
        w.SetEditor(editor.get());
        const TShownCounts shown = Shown(w);
        EXPECT_EQ(shown.caption, QStringLiteral("Text Statistics") + QLatin1String(r.suffix))
            << r.label;
        EXPECT_EQ(shown.characters, QLatin1String(r.characters)) << r.label;
        EXPECT_EQ(shown.words, QLatin1String(r.words)) << r.label;
        EXPECT_EQ(shown.others, QLatin1String(r.others)) << r.label;
        // Widening changes the editor's own selection. With one character or none selected, the
        // whole document is counted and the selection stays as it was.
        EXPECT_EQ(editor->SelStart(), r.wideStart) << r.label;
        EXPECT_EQ(editor->SelLength(), r.wideLength) << r.label;
    }
}

TEST(TextStatisticsWindow, OpensCollapsedAndMoreExpandsItOnce) {
    auto editor = Editor(QStringLiteral("The cat. the dog"));
    TfrmTextStatistics w;
    w.Loaded();
    w.SetEditor(editor.get());
    w.show();
    // Lets pending show and layout events run before sizes and focus are checked.
    QApplication::processEvents();
    EXPECT_EQ(w.height(), 136);
    EXPECT_EQ(w.FullHeight(), 321);
    EXPECT_EQ(w.width(), 298);
    EXPECT_EQ(w.maximumHeight(), 136) << "fixed size while collapsed";
    EXPECT_FALSE(w.edtWordStatistics->focusPolicy() & Qt::TabFocus) << "Tab skips the list";
    EXPECT_TRUE(w.btnClose->hasFocus());
    EXPECT_EQ(w.btnMore->text(), QStringLiteral(">>    &More"));

    QTest::mouseClick(w.btnMore, Qt::LeftButton);
    EXPECT_TRUE(w.Expanded());
    EXPECT_EQ(w.height(), 321);
    EXPECT_EQ(w.minimumHeight(), 321);
    EXPECT_FALSE(w.btnMore->isEnabled());
    EXPECT_TRUE(w.edtWordStatistics->focusPolicy() & Qt::TabFocus);
    ASSERT_FALSE(w.edtWordStatistics->EditorTabStops().isEmpty());
    EXPECT_NEAR(w.edtWordStatistics->EditorTabStops().first(), 200, 1);
    // "The" and "the" count as one word and the full stop is dropped. Words are sorted, a tab
    // precedes each count, and a blank line precedes the total.
    EXPECT_EQ(w.edtWordStatistics->Text(),
              QStringLiteral("cat\t1\ndog\t1\nthe\t2\n\nDifferent words counted: 3"));

    // The list follows the window's height; the window cannot shrink below the full height.
    w.resize(w.width(), 421);
    // At a height of 421 the list takes 277, which leaves 144 for everything else.
    EXPECT_EQ(w.edtWordStatistics->height(), 277);
    // The result of saving is not checked, so a failed write does not fail the test.
    w.grab().save(QStringLiteral("/tmp/quillory-text-statistics.png"));
}

TEST(TextStatisticsWindow, MoreWithoutDocumentExpandsWithAnEmptyList) {
    TfrmTextStatistics w;
    w.Loaded();
    w.SetEditor(nullptr);
    w.btnMoreClick();
    EXPECT_TRUE(w.Expanded());
    // Without a document even the line with the total is absent.
    EXPECT_EQ(w.edtWordStatistics->Text(), QString());
}

TEST(TextStatisticsWindow, LongTextsCountUnderTheProgressWindow) {
    // The rows sit on both sides of two limits: counting shows a progress window above 1500
    // characters, loading shows one above 501 entries.
    struct Row {
        const char* label;
        int entries;  // distinct words of six characters
        QString tail; // to reach the length
        QStringList messages;
    } rows[] = {
        {"1500 characters: no progress window", 250, QString(), {}},
        {"1501 characters: counting under it", 250, QStringLiteral("x"), {"Counting Words..."}},
        {"502 entries: loading under it too",
         502,
         QString(),
         {"Counting Words...", "Loading Words..."}},
        {"501 entries: loaded without it", 501, QString(), {"Counting Words..."}},
    };
    for (const Row& r : rows) {
        const QString text = DistinctWords(r.entries) + r.tail;
        auto editor = Editor(text);
        TfrmTextStatistics w;
        w.Loaded();
        w.SetEditor(editor.get());
        // Created after SetEditor, so only windows shown by the expansion are recorded.
        ProgressWatcher watcher;
        w.btnMoreClick();
        EXPECT_EQ(watcher.messages, r.messages) << r.label;
        EXPECT_FALSE(ProgressOpen()) << r.label;
        // The tail "x" is a distinct word of its own, so the second row expects 250 + 1 = 251.
        EXPECT_TRUE(
            w.edtWordStatistics->Text().endsWith(QStringLiteral("Different words counted: %1")
                                                     .arg(r.entries + (r.tail.isEmpty() ? 0 : 1))))
            << r.label;
    }
}

TEST(TextStatisticsWindow, CancelKeepsTheWordsCountedSoFar) {
    // 400 words make 2400 characters, enough for the counting window that Cancel needs.
    auto editor = Editor(DistinctWords(400));
    TfrmTextStatistics w;
    w.Loaded();
    w.SetEditor(editor.get());
    ProgressWatcher watcher(/*cancelAtShow=*/true);
    w.btnMoreClick();
    EXPECT_EQ(watcher.messages, QStringList{QStringLiteral("Counting Words...")});
    EXPECT_FALSE(ProgressOpen());
    const QStringList lines = w.edtWordStatistics->Text().split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 3);
    // The total is whatever follows the last blank of the last line. How far counting gets depends
    // on when the click is handled, so only a range is checked.
    const int counted = lines.last().section(QLatin1Char(' '), -1).toInt();
    EXPECT_GT(counted, 0);
    EXPECT_LT(counted, 400);
    EXPECT_EQ(lines.first(), QStringLiteral("w0000\t1"));
    // One line per counted word, plus the blank line and the total: 100 words would give 102
    // lines.
    EXPECT_EQ(lines.size(), counted + 2);
}

TEST(TextStatisticsWindow, EscapeInTheWordListClosesTheWindow) {
    auto editor = Editor(QStringLiteral("one two"));
    TfrmTextStatistics w;
    w.Loaded();
    w.SetEditor(editor.get());
    w.show();
    QTest::mouseClick(w.btnMore, Qt::LeftButton);
    ASSERT_TRUE(w.isVisible());
    // Shift+Escape comes first because plain Escape closes the window.
    QTest::keyClick(w.edtWordStatistics, Qt::Key_Escape, Qt::ShiftModifier);
    EXPECT_TRUE(w.isVisible()) << "Shift+Escape does not close";
    QTest::keyClick(w.edtWordStatistics, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), QDialog::Rejected);
}

TEST(TextStatisticsWindow, OpensModallyAndCloseEndsIt) {
    auto editor = Editor(QStringLiteral("well-known 3rd x2"));
    QString caption, words;
    // The handler is set up before ShowTextStatistics, which runs the dialog modally. Caption and
    // count are copied out while the dialog is open, for checking after the call returns.
    ScopedModal modal([&](QDialog& dialog) {
        auto& w = dynamic_cast<TfrmTextStatistics&>(dialog);
        caption = w.windowTitle();
        words = w.edtWords->Text();
        EXPECT_TRUE(w.isModal());
        EXPECT_TRUE(w.windowFlags() & Qt::WindowStaysOnTopHint);
        return int(QDialog::Rejected);
    });
    ShowTextStatistics(nullptr, editor.get());
    EXPECT_EQ(caption, QStringLiteral("Text Statistics [Whole Document]"));
    EXPECT_EQ(words, QStringLiteral("1"));
}

TEST(TextStatisticsWindow, LabelsAndCopyMenu) {
    TfrmTextStatistics w;
    w.Loaded();
    EXPECT_EQ(w.edtCharacters->LabelComponent()->text(), QStringLiteral("Characters:"));
    EXPECT_EQ(w.edtWords->LabelComponent()->text(), QStringLiteral("Words:"));
    EXPECT_EQ(w.edtOtherWords->LabelComponent()->text(), QStringLiteral("Others:"));
    EXPECT_TRUE(w.edtCharacters->isReadOnly());
    ASSERT_NE(w.zu_InputBoxMenu->Entry(smCopy), nullptr);
    ASSERT_NE(w.zu_InputBoxMenu->Entry(smSelectAll), nullptr);
    // The menu offers no Paste, in keeping with the read-only fields.
    EXPECT_EQ(w.zu_InputBoxMenu->Entry(smPaste), nullptr);
    EXPECT_EQ(ContextMenuOf(w.edtWordStatistics), w.zu_InputBoxMenu);
}
