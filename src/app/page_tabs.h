// TPageTabs: the open documents as tabs over one stack of pages; creating, selecting,
// reordering and closing pages. The main window's page handlers delegate here.
#pragma once

#include "framework/message_boxes.h"

#include <QObject>
#include <QString>

#include <functional>

class QStackedWidget;
class TEnhTabSet;
class TFilePage;
struct TPageContext;

class TPageTabs : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        std::function<bool(TFilePage*)> savePage;      // SavePage of the file layer
        std::function<bool()> autoSaveFiles;           // setting "AutoSaveFiles"
        std::function<void(TFilePage*)> pageLeaving;   // history and stored properties
        std::function<void(TFilePage*)> setupNewPage;  // window events and defaults
        std::function<void(TFilePage*)> applyDefaults; // defaults of a reset page
    };

    TPageTabs(TEnhTabSet* tabs, QStackedWidget* stack, TPageContext* context, Hooks hooks,
              QObject* parent);

    TFilePage* CurrentPage = nullptr;
    int UntitledCounter = 0;
    bool ReuseBlankPage = true;
    bool TabChangeLocked = false;

    TEnhTabSet* Tabs() const { return tabs_; }
    int Count() const;
    TFilePage* Page(int index) const;

    TFilePage* CreatePage();
    bool NewPage(const QString& name, bool newPageWanted);
    bool ClosePage();
    void CloseAllPages();
    TMsgResult QuerySavePage();
    int FindPage(const QString& name) const;
    void SelectPage(int index);
    void UpdateTabCaption(int index);
    void MoveSelectedTab(int target);

Q_SIGNALS:
    // The current page changed (after the tab change processing).
    void CurrentPageChanged(TFilePage* page);

private:
    void tabChanged(int index);

    TEnhTabSet* tabs_;
    QStackedWidget* stack_;
    TPageContext* context_;
    Hooks hooks_;
};
