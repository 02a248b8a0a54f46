// The About box and the splash: the text, the address lines, "-NS", and when the splash closes.
#include "dialogs/about_box.h"
#include "dialogs/address_link.h"
#include "dialogs/splash.h"
#include "support/qt_printers.h"
#include "support/seams.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Drives the About dialog and the splash window directly, without a main window. FakeAboutHost
// stands in for the main window: the dialog gets a pointer to it, and the tests read from it which
// addresses were passed on and switch its showing flag between double-clicks. The two helpers find
// a memo line by its exact text and double-click it through the viewport, so the dialog's own
// mouse handling runs. The tests that show a splash check through a QPointer that its window is
// destroyed, not just hidden.
class FakeAboutHost : public TAboutHost {
public:
    bool showing = true;
    QStringList opened;
    bool MainWindowShowing() const override { return showing; }
    void OpenAddress(const QString& address) override { opened << address; }
};

// Double-clicks the memo's line (counted from 0) as the user would.
void DoubleClickLine(TfrmAbout& about, int line) {
    QTextCursor cursor(about.Memo1->document()->findBlockByNumber(line));
    const QRect rect = about.Memo1->cursorRect(cursor);
    // cursorRect gives viewport coordinates, so the click must go to the viewport and not to the
    // memo. The two pixels to the right move the point off the caret at the line's start and onto
    // its text.
    QTest::mouseDClick(about.Memo1->viewport(), Qt::LeftButton, Qt::NoModifier,
                       rect.center() + QPoint(2, 0));
}

// Matches a whole line only and gives -1 if there is none, which callers must rule out before they
// use the number.
int LineHolding(const TfrmAbout& about, const QString& text) {
    const QStringList lines = about.Memo1->Text().split(QLatin1Char('\n'));
    return int(lines.indexOf(text));
}

} // namespace

// Only the first word counts, it must match in full, and case is ignored: "-Ns" suppresses the
// splash, while "-NSX" and a "-NS" after a file name do not.
TEST(Splash, ShownUnlessTheFirstWordIsNoSplash) {
    struct Row {
        QStringList words;
        bool shown;
    } rows[] = {
        {{}, true},
        {{"-NS"}, false},
        {{"-ns"}, false},
        {{"-Ns", "a.txt"}, false},
        {{"a.txt", "-NS"}, true},
        {{"-NSX"}, true},
        {{"/NS"}, true},
    };
    for (const Row& r : rows)
        EXPECT_EQ(SplashWanted(r.words), r.shown) << r.words.join(QLatin1Char(' ')).toStdString();
}

TEST(AboutBox, AddressOfALine) {
    struct Row {
        const char* line;
        const char* address;
    } rows[] = {
        {"quillory@quillory.example.org", "mailto:quillory@quillory.example.org"},
        {"Write to a.b@c.example.org!", "mailto:a.b@c.example.org"},
        {"mail: <me@x.org>", "mailto:me@x.org"},
        {"http://quillory.example.org/", "http://quillory.example.org/"},
        {"https://quillory.example.org/guide.html).", "https://quillory.example.org/guide.html"},
        {"http-docs.example.org/x", "http://http-docs.example.org/x"},
        {"HTTP://QUILLORY.EXAMPLE.ORG", ""},
        {"See http://x.org", ""},
        {"Quillory v2.3", ""},
        {"", ""},
    };
    for (const Row& r : rows)
        EXPECT_EQ(AboutLineAddress(QString::fromUtf8(r.line)), QString::fromUtf8(r.address))
            << r.line;
}

TEST(AboutBox, TextWindowAndOk) {
    FakeAboutHost host;
    TfrmAbout about(&host);
    about.Loaded();
    EXPECT_EQ(about.windowTitle(), QStringLiteral("About"));
    EXPECT_EQ(about.Memo1->Text().section(QLatin1Char('\n'), 0, 0),
              QStringLiteral("Quillory v2.3"));
    EXPECT_TRUE(about.Memo1->isReadOnly());
    // The mask leaves out the vertical alignment bits, which may be set as well.
    EXPECT_EQ(about.Memo1->document()->defaultTextOption().alignment() & Qt::AlignHCenter,
              Qt::AlignHCenter);
    EXPECT_EQ(about.size(), QSize(330, 268));
    EXPECT_TRUE(about.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(about.btnFocus->isVisible());
    ASSERT_NE(about.zu_InputBoxMenu->Entry(smCopy), nullptr);
    EXPECT_EQ(about.zu_InputBoxMenu->Entry(smCut), nullptr);
    about.show();
    EXPECT_TRUE(about.btnClose->isVisible());
    // The picture is for looking at only: the result of save is ignored, so a failed write does
    // not fail the test.
    about.grab().save(QStringLiteral("/tmp/quillory-about.png"));
    QTest::mouseClick(about.btnClose, Qt::LeftButton);
    EXPECT_FALSE(about.isVisible());
    EXPECT_EQ(about.result(), QDialog::Accepted);
}

TEST(AboutBox, DoubleClickOpensTheAddressLines) {
    FakeAboutHost host;
    TfrmAbout about(&host);
    about.Loaded();
    about.show();
    // The double-clicks need a laid-out memo, because their positions come from its cursor
    // rectangles.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
    const int mail = LineHolding(about, QStringLiteral("quillory@quillory.example.org"));
    const int web = LineHolding(about, QStringLiteral("http://quillory.example.org/"));
    ASSERT_GE(mail, 0);
    ASSERT_GE(web, 0);
    DoubleClickLine(about, web);
    DoubleClickLine(about, mail);
    DoubleClickLine(about, 0);
    EXPECT_EQ(host.opened, (QStringList{"http://quillory.example.org/",
                                        "mailto:quillory@quillory.example.org"}));

    // A line in capitals opens nothing; nor does anything while the main window is not showing.
    about.Memo1->SetText(QStringLiteral("HTTP://QUILLORY.EXAMPLE.ORG\nhttp://x.example.org/"));
    DoubleClickLine(about, 0);
    EXPECT_EQ(host.opened.size(), 2);
    host.showing = false;
    // The same line is clicked again after the flag is set back, so the flag alone accounts for
    // the different outcome.
    DoubleClickLine(about, 1);
    EXPECT_EQ(host.opened.size(), 2);
    host.showing = true;
    DoubleClickLine(about, 1);
    EXPECT_EQ(host.opened.value(2), QStringLiteral("http://x.example.org/"));
}

TEST(AboutBox, ShowAboutBoxRunsModally) {
    FakeAboutHost host;
    QString first;
    // ShowAboutBox does not hand out its dialog, so the responder copies the text into a local
    // while the dialog runs.
    ScopedModal modal([&](QDialog& dialog) {
        auto& about = dynamic_cast<TfrmAbout&>(dialog);
        first = about.Memo1->Text().section(QLatin1Char('\n'), 0, 0);
        return int(QDialog::Accepted);
    });
    ShowAboutBox(host, nullptr);
    EXPECT_EQ(first, QStringLiteral("Quillory v2.3"));
}

TEST(AddressLink, AnInstalledOpenerTakesTheAddress) {
    QStringList opened;
    SetAddressOpener([&](const QString& address) { opened << address; });
    OpenAddressInBrowser(QStringLiteral("mailto:a@b.org"));
    OpenAddressInBrowser(QString());
    // The opener holds a reference to the local list, so it has to be removed before the test
    // returns.
    SetAddressOpener({});
    EXPECT_EQ(opened, QStringList{QStringLiteral("mailto:a@b.org")});
}

TEST(Splash, ShowsOnlyTheTextAndClosesAtOnceOnLaterRuns) {
    TSplash splash;
    splash.Show();
    TfrmAbout* window = splash.Window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->IsSplash());
    EXPECT_EQ(window->height(), 225);
    EXPECT_FALSE(window->btnClose->isVisible());
    EXPECT_TRUE(window->btnFocus->isVisible());
    EXPECT_FALSE(window->isModal());
    EXPECT_EQ(window->parentWidget(), nullptr);
    EXPECT_EQ(window->Memo1->palette().color(QPalette::Base),
              window->palette().color(QPalette::Button));
    window->grab().save(QStringLiteral("/tmp/quillory-splash.png"));
    QPointer<TfrmAbout> alive(window);
    splash.MainWindowShown(/*settingsExisted=*/true, false);
    // Checked with no turn of the event loop in between: the window must be gone by the time
    // MainWindowShown returns.
    EXPECT_TRUE(alive.isNull());
    EXPECT_FALSE(splash.Timer1->isActive());
}

TEST(Splash, OnAFirstRunStaysForTwoSecondsAfterTheMainWindow) {
    TSplash splash;
    splash.Show();
    QPointer<TfrmAbout> alive(splash.Window());
    splash.MainWindowShown(/*settingsExisted=*/false, /*mainStaysOnTop=*/true);
    ASSERT_FALSE(alive.isNull());
    EXPECT_TRUE(alive->isVisible());
    EXPECT_TRUE(splash.Timer1->isActive());
    EXPECT_TRUE(splash.Timer1->isSingleShot());
    EXPECT_EQ(splash.Timer1->interval(), 2000);
    EXPECT_TRUE(alive->windowFlags() & Qt::WindowStaysOnTopHint);
    // The timer's tick.
    QMetaObject::invokeMethod(splash.Timer1, "timeout", Qt::DirectConnection);
    // The signal was emitted by hand over a direct call, so its handlers have already run and no
    // two seconds are spent waiting. Emitting it does not stop the timer, so the next check shows
    // that the splash stops it itself.
    EXPECT_TRUE(alive.isNull());
    EXPECT_FALSE(splash.Timer1->isActive());
}
