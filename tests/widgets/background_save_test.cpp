// Saving on a worker thread: the progress window and its Cancel, what waits meanwhile, and that
// a save ends either whole or with the file as it was.
#include "app/deferred_actions.h"
#include "app/file_page.h"
#include "app/main_window.h"
#include "app/settings.h"
#include "cancel_presser.h"
#include "framework/background_work.h"
#include "framework/progress_window.h"
#include "support/seams.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

class BackgroundSave : public ::testing::Test {
protected:
    void SetUp() override { TBackgroundWork::SetShowDelayForTesting(0); }
    void TearDown() override { TBackgroundWork::SetShowDelayForTesting(-1); }
};

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

// Work whose effect must be known: after Cancel, Run returns only once the work has ended.
TEST_F(BackgroundSave, AfterCancelRunWaitsForTheWorkWhenAsked) {
    auto ended = std::make_shared<std::atomic<bool>>(false);
    TCancelPresser clicker(false);
    TBackgroundWork work(QStringLiteral("Working ..."));
    const bool done = work.Run(
        [ended](TWorkControl& control) {
            while (!control.Cancelled())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            std::this_thread::sleep_for(std::chrono::milliseconds(200)); // finishing a piece
            ended->store(true);
        },
        TBackgroundWork::TAfterCancel::WaitForWork);
    EXPECT_FALSE(done);
    EXPECT_EQ(clicker.presses, 1);
    EXPECT_TRUE(ended->load()) << "Run returned before the work ended";
    EXPECT_FALSE(TBackgroundWork::Running());
}

// Outside work (a hand-over, a reload, closing the window) posted while the event loop turns
// inside a run waits until the run has ended.
TEST_F(BackgroundSave, OutsideWorkWaitsForTheRun) {
    TBackgroundWork::SetShowDelayForTesting(400); // the event loop turns without a window
    TDeferredActions deferred;
    bool ranInside = false, ran = false, runningSeen = false;
    auto posted = std::make_shared<std::atomic<bool>>(false);
    QTimer::singleShot(60, [&] {
        runningSeen = TBackgroundWork::Running();
        deferred.Post([&] {
            ran = true;
            ranInside = TBackgroundWork::Running();
        });
        posted->store(true);
    });
    TBackgroundWork work(QStringLiteral("Working ..."));
    EXPECT_TRUE(work.Run([posted](TWorkControl&) {
        while (!posted->load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(150)); // the retry runs meanwhile
    }));
    EXPECT_TRUE(runningSeen);
    EXPECT_FALSE(ran) << "the action ran inside the run";
    QElapsedTimer waited;
    waited.start();
    while (!ran && waited.elapsed() < 5000)
        QTest::qWait(10);
    EXPECT_TRUE(ran);
    EXPECT_FALSE(ranInside);
}

// Closing the window (the window manager's close) while a run turns the event loop is done
// once the run has ended, never under it.
TEST_F(BackgroundSave, ClosingTheWindowWaitsForTheRun) {
    TBackgroundWork::SetShowDelayForTesting(400);
    TQRM_FrmNotepad window{TStartupOptions{}};
    window.show();
    QApplication::processEvents();
    bool visibleAfterClose = false;
    auto closed = std::make_shared<std::atomic<bool>>(false);
    QTimer::singleShot(60, [&] {
        window.close();
        visibleAfterClose = window.isVisible();
        closed->store(true);
    });
    TBackgroundWork work(QStringLiteral("Working ..."));
    EXPECT_TRUE(work.Run([closed](TWorkControl&) {
        while (!closed->load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }));
    EXPECT_TRUE(visibleAfterClose);
    EXPECT_TRUE(window.isVisible());
    QElapsedTimer waited;
    waited.start();
    while (window.isVisible() && waited.elapsed() < 5000)
        QTest::qWait(10);
    EXPECT_FALSE(window.isVisible()) << "the close was not done after the run";
}

// The editor's bytes are written as they lie on both sides of the buffer's gap, which is where
// the last edit left it: the file holds exactly what the text encodes to in every UTF-8 format.
TEST_F(BackgroundSave, TheTextIsWrittenWholeWhereverTheLastEditWas) {
    TBackgroundWork::SetShowDelayForTesting(-1);
    QTemporaryDir dir;
    TSettings settings;
    TPageContext context;
    context.Settings = &settings;
    const QString name = dir.filePath(QStringLiteral("edited.txt"));
    const QString text = QStringLiteral("caf\u00e9 \u6f22\U0001F600 line\r\n").repeated(2000);
    struct TFormat {
        TTextEncoding encoding;
        int unixFormat;
    };
    for (const TFormat f : {TFormat{TTextEncoding::Utf8, 0}, TFormat{TTextEncoding::Utf8, 1},
                            TFormat{TTextEncoding::Utf8Bom, 0}}) {
        for (const int at : {0, 1, int(text.size()) / 2 + 3, int(text.size())}) {
            SCOPED_TRACE(std::to_string(int(f.encoding)) + "/" + std::to_string(f.unixFormat) +
                         " at " + std::to_string(at));
            TFilePage page(&context);
            page.SetText(text);
            page.Encoding = f.encoding;
            page.UnixFormat = f.unixFormat;
            page.SetSel(at, 0);
            page.InsertText(QStringLiteral("\u00fc"));
            QTest::keyClicks(&page, QStringLiteral("x"));
            ScopedMessageBoxes boxes;
            ASSERT_TRUE(page.SavePageText(name, true)) << boxes.Texts().join('|').toStdString();
            const TEncodedTextFile expected = EncodeTextFile(page.Text(), page.SaveFormat());
            ASSERT_TRUE(expected.Ok());
            EXPECT_TRUE(ReadAll(name) == expected.bytes);
        }
    }
}

// A big document saved under the progress window: run to the end it is saved whole; Cancel
// leaves the file as it was and the page modified, with no message; either way nothing is left
// beside the file.
TEST_F(BackgroundSave, ASaveEndsWholeOrLeavesTheFileAsItWas) {
    QTemporaryDir dir;
    TSettings settings;
    TPageContext context;
    context.Settings = &settings;
    const QString name = dir.filePath(QStringLiteral("big.txt"));
    const QByteArray old = QByteArray("old caf\xc3\xa9\r\n").repeated(10); // UTF-8
    {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(old);
    }
    QString line = QStringLiteral("caf\u00e9 words of a big document\r\n");
    const QString text = line.repeated(2'500'000); // 75 MB
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "Cancel" : "to the end");
        TFilePage page(&context);
        ASSERT_TRUE(page.LoadPage(name));
        page.SetText(text);
        page.SetModified(true);
        ScopedMessageBoxes boxes;
        std::unique_ptr<TCancelPresser> clicker;
        if (cancel) clicker = std::make_unique<TCancelPresser>(false);
        const bool saved = page.SavePageText(QString(), true);
        EXPECT_TRUE(boxes.Texts().isEmpty()) << boxes.Texts().join('|').toStdString();
        EXPECT_FALSE(ProgressOpen());
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"big.txt"});
        const QByteArray now = ReadAll(name);
        if (saved) {
            EXPECT_TRUE(now == text.toUtf8());
            EXPECT_FALSE(page.Modified());
        } else {
            EXPECT_TRUE(cancel);
            EXPECT_EQ(now, old);
            EXPECT_TRUE(page.Modified());
        }
        // The text was held unchanged for the write only: it takes keys again.
        page.SetSel(0, 0);
        QTest::keyClicks(&page, QStringLiteral("z"));
        EXPECT_TRUE(page.Text().startsWith(QStringLiteral("zcaf")));
        if (cancel) {
            EXPECT_EQ(clicker->presses, 1);
            EXPECT_EQ(clicker->message, "Saving \"" + name + "\" ...");
        }
        // The next save starts from the file as it now is.
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(old);
    }
}
