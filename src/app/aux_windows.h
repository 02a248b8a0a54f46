// TAuxWindows: the auxiliary windows in the main window — text statistics, the ruler above the
// documents, the document selector, the About box and the splash — with their commands, menu
// captions and settings.
#pragma once

#include "app/window_selector.h"
#include "dialogs/about_box.h"

#include <QFont>
#include <QObject>
#include <QPointer>

class QMenu;
class TRuler;
class TSplash;
class TWindowHost;

class TAuxWindows : public QObject, private TAboutHost {
    Q_OBJECT
public:
    // The ruler is the main window's (above the documents); the splash may be null.
    TAuxWindows(TWindowHost& host, TRuler* ruler, TSplash* splash);

    TRuler* Ruler() const { return ruler_; }
    TWindowSelector& Selector() { return selector_; }

    // After the settings were read: the ruler's visibility and unit.
    void ApplySettings();
    // Before the settings are written: whether the selector is open, and its placement.
    void StoreSettings(bool savePlacement);
    // The main window's first activation: the ruler's font, the selector when "ShowSelector"
    // is on, and the splash closes (at once when the settings file existed).
    void MainWindowShown(bool settingsFileExisted);
    // After a change of the pages, their names or the current page.
    void PagesChanged();

    // The commands.
    void TextStatistics1Click();
    void HideRuler1Click();
    void Ruler1Click();
    void PageSelector1Click();
    void About3Click();

private:
    // TAboutHost
    bool MainWindowShowing() const override;
    void OpenAddress(const QString& address) override;

    void menuOpening(QMenu* menu);
    void followFont();

    TWindowHost& host_;
    TRuler* ruler_;
    QPointer<TSplash> splash_;
    TWindowSelector selector_;
    QFont rulerFont_;
    bool fontKnown_ = false;
};
