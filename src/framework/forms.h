// The base classes of every window: TFixForm (stay-on-top, application events), TEnhForm
// (scaling, size limits, first activation and paint) and TProForm (window-menu items and the
// placement kept in the settings file). Each takes the Qt window class it extends:
// TProForm<QMainWindow>, TProForm<QDialog>, TEnhForm<QDialog> ...
#pragma once

#include "framework/message_boxes.h"
#include "framework/placement.h"
#include "framework/top_most.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QKeySequence>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QShortcut>
#include <QShowEvent>
#include <QTimer>
#include <QWidget>
#include <QWindowStateChangeEvent>

// The dialog-scaling setting ("ScaleDialogs"), program-wide; off at start.
void SetScaleDialogs(bool on);
bool ScaleDialogs();
// The factor a scalable form is scaled by: 1 on a 96-dots-per-inch screen or when the text
// height of "0" in the form's font is 16 pixels, else that height / 16.
double DialogScaleFactor(double logicalDpi, int textHeight);
// Scales the form's size and the geometry of the controls no layout places.
void ScaleForm(QWidget* form, double factor);
// The screen a window is on (the primary screen before it has one).
QRect ScreenRectOf(const QWidget* window);
// The bounds of a window kept wholly on a screen that exists (the screens' available areas),
// leaving room for the window frame.
QRect KeepOnAScreen(const QRect& bounds);

enum TSysMenuItem : int { smiStayOnTop = 2, smiSaveWindowState = 4, smiHideWindow = 8 };
using TSysMenuItems = int;
// Commands of the window-menu items.
enum TSysCommand : int { scStayOnTop = 129, scSaveWindowState = 130, scHideWindow = 131 };

// Chooses the constructor that leaves minimizing and the application events off (print dialog).
struct TNoMinimize {};

template <class Base> class TFixForm : public Base {
public:
    explicit TFixForm(QWidget* parent = nullptr, Qt::WindowFlags flags = {})
        : Base(parent, flags), FCanMinimize(true) {
        QObject::connect(qApp, &QGuiApplication::applicationStateChanged, this,
                         [this](Qt::ApplicationState state) { applicationState(state); });
    }
    TFixForm(TNoMinimize, QWidget* parent, Qt::WindowFlags flags = {}) : Base(parent, flags) {}
    ~TFixForm() override {
        if (suspenderSet_) SetTopMostSuspender(nullptr);
    }

    // Runs the set-up after construction (once); showing the window runs it if nobody did.
    void Loaded() {
        if (loaded_) return;
        loaded_ = true;
        FormLoading();
    }
    bool IsLoaded() const { return loaded_; }

    // The application's main window: it gets the application's events and suspends its
    // stay-on-top around every message box.
    bool AppForm() const { return FAppForm; }
    void SetAppForm(bool value) {
        FAppForm = value;
        if (value && !suspenderSet_) {
            QPointer<QWidget> alive(this); // a box may outlive the window that opened it
            SetTopMostSuspender([alive, this](bool suspend) {
                if (alive) SuspendTopMost(suspend);
            });
            suspenderSet_ = true;
        } else if (!value && suspenderSet_) {
            SetTopMostSuspender(nullptr);
            suspenderSet_ = false;
        }
    }
    bool CanMinimize() const { return FCanMinimize; }
    void SetCanMinimize(bool value) { FCanMinimize = value; }

    bool StayOnTop() const { return FStayOnTop; }
    // Puts the window into the topmost layer or out of it without moving, sizing or
    // activating it; while a message box suspends it, the change waits for the box to close.
    virtual void SetStayOnTop(bool value) {
        if (value == FStayOnTop) return;
        FStayOnTop = value;
        if (!FTopMostSuspended) ApplyStayOnTop(this, value);
    }
    bool TopMostSuspended() const { return FTopMostSuspended; }
    // Before a message box (true): takes this window and the application's other topmost
    // windows out of the topmost layer; after it (false): puts them back. Calls alternate.
    void SuspendTopMost(bool suspend) {
        if (suspend == FTopMostSuspended) return;
        FTopMostSuspended = suspend;
        if (suspend) {
            topMost_.Suspend();
            ApplyStayOnTop(this, false);
        } else {
            topMost_.Resume();
            ApplyStayOnTop(this, FStayOnTop);
        }
    }

    // The application became active, was restored, or lost the activation (main window only).
    virtual void AppActivated() {}
    virtual void AppRestored() {
        if (!FTopMostSuspended) ApplyStayOnTop(this, FStayOnTop);
    }
    virtual void AppDeactivated() {
        if (!FTopMostSuspended && IsStayOnTop(this) != FStayOnTop) ApplyStayOnTop(this, FStayOnTop);
    }

    void setVisible(bool visible) override {
        if (visible) Loaded();
        Base::setVisible(visible);
    }

protected:
    // The set-up steps, base class first: here the stay-on-top state comes from the flags.
    virtual void FormLoading() {
        styleStayOnTop_ = IsStayOnTop(this);
        FStayOnTop = styleStayOnTop_;
    }
    // The user's minimize was undone because FCanMinimize is off (the main window hides to
    // the tray here).
    virtual void MinimizeBlocked() {}
    bool StyleStayOnTop() const { return styleStayOnTop_; }

    void changeEvent(QEvent* event) override {
        Base::changeEvent(event);
        if (event->type() != QEvent::WindowStateChange) return;
        const Qt::WindowStates old = static_cast<QWindowStateChangeEvent*>(event)->oldState();
        const Qt::WindowStates now = this->windowState();
        if ((now & Qt::WindowMinimized) && !(old & Qt::WindowMinimized)) {
            // Only the user's (the window system's) minimize is refused, not the program's.
            if (!FCanMinimize && event->spontaneous()) {
                this->setWindowState(old & ~Qt::WindowMinimized);
                MinimizeBlocked();
            }
        } else if ((old & Qt::WindowMinimized) && !(now & Qt::WindowMinimized) && FAppForm) {
            AppRestored();
        }
    }

    bool FAppForm = false;
    bool FCanMinimize = false;
    bool FStayOnTop = false;
    bool FTopMostSuspended = false;

private:
    void applicationState(Qt::ApplicationState state) {
        if (!FAppForm) return;
        if (state == Qt::ApplicationActive)
            AppActivated();
        else if (state == Qt::ApplicationInactive)
            AppDeactivated();
    }

    TTopMostWindows topMost_;
    bool styleStayOnTop_ = false;
    bool loaded_ = false;
    bool suspenderSet_ = false;
};

template <class Base> class TEnhForm : public TFixForm<Base> {
    using Fix = TFixForm<Base>;

public:
    using Fix::Fix;

    bool Shown() const { return FShown; }
    bool Painted() const { return FPainted; }
    int DesignWidth() const { return FDesignWidth; }
    int DesignHeight() const { return FDesignHeight; }
    // Set in the constructor: they take effect while the form is set up.
    void SetScalable(bool value) { FScalable = value; }
    void SetFixedSize(bool value) { FFixedSize = value; }
    void SetFirstFocus(QWidget* control) { FFirstFocus = control; }

protected:
    void FormLoading() override {
        Fix::FormLoading();
        if (!this->testAttribute(Qt::WA_Resized)) this->adjustSize();
        if (FScalable && ScaleDialogs()) {
            const QScreen* screen =
                this->screen() ? this->screen() : QGuiApplication::primaryScreen();
            ScaleForm(this, DialogScaleFactor(screen ? screen->logicalDotsPerInch() : 96.0,
                                              this->fontMetrics().height()));
        }
        FDesignWidth = this->width();
        FDesignHeight = this->height();
    }

    // Once, after the first activation (or the first showing where no activation comes).
    virtual void FirstActivate() {
        FShown = true;
        ApplySizeLimits();
        if (FFirstFocus) FFirstFocus->setFocus(Qt::ActiveWindowFocusReason);
    }
    // Once, after the first paint.
    virtual void FirstPaint() { FPainted = true; }
    // The limits on resizing, from the designed size.
    virtual void ApplySizeLimits() {
        if (FFixedSize) this->setFixedSize(FDesignWidth, FDesignHeight);
    }

    bool event(QEvent* event) override {
        const bool result = Fix::event(event);
        switch (event->type()) {
        case QEvent::WindowActivate:
        case QEvent::Show:
            if (!activateQueued_) {
                activateQueued_ = true;
                QTimer::singleShot(0, this, [this] { FirstActivate(); });
            }
            break;
        case QEvent::Paint:
            if (!paintQueued_) {
                paintQueued_ = true;
                QTimer::singleShot(0, this, [this] { FirstPaint(); });
            }
            break;
        default:
            break;
        }
        return result;
    }

    bool FFixedSize = false;
    bool FShown = false;
    bool FPainted = false;
    bool FScalable = false;
    QPointer<QWidget> FFirstFocus;
    int FDesignWidth = 0;
    int FDesignHeight = 0;

private:
    bool activateQueued_ = false;
    bool paintQueued_ = false;
};

template <class Base> class TProForm : public TEnhForm<Base> {
    using Enh = TEnhForm<Base>;

public:
    using Enh::Enh;
    ~TProForm() override {
        if (this->IsLoaded() && FAutoPlacement && !(FSysMenuItems & smiSaveWindowState))
            SavePlacement();
    }

    bool HiddenByUser() const { return FHiddenByUser; }
    bool StartMinimized() const { return FStartMinimized; }
    TPlacementParts PlacementParts() const { return FPlacementParts; }
    // While the main window minimizes to the tray it neither saves nor restores some parts.
    void SetPlacementParts(TPlacementParts parts) { FPlacementParts = parts; }
    QRect NormalBounds() const { return FNormalBounds; }
    // The settings keys' prefix: FIniPrefix, else the class name.
    QString IniPrefix() const {
        if (!FIniPrefix.isEmpty()) return FIniPrefix.left(80);
        return className_.isEmpty() ? QString::fromLatin1(this->metaObject()->className())
                                    : className_;
    }
    QString IniSection() const {
        return FIniSection.isEmpty() ? kRestoreWindowsSection : FIniSection;
    }

    void SetStayOnTop(bool value) override {
        Enh::SetStayOnTop(value);
        if (QAction* item = SystemMenuAction(scStayOnTop)) item->setChecked(this->FStayOnTop);
    }

    // The window-menu items (checked "Stay On &Top", "Hide &Window", "Save &Window State"):
    // Alt+Space opens them; a form may also put them into a menu of its own.
    QMenu* SystemMenu() const { return systemMenu_; }
    QAction* SystemMenuAction(int command) const {
        if (!systemMenu_) return nullptr;
        for (QAction* action : systemMenu_->actions())
            if (action->data().toInt() == command) return action;
        return nullptr;
    }
    // Carries out a window-menu command (scStayOnTop, scSaveWindowState, scHideWindow).
    void SystemCommand(int command) {
        switch (command) {
        case scStayOnTop:
            SetStayOnTop(!this->FStayOnTop);
            break;
        case scSaveWindowState:
            SavePlacement();
            WindowStateSaved();
            break;
        case scHideWindow:
            FHiddenByUser = true;
            this->hide();
            break;
        default:
            break;
        }
    }

    // The current width, height, top and left while the window is normal; otherwise the
    // bounds it will return to.
    void RememberNormalBounds() {
        const Qt::WindowStates state = this->windowState();
        if (!(state & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)))
            FNormalBounds = this->geometry();
        else if (this->normalGeometry().isValid())
            FNormalBounds = this->normalGeometry();
    }

    void SavePlacement() {
        if (!PlacementWritable()) return;
        RememberNormalBounds();
        TPlacement placement;
        placement.visible = !FHiddenByUser;
        placement.normalBounds = FNormalBounds;
        placement.stayOnTop = this->FStayOnTop;
        const Qt::WindowStates state = this->windowState();
        placement.windowState = (state & Qt::WindowMinimized)   ? pwsMinimized
                                : (state & Qt::WindowMaximized) ? pwsMaximized
                                                                : pwsNormal;
        WritePlacement(PlacementStore(), IniSection(), IniPrefix(), FPlacementParts, placement);
    }

    void RestorePlacement() {
        TPlacement current;
        current.visible = !FHiddenByUser;
        current.normalBounds = this->geometry();
        const TPlacementRead read =
            ReadPlacement(PlacementStore(), IniSection(), IniPrefix(), FPlacementParts, current,
                          this->StyleStayOnTop(), FScreenCentred, ScreenRectOf(this));
        const TPlacement& p = read.placement;
        if ((FPlacementParts & (ppAll | ppVisible))) FHiddenByUser = !p.visible;
        // A stored place may lie off every screen now, a stored size beyond the screen.
        if (read.positionFound) {
            centreAtShow_ = false;
            this->setGeometry(KeepOnAScreen(p.normalBounds));
        } else if (read.centred) {
            this->resize(KeepOnAScreen(p.normalBounds).size());
            centreAtShow_ = true; // on the screen it shows on, with its frame
        } else if (read.sizeFound) {
            this->resize(KeepOnAScreen(p.normalBounds).size());
        }
        RememberNormalBounds();
        SetStayOnTop(p.stayOnTop);
        if (FPlacementParts & (ppAll | ppWindowState)) {
            if (p.windowState == pwsMinimized) {
                if (this->FAppForm)
                    FStartMinimized = true;
                else
                    this->setWindowState(this->windowState() | Qt::WindowMinimized);
            } else if (p.windowState == pwsMaximized) {
                this->setWindowState(Qt::WindowMaximized);
            } else {
                this->setWindowState(Qt::WindowNoState);
            }
        }
    }

protected:
    // The subclass sets its choices here (FAutoPlacement, FSysMenuItems, FPlacementParts ...).
    virtual void SetupForm() {}
    // After "Save Window State" wrote the placement into the store: the store's owner may
    // write it to disk.
    virtual void WindowStateSaved() {}

    void FormLoading() override {
        Enh::FormLoading();
        className_ = QString::fromLatin1(this->metaObject()->className()); // for the destructor
        FPlacementParts = ppAll;
        SetupForm();
        centreAtShow_ = FScreenCentred; // as the form set it up
        RememberNormalBounds();
        if (FAutoPlacement)
            RestorePlacement();
        else
            SetStayOnTop(this->StyleStayOnTop());
        AddSystemMenuItems();
    }

    void AddSystemMenuItems() {
        if (systemMenu_ || FSysMenuItems == 0) return;
        systemMenu_ = new QMenu(this);
        auto add = [this](const QString& text, int command) {
            QAction* action = systemMenu_->addAction(text);
            action->setData(command);
            QObject::connect(action, &QAction::triggered, this,
                             [this, command] { SystemCommand(command); });
            return action;
        };
        if (FSysMenuItems & smiStayOnTop) {
            QAction* item = add(QStringLiteral("Stay On &Top"), scStayOnTop);
            item->setCheckable(true);
            item->setChecked(this->FStayOnTop);
        }
        if (FSysMenuItems & smiHideWindow) add(QStringLiteral("Hide &Window"), scHideWindow);
        if (FSysMenuItems & smiSaveWindowState)
            add(QStringLiteral("Save &Window State"), scSaveWindowState);
        systemMenu_->addSeparator();
        auto* shortcut = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Space), this);
        QObject::connect(shortcut, &QShortcut::activated, this,
                         [this] { systemMenu_->popup(this->mapToGlobal(QPoint(0, 0))); });
    }

    void ApplySizeLimits() override {
        Enh::ApplySizeLimits();
        const QSize design(this->FDesignWidth, this->FDesignHeight);
        if (FMinDesignSize) this->setMinimumSize(design);
        if (FFixedWidth) this->setFixedWidth(design.width());
        if (FFixedHeight) this->setFixedHeight(design.height());
    }

    void showEvent(QShowEvent* event) override {
        FHiddenByUser = false;
        if (centreAtShow_ && !event->spontaneous()) {
            centreAtShow_ = false;
            const QRect screen = ScreenRectOf(this);
            const QSize size = this->frameGeometry().size();
            this->move(screen.left() + (screen.width() - size.width()) / 2,
                       screen.top() + (screen.height() - size.height()) / 2);
        }
        Enh::showEvent(event);
    }

    bool FFixedHeight = false;
    bool FFixedWidth = false;
    bool FMinDesignSize = false;
    bool FAutoPlacement = false;
    bool FHiddenByUser = false;
    bool FStartMinimized = false;
    bool FScreenCentred = false; // opens centred on the screen unless a position is restored
    TSysMenuItems FSysMenuItems = 0;
    QRect FNormalBounds;
    TPlacementParts FPlacementParts = ppAll;
    QString FIniPrefix;
    QString FIniSection;

private:
    QMenu* systemMenu_ = nullptr;
    QString className_;
    bool centreAtShow_ = false;
};
