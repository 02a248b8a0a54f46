// TAuxWindows: commands, settings and events of the auxiliary windows.
#include "app/aux_windows.h"

#include "app/file_page.h"
#include "app/main_commands.h"
#include "app/settings.h"
#include "app/window_host.h"
#include "dialogs/address_link.h"
#include "dialogs/page_selector.h"
#include "dialogs/ruler.h"
#include "dialogs/splash.h"
#include "dialogs/text_statistics_window.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QStatusTipEvent>

#include <algorithm>

// Binds four commands to handlers at construction and then reacts to calls from the window:
// ApplySettings copies the stored ruler state into the ruler, StoreSettings reads it back, and
// MainWindowShown and PagesChanged keep the ruler's font and the selector in step with the pages.
// The ruler holds the live state; HideRuler1Click and Ruler1Click change it first and then copy it
// into the settings. MainWindowShown reads ShowSelector, so the settings have to be loaded before
// it runs.
TAuxWindows::TAuxWindows(TWindowHost& host, TRuler* ruler, TSplash* splash)
    : QObject(host.WindowWidget()), host_(host), ruler_(ruler), splash_(splash), selector_(host) {
    TMainCommands& c = host.Commands();
    c.SetHandler(TCommandId::TextStatistics, [this] { TextStatistics1Click(); });
    c.SetHandler(TCommandId::HideRuler, [this] { HideRuler1Click(); });
    c.SetHandler(TCommandId::DocumentSelector, [this] { PageSelector1Click(); });
    c.SetHandler(TCommandId::About, [this] { About3Click(); });
    // OnMenuOpening holds one callback, so the earlier one is kept by value and run first;
    // assigning without it would cut off whoever was installed before.
    auto previous = c.OnMenuOpening;
    c.OnMenuOpening = [this, previous](QMenu* menu) {
        if (previous) previous(menu);
        menuOpening(menu);
    };
    connect(ruler_, &TRuler::Clicked, this, &TAuxWindows::Ruler1Click);
    // The position under the pointer shows in the status line.
    connect(ruler_, &TRuler::HintChanged, this, [this](const QString& hint) {
        QStatusTipEvent tip(hint);
        QApplication::sendEvent(host_.WindowWidget(), &tip);
    });
}

void TAuxWindows::ApplySettings() {
    const TSettings& s = host_.Settings();
    ruler_->setHidden(s.HideRuler);
    // A stored unit outside 0 to 2 is pulled to the nearest end before the cast, so 7 becomes 2
    // and -1 becomes 0.
    ruler_->SetRulerUnits(TRulerUnits(std::clamp(s.RulerUnits, 0, 2)));
}

void TAuxWindows::StoreSettings(bool savePlacement) {
    TSettings& s = host_.Settings();
    s.ShowSelector = selector_.Selector() != nullptr;
    // isHidden reports the ruler's own flag; isVisible would also be false while the main window
    // is hidden, and a shown ruler would be stored as hidden.
    s.HideRuler = ruler_->isHidden();
    s.RulerUnits = ruler_->RulerUnits();
    if (savePlacement) selector_.SavePlacement();
}

void TAuxWindows::MainWindowShown(bool settingsFileExisted) {
    followFont();
    if (host_.Settings().ShowSelector) selector_.Show();
    if (splash_) splash_->MainWindowShown(settingsFileExisted, host_.StayOnTop());
}

void TAuxWindows::PagesChanged() {
    followFont();
    selector_.PagesChanged();
}

void TAuxWindows::followFont() {
    TFilePage* page = host_.CurrentPage();
    if (!page) return;
    const QFont font = page->font();
    // fontKnown_ covers the first call: a page font equal to the default-constructed rulerFont_
    // would otherwise count as unchanged and not reach the ruler.
    if (fontKnown_ && font == rulerFont_) return;
    fontKnown_ = true;
    rulerFont_ = font;
    ruler_->SetRulerFont(font);
}

void TAuxWindows::TextStatistics1Click() {
    ShowTextStatistics(host_.WindowWidget(), host_.CurrentPage());
}

void TAuxWindows::HideRuler1Click() {
    ruler_->setHidden(!ruler_->isHidden());
    host_.Settings().HideRuler = ruler_->isHidden();
}

void TAuxWindows::Ruler1Click() {
    ruler_->SetRulerUnits(NextRulerUnits(ruler_->RulerUnits()));
    host_.Settings().RulerUnits = ruler_->RulerUnits();
}

void TAuxWindows::PageSelector1Click() {
    selector_.Show();
}

void TAuxWindows::About3Click() {
    ShowAboutBox(*this, host_.WindowWidget());
}

bool TAuxWindows::MainWindowShowing() const {
    return host_.WindowWidget()->isVisible();
}

void TAuxWindows::OpenAddress(const QString& address) {
    OpenAddressInBrowser(address);
}

void TAuxWindows::menuOpening(QMenu* menu) {
    const QString name = menu->objectName();
    TMainCommands& c = host_.Commands();
    if (name == QLatin1String("Options")) {
        if (QAction* item = c.Action(QStringLiteral("HideRuler1")))
            item->setText(ruler_->isHidden() ? QStringLiteral("Show &Ruler")
                                             : QStringLiteral("Hide &Ruler"));
    } else if (name == QLatin1String("Tools")) {
        if (QAction* item = c.Action(QStringLiteral("PageSelector1"))) {
            // A click on a checkable action flips its mark by itself, while PageSelector1Click
            // only calls Show, so the mark is set again from the selector's real state at each
            // opening.
            item->setCheckable(true);
            item->setChecked(selector_.Selector() != nullptr);
        }
    }
}
