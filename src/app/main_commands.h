// TMainCommands: the command vocabulary of the main window — the main menu, the tab-bar menu,
// the editor menu, the shortcut-only menu, the status-bar menu and the two tool bars — as
// named QActions and buttons, each run only while its enabling rule allows it.
#pragma once

#include "app/command_ids.h"
#include "app/command_rules.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <array>
#include <functional>

class QAction;
class QMainWindow;
class QMenu;
class QMenuBar;
class QToolButton;
class QWidget;
struct TMenuItem;

class TMainCommands : public QObject {
    Q_OBJECT
public:
    // Builds every menu and button; menus are owned by the window, buttons by the bars.
    TMainCommands(QMainWindow* window, QWidget* largeBar, QWidget* smallBar,
                  QToolButton* closeButton, std::function<TCommandState()> state);

    QAction* Action(const QString& name) const { return actions_.value(name); }
    QToolButton* Button(const QString& name) const { return buttons_.value(name); }
    QMenu* Menu(const QString& name) const { return menus_.value(name); }
    QMenuBar* MainMenu() const { return mainMenu_; }

    // Gives a command its handler (see command_ids.h). All its items — menus, twins, keys,
    // buttons — run it; until a command has a handler its items stay disabled.
    void SetHandler(TCommandId command, std::function<void()> handler);
    bool HasHandler(TCommandId command) const;
    // The command has an item or a button.
    bool HasItem(TCommandId command) const;
    // Runs a command when its rule allows it now; false when it did not run.
    bool Run(TCommandId command);
    // Runs the command of the named item as the item would: only when the item's rule allows
    // it now. False for a name that is no item.
    bool Run(const QString& itemName);

    // Called before a menu shows, after the enabling rules were applied: relabelling and ticks.
    std::function<void(QMenu*)> OnMenuOpening;

    // The tool buttons' enabled states from the rules (part of UpdateButtons).
    void UpdateButtonStates();
    // Re-applies the rules to the items of one menu (what opening it does).
    void ApplyRules(QMenu* menu);

private:
    QAction* addItem(QMenu* menu, const TMenuItem& item);
    const std::function<void()>& handler(TCommandId command) const;
    void buildMainMenu();
    void buildPopupMenus();
    void buildButtons(QWidget* largeBar, QWidget* smallBar, QToolButton* closeButton);
    QMenu* addMenu(QMenu* parent, const QString& name, const QString& caption);

    QMainWindow* window_;
    QMenuBar* mainMenu_ = nullptr;
    std::function<TCommandState()> state_;
    QHash<QString, QAction*> actions_;
    QHash<QString, TCommandId> commandOf_;           // item or button name → command
    std::array<QString, kCommandCount> firstItemOf_; // the command's first item: its hint
    QHash<QString, QToolButton*> buttons_;
    QHash<QString, QMenu*> menus_;
    std::array<std::function<void()>, kCommandCount> handlers_;
};
