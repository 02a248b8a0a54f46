// TMainCommands: the command vocabulary of the main window — the main menu, the tab-bar menu,
// the editor menu, the shortcut-only menu, the status-bar menu and the two tool bars — as
// named QActions and buttons, each run only while its enabling rule allows it.
#pragma once

#include "app/command_rules.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>

class QAction;
class QMainWindow;
class QMenu;
class QMenuBar;
class QToolButton;
class QWidget;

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

    // Gives a command its handler. The item, its twins in other menus and its buttons run it;
    // until a command has a handler its items stay disabled.
    void SetHandler(const QString& command, std::function<void()> handler);
    bool HasHandler(const QString& command) const { return handlers_.contains(command); }
    // Runs a command as its item would: only when the item's rule allows it now.
    bool Run(const QString& itemName);

    // Called before a menu shows, after the enabling rules were applied: relabelling and ticks.
    std::function<void(QMenu*)> OnMenuOpening;

    // The tool buttons' enabled states from the rules (part of UpdateButtons).
    void UpdateButtonStates();
    // Re-applies the rules to the items of one menu (what opening it does).
    void ApplyRules(QMenu* menu);

private:
    QAction* addItem(QMenu* menu, const QString& name, const QString& caption,
                     const QString& shortcut, const QString& hint, const QString& command);
    void buildMainMenu();
    void buildPopupMenus();
    void buildButtons(QWidget* largeBar, QWidget* smallBar, QToolButton* closeButton);
    QMenu* addMenu(QMenu* parent, const QString& name, const QString& caption);

    QMainWindow* window_;
    QMenuBar* mainMenu_ = nullptr;
    std::function<TCommandState()> state_;
    QHash<QString, QAction*> actions_;
    QHash<QString, QString> commandOf_; // item name → command
    QHash<QString, QToolButton*> buttons_;
    QHash<QString, QMenu*> menus_;
    QHash<QString, std::function<void()>> handlers_;
};
