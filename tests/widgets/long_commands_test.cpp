// Long commands on a big document under the progress window: Cancel, clicked or pressed as
// Escape on the window, leaves every document as it was; run to the end they give the text the
// text functions give.
#include "app/file_page.h"
#include "app/main_commands.h"
#include "app/main_window.h"
#include "app/page_tabs.h"
#include "app/text_commands.h"
#include "app/window_search.h"
#include "cancel_presser.h"
#include "framework/background_work.h"
#include "framework/gauge.h"
#include "framework/progress_window.h"
#include "support/seams.h"
#include "text/case_change.h"
#include "text/line_operations.h"
#include "text/search_tokens.h"
#include "text/spaces.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// About 12 MB of lines in no order, with blanks to trim, runs of spaces, empty lines and words
// in both cases: every command below changes it, and none of them is done within a moment.
QString BigText() {
    QString text;
    text.reserve(12'500'000);
    for (int i = 0; i < 200'000; ++i) {
        const int k = int((i * 7919LL) % 200'000);
        text += QStringLiteral("Line %1 of the Text  with   needle words ").arg(k);
        text += i % 5 == 0 ? QStringLiteral("\t \r\n\r\n") : QStringLiteral("\r\n");
    }
    return text;
}

class LongCommands : public ::testing::Test {
protected:
    void SetUp() override {
        // The window shows at once, so a press can reach it before the work ends.
        TBackgroundWork::SetShowDelayForTesting(0);
        window = std::make_unique<TQRM_FrmNotepad>(TStartupOptions{});
        window->show();
        window->Pages().ReuseBlankPage = false;
        QApplication::processEvents();
        RegisterTextCommands(*window);
    }
    void TearDown() override { TBackgroundWork::SetShowDelayForTesting(-1); }

    void Load(TFilePage* page, const QString& text, bool selectAll) {
        page->SetLoading(true);
        page->SetText(text);
        page->SetLoading(false);
        page->SetModified(false);
        page->SetSel(0, selectAll ? int(text.size()) : 0);
    }

    std::unique_ptr<TQRM_FrmNotepad> window;
};

struct TCommandRow {
    const char* item;
    bool selectAll;
    std::function<QString(const QString&)> expected;
};

const TCommandRow kCommands[] = {
    {"SortLines1", false, [](const QString& t) { return SortLines(t, QLocale()); }},
    {"Compress1", false, [](const QString& t) { return CompressBreaks(t).text; }},
    {"TruncateBlanks1", true, [](const QString& t) { return TrimBlanks(t); }},
    {"Indent1", true, [](const QString& t) { return IndentBlock(t, 4); }},
    {"Paragraph1", true, [](const QString& t) { return JoinLines(t); }},
    {"UpperCase1", true, [](const QString& t) { return ChangeCase(t, TCaseChange::Upper); }},
    {"InvertCase1", true, [](const QString& t) { return ChangeCase(t, TCaseChange::Invert); }},
    {"LowerCase1", true, [](const QString& t) { return ChangeCase(t, TCaseChange::Lower); }},
    {"Capitalize1", true, [](const QString& t) { return ChangeCase(t, TCaseChange::Capitalize); }},
    {"SingleSpace1", true,
     [](const QString& t) { return ConvertSpaces(t, TSpaceConversion::SingleSpace); }},
};

} // namespace

TEST_F(LongCommands, CancelLeavesTheDocumentAsItWas) {
    const QString text = BigText();
    window->Settings().IndentSize = 4;
    for (const TCommandRow& row : kCommands) {
        for (const bool byKey : {false, true}) {
            SCOPED_TRACE(std::string(row.item) + (byKey ? " / Escape" : " / click"));
            TFilePage* page = window->CurrentPage();
            Load(page, text, row.selectAll);
            const TTextRange before{page->SelStart(), page->SelLength()};
            TCancelPresser presser(byKey);
            EXPECT_TRUE(window->Commands().Run(QLatin1String(row.item)));
            EXPECT_EQ(presser.presses, 1) << "the progress window showed once";
            EXPECT_FALSE(presser.message.isEmpty());
            EXPECT_FALSE(ProgressOpen());
            EXPECT_TRUE(page->Text() == text) << "the text is as it was";
            EXPECT_FALSE(page->Modified());
            EXPECT_FALSE(page->CanUndo()) << "nothing was added to undo";
            EXPECT_EQ(page->SelStart(), before.start);
            EXPECT_EQ(page->SelLength(), before.length);
            EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        }
    }
}

TEST_F(LongCommands, WithoutCancelTheResultIsTheTextFunctionsAndOneUndoStep) {
    const QString text = BigText();
    window->Settings().IndentSize = 4;
    for (const TCommandRow& row : kCommands) {
        SCOPED_TRACE(row.item);
        TFilePage* page = window->CurrentPage();
        Load(page, text, row.selectAll);
        EXPECT_TRUE(window->Commands().Run(QLatin1String(row.item)));
        EXPECT_FALSE(ProgressOpen());
        const QString expected = row.expected(text);
        EXPECT_TRUE(page->Text() == expected) << "the result differs";
        EXPECT_TRUE(page->Modified());
        EXPECT_EQ(page->SelStart(), 0);
        // The result is selected: the whole text, or the lines before its last line break
        // (the line tools take whole lines, and the break after the last is not one of them).
        EXPECT_GE(page->SelLength(), expected.size() - 2);
        EXPECT_LE(page->SelLength(), expected.size());
        page->Undo();
        EXPECT_TRUE(page->Text() == text) << "one Undo takes it back";
    }
}

TEST_F(LongCommands, CancelledReplaceAllChangesNoDocument) {
    const QString text = BigText();
    TFilePage* first = window->CurrentPage();
    Load(first, text, false);
    window->NewPage(QString(), true);
    TFilePage* second = window->CurrentPage();
    Load(second, text, false);
    window->SelectPage(0);
    TWindowSearch& search = window->Search();
    search.dlgReplace.SetSearchToken("needle");
    search.dlgReplace.SetReplaceToken("thread");
    search.dlgReplace.SetSearchAll(true);
    ScopedMessageBoxes boxes;
    {
        TCancelPresser presser(false);
        EXPECT_EQ(search.Run().ReplaceAll(), 0);
        EXPECT_EQ(presser.presses, 1);
    }
    for (TFilePage* page : {first, second}) {
        EXPECT_TRUE(page->Text() == text);
        EXPECT_FALSE(page->Modified());
        EXPECT_FALSE(page->CanUndo());
    }
    // Run to its end, both documents change, each undone in one step.
    EXPECT_EQ(search.Run().ReplaceAll(), 2 * text.count(QStringLiteral("needle")));
    QString expected = text;
    expected.replace(QStringLiteral("needle"), QStringLiteral("thread"));
    for (TFilePage* page : {first, second}) {
        EXPECT_TRUE(page->Text() == expected);
        EXPECT_TRUE(page->Modified());
        page->Undo();
        EXPECT_TRUE(page->Text() == text);
    }
}

// Events run while the work does: a document reloaded meanwhile keeps the text it got then, for
// a text tool and for Replace All alike.
TEST_F(LongCommands, ADocumentReloadedWhileTheWorkRunsKeepsItsNewText) {
    const QString text = BigText();
    const QString reloaded = QStringLiteral("reloaded\r\nneedle\r\nabc");
    TFilePage* page = window->CurrentPage();
    TWindowSearch& search = window->Search();
    search.dlgReplace.SetSearchToken("needle");
    search.dlgReplace.SetReplaceToken("thread");
    ScopedMessageBoxes boxes;
    const std::function<void()> commands[] = {
        [&] { EXPECT_TRUE(window->Commands().Run(QLatin1String("SortLines1"))); },
        [&] { EXPECT_EQ(search.Run().ReplaceAll(), 0); },
    };
    for (const auto& command : commands) {
        Load(page, text, false);
        bool done = false;
        QTimer reload;
        reload.setInterval(0);
        QObject::connect(&reload, &QTimer::timeout, [&] {
            TfrmProcessInfo* progress = ProgressWindow();
            if (done || !progress || !progress->isVisible()) return;
            done = true;
            Load(page, reloaded, false);
        });
        reload.start();
        command();
        EXPECT_TRUE(done);
        EXPECT_EQ(page->Text(), reloaded);
    }
}

namespace {

// About 1 000 000 short lines in no order (some 25 million characters): sorting them takes many
// turns of the event loop, so the progress window's gauge is read while the sort runs.
const QString& ManyLines() {
    static const QString text = [] {
        QString t;
        t.reserve(26'000'000);
        for (int i = 0; i < 1'000'000; ++i) {
            t += QStringLiteral("Line %1 of the Text").arg((i * 7919LL) % 1'000'003);
            t += QStringLiteral("\r\n");
        }
        return t;
    }();
    return text;
}

// The sort's share of the gauge, per mille: the rest is for putting the result in.
constexpr int kSortShare = 850;

} // namespace

TEST_F(LongCommands, TheGaugeMovesWhileTheSortRuns) {
    const QString& text = ManyLines();
    TFilePage* page = window->CurrentPage();
    Load(page, text, false);
    TGaugeReader reader(kSortShare);
    EXPECT_TRUE(window->Commands().Run(QLatin1String("SortLines1")));
    EXPECT_TRUE(reader.SawInside()) << "the gauge stood still during the sort";
    EXPECT_TRUE(std::is_sorted(reader.values.begin(), reader.values.end()))
        << "the gauge went back";
    EXPECT_TRUE(page->Text() == SortLines(text, QLocale())) << "the sort's result differs";
}

TEST_F(LongCommands, CancelWhileTheSortRunsLeavesTheDocumentAsItWas) {
    const QString& text = ManyLines();
    TFilePage* page = window->CurrentPage();
    Load(page, text, false);
    page->SetSel(120, 0);
    TGaugeReader reader(kSortShare, QStringLiteral("/tmp/long_commands_sort_gauge.png"));
    EXPECT_TRUE(window->Commands().Run(QLatin1String("SortLines1")));
    ASSERT_TRUE(reader.cancelled) << "the gauge never stood inside the sort";
    EXPECT_FALSE(ProgressOpen());
    EXPECT_TRUE(page->Text() == text) << "the text is as it was";
    EXPECT_FALSE(page->Modified());
    EXPECT_FALSE(page->CanUndo()) << "nothing was added to undo";
    EXPECT_EQ(page->SelStart(), 120);
    EXPECT_EQ(page->SelLength(), 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // The document's commands work on at once: the next sort runs to its end.
    EXPECT_TRUE(window->Commands().Run(QLatin1String("SortLines1")));
    EXPECT_TRUE(page->Text() == SortLines(text, QLocale()));
    page->Undo();
    EXPECT_TRUE(page->Text() == text);
}

TEST_F(LongCommands, Screenshot) {
    Load(window->CurrentPage(), BigText(), false);
    bool saved = false;
    QTimer shot;
    shot.setInterval(0);
    QObject::connect(&shot, &QTimer::timeout, [&] {
        TfrmProcessInfo* progress = ProgressWindow();
        if (saved || !progress || !progress->isVisible()) return;
        saved = progress->grab().save("/tmp/long_commands_progress.png");
        QTest::mouseClick(progress->btnCancel, Qt::LeftButton);
    });
    shot.start();
    EXPECT_TRUE(window->Commands().Run(QLatin1String("SortLines1")));
    EXPECT_TRUE(saved);
}
