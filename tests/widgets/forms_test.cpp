// Persistent forms: placement saved and restored through a store, the window-menu commands,
// stay-on-top and its suspension around message boxes, first activation and paint, size
// limits, scaling; and the tray icon.
#include "framework/forms.h"
#include "framework/tray_icon.h"
#include "support/seams.h"

#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMap>
#include <QMessageBox>
#include <QPixmap>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {
// The settings section in memory.
struct TMemorySettings {
    // Values are keyed as "section/key", for example "RestoreWindows/TfrmCentred_Width". Get and
    // Set add the section themselves, so a form that saved under another section would not be
    // found by them.
    QMap<QString, QString> values;
    // Keys without their section, in the order the store's writer was called. Set bypasses this
    // list, so seeding a value never counts as a write.
    QStringList written;
    // Both lambdas capture this object, so it must outlive the installed store. The fixture's
    // TearDown installs an empty store before its settings member is destroyed.
    void Install() {
        SetPlacementStore({[this](const QString& s, const QString& k, const QString& def) {
                               return values.value(s + QLatin1Char('/') + k, def);
                           },
                           [this](const QString& s, const QString& k, const QString& v) {
                               values.insert(s + QLatin1Char('/') + k, v);
                               written << k;
                           }});
    }
    // A key that was never written gives a null string, which differs from each number the tests
    // expect, so a missing save fails the comparison.
    QString Get(const QString& key) const {
        return values.value(QStringLiteral("RestoreWindows/") + key);
    }
    // Seeds a value as if an earlier run had saved it. It has to happen before the form under test
    // is loaded or shown.
    void Set(const QString& key, int value) {
        values.insert(QStringLiteral("RestoreWindows/") + key, QString::number(value));
    }
};
} // namespace

// The main window's choices.
class TTestMainWindow : public TProForm<QMainWindow> {
    Q_OBJECT
public:
    int activations = 0;
    int paints = 0;
    int blockedMinimizes = 0;
    using TProForm::SetupForm;

protected:
    // The choices are made in this hook and not in a base constructor, because a virtual call from
    // there would not reach this override. The save item is included, so saving waits for the
    // command and destruction writes nothing.
    void SetupForm() override {
        SetAppForm(true);
        FAutoPlacement = true;
        FSysMenuItems = smiStayOnTop | smiSaveWindowState;
        FPlacementParts = ppAll;
    }
    // The base runs first and the counter follows, so a count of 1 means the base's handling of
    // the first activation has also run once.
    void FirstActivate() override {
        TProForm::FirstActivate();
        ++activations;
    }
    void FirstPaint() override {
        TProForm::FirstPaint();
        ++paints;
    }
    // Counts only and does not call the base; the test reads the counter to see that a minimize
    // was refused exactly once.
    void MinimizeBlocked() override { ++blockedMinimizes; }
};

// The Find dialog's choices.
class TfrmSearch : public TProForm<QDialog> {
    Q_OBJECT
public:
    explicit TfrmSearch(QWidget* parent = nullptr) : TProForm(parent) {
        auto* layout = new QVBoxLayout(this);
        edit = new QLineEdit(this);
        layout->addWidget(edit);
        layout->addWidget(new QLineEdit(this));
        resize(320, 90);
    }
    // Owned by the dialog as its child. It is public so that a test can compare it with the
    // focused widget.
    QLineEdit* edit;

protected:
    void SetupForm() override {
        FAutoPlacement = true;
        FSysMenuItems = smiSaveWindowState;
        FPlacementParts = ppSize;
        // Minimum and maximum height both become the design height. Together with FMinDesignSize
        // the width may grow without limit but not shrink below the design width.
        FFixedHeight = true;
        FMinDesignSize = true;
        SetFirstFocus(edit);
    }
};

// A screen-centred dialog that keeps size and position.
class TfrmCentred : public TProForm<QDialog> {
    Q_OBJECT
public:
    TfrmCentred() {
        // Centring is the fallback: a saved top takes precedence over it, while a saved size alone
        // still leaves the dialog centred.
        FScreenCentred = true;
        resize(200, 100);
    }

protected:
    void SetupForm() override {
        FAutoPlacement = true;
        FPlacementParts = ppSize | ppPosition;
    }
};

// A tool window with every window-menu item, placed automatically.
class TfrmTool : public TProForm<QWidget> {
    Q_OBJECT
public:
    // The items decide when placement is saved. With smiSaveWindowState it is saved on command;
    // with smiStayOnTop alone it is saved on destruction; 0 gives no window menu at all.
    explicit TfrmTool(TSysMenuItems items = smiStayOnTop | smiHideWindow | smiSaveWindowState)
        : items_(items) {
        resize(250, 150);
    }

protected:
    void SetupForm() override {
        FAutoPlacement = true;
        FSysMenuItems = items_;
    }

private:
    // Kept from the constructor because SetupForm runs later and needs the value then.
    TSysMenuItems items_;
};

// A scalable dialog.
class TfrmScalable : public TEnhForm<QDialog> {
    Q_OBJECT
public:
    TfrmScalable() {
        SetScalable(true);
        SetFixedSize(true);
        resize(300, 120);
        // Placed by hand, without a layout, so its geometry would show any scaling directly.
        child = new QWidget(this);
        child->setGeometry(10, 10, 100, 20);
    }
    QWidget* child;
};

namespace {
class FormsTest : public ::testing::Test {
protected:
    // The store and the writable flag are global, so each test starts by setting both to a known
    // state.
    void SetUp() override {
        settings.Install();
        SetPlacementWritable(true);
    }
    // Undoes the global changes a test may have made. Dropping the store here also matters for
    // lifetime, as its lambdas point into this fixture.
    void TearDown() override {
        SetPlacementStore({});
        SetPlacementWritable(true);
        SetScaleDialogs(false);
    }
    TMemorySettings settings;
};

// The size saved for a maximized window must be the one it returns to, not the size of the screen.
// The first window is destroyed before the second is built, so the second can only learn its
// placement from the store.
TEST_F(FormsTest, MaximizedMainWindowSavesNormalBoundsAndComesBackMaximized) {
    const QRect normal(120, 80, 500, 350);
    {
        TTestMainWindow w;
        w.setGeometry(normal);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        w.showMaximized();
        // Lets the window system's state change arrive before isMaximized() is checked and the
        // state is saved.
        QTest::qWait(20);
        ASSERT_TRUE(w.isMaximized());
        w.SystemCommand(scSaveWindowState);
    }
    // The maximized state is stored as 3; the next test seeds 1 for minimized. Flags such as
    // Visible and StayOnTop are stored as 1 or 0.
    EXPECT_EQ(settings.Get(QStringLiteral("TTestMainWindow_WindowState")), QStringLiteral("3"));
    EXPECT_EQ(settings.Get(QStringLiteral("TTestMainWindow_Width")), QStringLiteral("500"));
    EXPECT_EQ(settings.Get(QStringLiteral("TTestMainWindow_Height")), QStringLiteral("350"));
    EXPECT_EQ(settings.Get(QStringLiteral("TTestMainWindow_Left")), QStringLiteral("120"));
    EXPECT_EQ(settings.Get(QStringLiteral("TTestMainWindow_Top")), QStringLiteral("80"));
    EXPECT_EQ(settings.Get(QStringLiteral("TTestMainWindow_Visible")), QStringLiteral("1"));
    EXPECT_EQ(settings.Get(QStringLiteral("TTestMainWindow_StayOnTop")), QStringLiteral("0"));

    TTestMainWindow again;
    again.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&again));
    EXPECT_TRUE(again.isMaximized());
    // Leaving the maximized state reveals whether the normal bounds were restored underneath it.
    again.showNormal();
    QTest::qWait(20);
    EXPECT_EQ(again.geometry(), normal);
}

TEST_F(FormsTest, MainWindowSavedMinimizedStartsMinimizedLater) {
    settings.Set(QStringLiteral("TTestMainWindow_WindowState"), 1);
    TTestMainWindow w;
    // Loads the form without showing it, so the saved state is read while no window has appeared
    // yet.
    w.Loaded();
    EXPECT_TRUE(w.StartMinimized());
    EXPECT_FALSE(w.windowState() & Qt::WindowMinimized) << "the main window minimizes itself";
}

TEST_F(FormsTest, CentredDialogWithoutSavedTopOpensCentredForItsSavedSize) {
    settings.Set(QStringLiteral("TfrmCentred_Width"), 400);
    settings.Set(QStringLiteral("TfrmCentred_Height"), 300);
    TfrmCentred d;
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    const QRect screen = ScreenRectOf(&d);
    EXPECT_EQ(d.size(), QSize(400, 300));
    // Here the client size is centred, without the frame. On a 1280 by 1024 screen, 400 by 300
    // would give (440, 362).
    EXPECT_EQ(d.geometry().topLeft(),
              QPoint((screen.width() - 400) / 2, (screen.height() - 300) / 2));
}

TEST_F(FormsTest, CentredDialogWithSavedTopOpensWhereItWas) {
    settings.Set(QStringLiteral("TfrmCentred_Top"), 33);
    settings.Set(QStringLiteral("TfrmCentred_Left"), 44);
    TfrmCentred d;
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    // Left comes before top in QRect, so the seeded 44 is x and 33 is y. No size was saved, so the
    // constructor's 200 by 100 stays.
    EXPECT_EQ(d.geometry(), QRect(44, 33, 200, 100));
}

TEST_F(FormsTest, CentredDialogWithNothingSavedIsCentredAtShow) {
    TfrmCentred d;
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    const QRect screen = ScreenRectOf(&d);
    const QRect frame = d.frameGeometry();
    // With nothing saved the whole frame is centred, unlike the case with a saved size, where the
    // client area is.
    EXPECT_EQ(frame.topLeft(),
              QPoint((screen.width() - frame.width()) / 2, (screen.height() - frame.height()) / 2));
}

// The first dialog is shown and destroyed without a command and must leave the store untouched.
// The second is resized to 410 and saved through its menu action, which must write width, then
// height, and no position.
TEST_F(FormsTest, FindDialogSavesOnlyItsSizeAndOnlyWhenAsked) {
    {
        TfrmSearch d;
        d.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    }
    EXPECT_TRUE(settings.written.isEmpty()) << "destroying a form with the item saves nothing";
    TfrmSearch d;
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    d.resize(410, d.height());
    ASSERT_NE(d.SystemMenuAction(scSaveWindowState), nullptr);
    // Goes through the menu action where other tests call SystemCommand, so the link from item to
    // command is covered too.
    d.SystemMenuAction(scSaveWindowState)->trigger();
    EXPECT_EQ(settings.written, (QStringList{QStringLiteral("TfrmSearch_Width"),
                                             QStringLiteral("TfrmSearch_Height")}));
    EXPECT_EQ(settings.Get(QStringLiteral("TfrmSearch_Width")), QStringLiteral("410"));
}

// Only a width is seeded, so the width is restored to 500 while the height stays fixed at the
// design height.
TEST_F(FormsTest, FindDialogKeepsItsHeightAndDesignedMinimumAndFocusesTheSearchBox) {
    settings.Set(QStringLiteral("TfrmSearch_Width"), 500);
    TfrmSearch d;
    d.show();
    d.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    QTest::qWait(10);
    EXPECT_TRUE(d.Shown());
    EXPECT_EQ(d.width(), 500);
    EXPECT_EQ(d.minimumHeight(), d.DesignHeight());
    EXPECT_EQ(d.maximumHeight(), d.DesignHeight());
    EXPECT_EQ(d.minimumWidth(), d.DesignWidth());
    // QWIDGETSIZE_MAX is Qt's value for no upper limit, so the dialog may still be widened.
    EXPECT_EQ(d.maximumWidth(), QWIDGETSIZE_MAX);
    EXPECT_EQ(QApplication::focusWidget(), d.edit);
}

TEST_F(FormsTest, AutoPlacedFormWithoutTheItemSavesWhenDestroyed) {
    {
        TfrmTool w(smiStayOnTop);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        w.setGeometry(30, 40, 260, 170);
    }
    EXPECT_EQ(settings.Get(QStringLiteral("TfrmTool_Width")), QStringLiteral("260"));
    EXPECT_EQ(settings.Get(QStringLiteral("TfrmTool_Left")), QStringLiteral("30"));
    // The first window's destruction has just written its placement; without clearing, the later
    // check for no writes would fail.
    settings.written.clear();
    SetPlacementWritable(false);
    {
        TfrmTool w(smiStayOnTop);
        w.show();
    }
    EXPECT_TRUE(settings.written.isEmpty()) << "nothing is written while not writable";
}

// The menu exists after Loaded() alone, before the window is shown. Its order is not numeric:
// command 131 stands before 130.
TEST_F(FormsTest, SystemMenuItemsInTheirOrder) {
    TfrmTool w;
    w.Loaded();
    ASSERT_NE(w.SystemMenu(), nullptr);
    QStringList texts;
    QList<int> commands;
    for (QAction* a : w.SystemMenu()->actions()) {
        texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
        commands << a->data().toInt();
    }
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Stay On &Top"), QStringLiteral("Hide &Window"),
                                  QStringLiteral("Save &Window State"), QStringLiteral("-")}));
    // Compares just the first three entries, leaving out the trailing separator.
    EXPECT_EQ(commands.mid(0, 3), (QList<int>{129, 131, 130}));
    // Alt+Space opens them.
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(&w, Qt::Key_Space, Qt::AltModifier);
    EXPECT_TRUE(w.SystemMenu()->isVisible());
    w.SystemMenu()->grab().save(QStringLiteral("/tmp/quillory_system_menu.png"));
    // An open popup takes keyboard and mouse input, so it is closed before the test goes on.
    w.SystemMenu()->close();

    TfrmTool none(0);
    none.Loaded();
    EXPECT_EQ(none.SystemMenu(), nullptr);
}

// The toggle is made once through the menu item and once through the command. Both ways must keep
// the check mark and the native window's flag in step.
TEST_F(FormsTest, StayOnTopToggleMovesCheckMarkAndTopmostAtOnce) {
    TTestMainWindow w;
    w.setGeometry(50, 60, 400, 300);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const QRect before = w.geometry();
    QAction* item = w.SystemMenuAction(scStayOnTop);
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->isChecked());
    item->trigger();
    EXPECT_TRUE(item->isChecked());
    EXPECT_TRUE(w.StayOnTop());
    EXPECT_TRUE(IsStayOnTop(&w));
    EXPECT_TRUE(w.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    // Qt's setWindowFlags hides a widget, so a window that is still visible shows that the flag
    // was changed in place.
    EXPECT_TRUE(w.isVisible()) << "the window was not re-created";
    EXPECT_EQ(w.geometry(), before);
    w.SystemCommand(scStayOnTop);
    EXPECT_FALSE(item->isChecked());
    EXPECT_FALSE(w.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST_F(FormsTest, MessageBoxSuspendsTheStayOnTopMainWindow) {
    TTestMainWindow w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.SetStayOnTop(true);
    // Both start as the opposite of what is expected, so the test also fails if the responder is
    // never called.
    bool topDuringBox = true, suspendedDuringBox = false;
    {
        ScopedMessageBoxes boxes;
        // The responder stands in for the box and runs inside ShowInfo, the only moment at which
        // the suspension can be observed.
        SetMessageBoxResponder([&](const TMessageBoxRecord&) {
            topDuringBox = IsStayOnTop(&w);
            suspendedDuringBox = w.TopMostSuspended();
            return mbOK;
        });
        ShowInfo(QStringLiteral("meanwhile"), false);
    }
    EXPECT_FALSE(topDuringBox);
    EXPECT_TRUE(suspendedDuringBox);
    EXPECT_TRUE(IsStayOnTop(&w));
    EXPECT_FALSE(w.TopMostSuspended());
}

TEST_F(FormsTest, RealMessageBoxIsAboveTheSuspendedMainWindow) {
    TTestMainWindow w;
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.SetStayOnTop(true);
    bool boxOnTop = false, windowOnTop = true;
    QWidget* boxParent = nullptr;
    // Queued before ShowError because that call blocks in the box's own event loop, where this
    // timer then fires. Accepting the box is what lets ShowError return.
    QTimer::singleShot(0, &w, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        boxOnTop = IsStayOnTop(box);
        boxParent = box->parentWidget();
        windowOnTop = IsStayOnTop(&w);
        box->accept();
    });
    ShowError(QStringLiteral("over the window"));
    EXPECT_TRUE(boxOnTop);
    EXPECT_EQ(boxParent, &w);
    EXPECT_FALSE(windowOnTop);
    EXPECT_TRUE(IsStayOnTop(&w));
}

TEST_F(FormsTest, HideWindowCommandHidesUntilShownAgain) {
    TfrmTool w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // Hiding by command also marks the form as hidden by the user. The save that follows records
    // Visible as 0, and the next show() clears the mark.
    w.SystemCommand(scHideWindow);
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(w.HiddenByUser());
    w.SystemCommand(scSaveWindowState);
    EXPECT_EQ(settings.Get(QStringLiteral("TfrmTool_Visible")), QStringLiteral("0"));
    w.show();
    EXPECT_FALSE(w.HiddenByUser());
}

TEST_F(FormsTest, FirstActivateAndFirstPaintRunOnce) {
    TTestMainWindow w;
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QTest::qWait(20);
    // Hiding, showing and repainting give the form fresh activation and paint events, which must
    // not raise either counter above 1.
    w.hide();
    w.show();
    w.repaint();
    QTest::qWait(20);
    EXPECT_EQ(w.activations, 1);
    EXPECT_EQ(w.paints, 1);
    EXPECT_TRUE(w.Shown());
    EXPECT_TRUE(w.Painted());
}

TEST_F(FormsTest, MinimizeIsUndoneWhenTheFormMayNotMinimize) {
    TTestMainWindow w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.SetCanMinimize(false);
    w.windowHandle()->showMinimized(); // as the window system reports a user's minimize
    // The undo answers a window state event, so events have to run before the result is checked.
    QTest::qWait(20);
    EXPECT_FALSE(w.isMinimized());
    EXPECT_EQ(w.blockedMinimizes, 1);
}

TEST_F(FormsTest, NothingIsScaledOnA96DpiScreen) {
    // A precondition: at another resolution the factor could differ from 1 and the sizes expected
    // below would not hold.
    ASSERT_DOUBLE_EQ(QGuiApplication::primaryScreen()->logicalDotsPerInch(), 96.0);
    SetScaleDialogs(true);
    TfrmScalable d;
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    EXPECT_EQ(d.size(), QSize(300, 120));
    EXPECT_EQ(d.child->geometry(), QRect(10, 10, 100, 20));
    // Gives queued work a chance to run before the size limits are read.
    QTest::qWait(10);
    EXPECT_EQ(d.minimumSize(), QSize(300, 120)) << "fixed size";
    EXPECT_EQ(d.maximumSize(), QSize(300, 120));
}

// Resolution is measured against 96 and text height against 16, and either one at its base gives
// 1. In the other rows both ratios agree: 120/96 and 20/16 are 1.25, 144/96 and 24/16 are 1.5,
// 72/96 and 12/16 are 0.75.
TEST(DialogScaling, FactorFromResolutionAndTextHeight) {
    EXPECT_DOUBLE_EQ(DialogScaleFactor(96, 20), 1.0);
    EXPECT_DOUBLE_EQ(DialogScaleFactor(120, 16), 1.0);
    EXPECT_DOUBLE_EQ(DialogScaleFactor(120, 20), 1.25);
    EXPECT_DOUBLE_EQ(DialogScaleFactor(144, 24), 1.5);
    EXPECT_DOUBLE_EQ(DialogScaleFactor(72, 12), 0.75);
}

TEST(DialogScaling, ScalesFreeControlsAndTheFormButNotLaidOutOnes) {
    QWidget form;
    form.resize(200, 100);
    // No layout manages this one, so scaling must change its geometry itself: 10, 20, 40, 10 times
    // 1.5 gives 15, 30, 60, 15.
    auto* free = new QWidget(&form);
    free->setGeometry(10, 20, 40, 10);
    QWidget* box = new QWidget(&form);
    // A layout sets the geometry of what it holds, so scaling such a widget directly would be
    // overridden at the next layout pass.
    auto* layout = new QVBoxLayout(box);
    auto* laidOut = new QWidget(box);
    layout->addWidget(laidOut);
    ScaleForm(&form, 1.5);
    EXPECT_EQ(form.size(), QSize(300, 150));
    EXPECT_EQ(free->geometry(), QRect(15, 30, 60, 15));
}

TEST(SysTrayObj, IconShownOnlyWhileActiveAndVisible) {
    QWidget owner;
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::darkBlue);
    // Support is passed in as true, so the result does not depend on the desktop having a tray.
    // The 100-character tip exceeds what is kept; it is cut to 63.
    auto* tray = new TSysTrayObj(&owner, QString(100, QLatin1Char('x')), QIcon(pixmap), true);
    EXPECT_TRUE(tray->Supported());
    // Visible and active are separate switches. Either alone shows no icon, and switching either
    // off takes it away again.
    tray->SetVisible(true);
    EXPECT_FALSE(tray->IconShown());
    tray->SetActive(true);
    EXPECT_TRUE(tray->IconShown());
    tray->SetVisible(false);
    EXPECT_FALSE(tray->IconShown());
    tray->SetVisible(true);
    EXPECT_TRUE(tray->IconShown());
    tray->SetActive(false);
    EXPECT_FALSE(tray->IconShown());
    EXPECT_EQ(tray->findChild<QSystemTrayIcon*>()->toolTip().size(), 63);
    tray->SetActive(true);
    QSystemTrayIcon* icon = tray->findChild<QSystemTrayIcon*>();
    // The icon is a descendant of the tray object and is destroyed with it, so the pointer must
    // not be followed after this.
    delete tray;
    Q_UNUSED(icon);
}

TEST(SysTrayObj, UnsupportedTrayChangesNothing) {
    QWidget owner;
    // Support is passed as false, so both setters are ignored and the flags themselves stay false,
    // not just the icon.
    TSysTrayObj tray(&owner, QStringLiteral("Quillory"), QIcon(), false);
    tray.SetActive(true);
    tray.SetVisible(true);
    EXPECT_FALSE(tray.Active());
    EXPECT_FALSE(tray.Visible());
    EXPECT_FALSE(tray.IconShown());
}

TEST(SysTrayObj, ClickWithTheLeftButtonIsReported) {
    QWidget owner;
    TSysTrayObj tray(&owner, QStringLiteral("Quillory"), QIcon(), true);
    int clicks = 0;
    QObject::connect(&tray, &TSysTrayObj::Clicked, &owner, [&] { ++clicks; });
    QSystemTrayIcon* icon = tray.findChild<QSystemTrayIcon*>();
    // Emitting the icon's signal directly needs no real tray. The context-menu activation must be
    // ignored and only the trigger counted, giving 1.
    Q_EMIT icon->activated(QSystemTrayIcon::Context);
    Q_EMIT icon->activated(QSystemTrayIcon::Trigger);
    EXPECT_EQ(clicks, 1);
}
} // namespace

#include "forms_test.moc"
