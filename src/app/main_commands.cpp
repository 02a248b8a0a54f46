// The menus and tool bars of the main window, built from tables of items.
#include "app/main_commands.h"

#include "app/command_icons.h"
#include "app/command_table.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>

#include <span>

namespace {
// Hints have the form "short|long"; without a bar both helpers return the whole text, which then
// serves as tool tip and status tip alike.
QString shortPart(const QString& hint) {
    return hint.section(QLatin1Char('|'), 0, 0);
}
// Only the first bar divides the hint, so "a|b|c" gives "b|c" here.
QString longPart(const QString& hint) {
    return hint.contains(QLatin1Char('|')) ? hint.section(QLatin1Char('|'), 1) : hint;
}
} // namespace

// The main menu is built first because later items without a hint borrow one from an earlier item
// of the same command. The separator pass needs both menu builders to have filled menus_. The
// state callback is kept and called whenever a rule is checked, so what it refers to must live as
// long as this object.
TMainCommands::TMainCommands(QMainWindow* window, QWidget* largeBar, QWidget* smallBar,
                             QToolButton* closeButton, std::function<TCommandState()> state)
    : QObject(window), window_(window), state_(std::move(state)) {
    buildMainMenu();
    buildPopupMenus();
    buildButtons(largeBar, smallBar, closeButton);
    // Named separators ("N3") are looked up like items.
    for (QMenu* menu : std::as_const(menus_))
        for (QAction* a : menu->actions())
            if (a->isSeparator() && !a->objectName().isEmpty()) actions_.insert(a->objectName(), a);
}

QAction* TMainCommands::addItem(QMenu* menu, const TMenuItem& item) {
    const QString name = QString::fromLatin1(item.name);
    const QString shortcut = QString::fromLatin1(item.shortcut);
    // The row must carry a command; buildItems handles submenu and separator rows itself and does
    // not pass them here.
    const TCommandId command = *item.command;
    auto* action = new QAction(QString::fromUtf8(item.caption), menu); // owned by its menu
    action->setObjectName(name);
    if (!shortcut.isEmpty()) {
        action->setShortcuts(QKeySequence::listFromString(shortcut));
        // The window holds the action too, so its key works while the menu bar is hidden.
        window_->addAction(action);
    }
    QString tip = QString::fromUtf8(item.hint);
    // Remembers the first item built for each command. A later item with an empty hint takes that
    // item's status tip, which is already the long part, so its tool tip shows the long text too.
    QString& first = firstItemOf_[size_t(command)];
    if (tip.isEmpty() && !first.isEmpty()) tip = actions_.value(first)->statusTip();
    if (first.isEmpty()) first = name;
    action->setStatusTip(longPart(tip));
    action->setToolTip(shortPart(tip));
    action->setEnabled(false); // until the command has a handler
    menu->addAction(action);
    actions_.insert(name, action);
    commandOf_.insert(name, command);
    // The item is bound by name, not by handler, so a handler set later is found and the rules of
    // this particular item are checked at the moment it is triggered.
    connect(action, &QAction::triggered, this, [this, name] { Run(name); });
    return action;
}

// A null parent puts the menu on the menu bar, so mainMenu_ must be set before the first call.
QMenu* TMainCommands::addMenu(QMenu* parent, const QString& name, const QString& caption) {
    QMenu* menu = parent ? parent->addMenu(caption) : mainMenu_->addMenu(caption);
    menu->setObjectName(name);
    menu->menuAction()->setObjectName(name);
    menus_.insert(name, menu);
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { ApplyRules(menu); });
    // Qt does not fire the shortcut of a disabled action, so an item greyed out by ApplyRules
    // would otherwise keep a dead key after the state has changed.
    connect(menu, &QMenu::aboutToHide, this, [this, menu] {
        // Shortcuts are checked by the rules when they run: leave implemented items enabled.
        for (QAction* a : menu->actions())
            if (!a->isSeparator() && !a->menu() && commandOf_.contains(a->objectName()) &&
                HasHandler(commandOf_.value(a->objectName())))
                a->setEnabled(true);
    });
    return menu;
}

namespace {
// Reads a flat table as a tree: a name starting with ">" opens a submenu, "<" closes it, "-" is a
// plain separator, and another name with the caption "-" is a named one. Each "<" needs an earlier
// ">". With a null top, items and separators must lie inside a submenu, since there is no menu to
// add them to.
void buildItems(QMenu* top, std::span<const TMenuItem> items,
                const std::function<QMenu*(QMenu*, const QString&, const QString&)>& addMenu,
                const std::function<void(QMenu*, const TMenuItem&)>& addItem) {
    // The last element is the menu that receives the next row: after ">A", ">B" and "<" it is A
    // again.
    std::vector<QMenu*> stack{top};
    for (const TMenuItem& item : items) {
        const QString name = QString::fromLatin1(item.name);
        if (name == QLatin1String("<")) {
            stack.pop_back();
        } else if (name.startsWith(QLatin1Char('>'))) {
            stack.push_back(addMenu(stack.back(), name.mid(1), QString::fromUtf8(item.caption)));
        } else if (name == QLatin1String("-") ||
                   QLatin1String(item.caption) == QLatin1String("-")) {
            QAction* sep = stack.back()->addSeparator();
            // The constructor finds named separators by this object name; plain ones stay unnamed
            // and are left out of actions_.
            if (name != QLatin1String("-")) sep->setObjectName(name);
        } else {
            addItem(stack.back(), item);
        }
    }
}
} // namespace

void TMainCommands::buildMainMenu() {
    mainMenu_ = window_->menuBar();
    mainMenu_->setObjectName(QStringLiteral("MainMenu1"));
    buildItems(
        nullptr, MainMenuItems(),
        [this](QMenu* parent, const QString& name, const QString& caption) {
            return addMenu(parent, name, caption);
        },
        [this](QMenu* menu, const TMenuItem& i) { addItem(menu, i); });
}

void TMainCommands::buildPopupMenus() {
    auto build = [this](const QString& name, std::span<const TMenuItem> items) {
        auto* menu = new QMenu(window_); // owned by the window
        menu->setObjectName(name);
        menus_.insert(name, menu);
        connect(menu, &QMenu::aboutToShow, this, [this, menu] { ApplyRules(menu); });
        buildItems(
            menu, items,
            [this](QMenu* parent, const QString& n, const QString& caption) {
                return addMenu(parent, n, caption);
            },
            [this](QMenu* m, const TMenuItem& i) { addItem(m, i); });
        return menu;
    };
    build(QStringLiteral("mnuMainShortcuts"), TabMenuItems());
    build(QStringLiteral("mnuEditor"), EditorMenuItems());
    // addItem also adds each action with a shortcut to the window, so these keys work without this
    // menu being opened.
    build(QStringLiteral("mnuDummy"), ShortcutItems());
    build(QStringLiteral("mnuAbout"), AboutMenuItems());
}

// largeBar must come without a layout, as it gets a new one, while smallBar must already have a
// QHBoxLayout.
void TMainCommands::buildButtons(QWidget* largeBar, QWidget* smallBar, QToolButton* closeButton) {
    auto make = [this](QWidget* bar, const TButtonItem& b, bool large) {
        auto* button = new QToolButton(bar); // owned by its bar
        button->setObjectName(QString::fromLatin1(b.name));
        const QString hint = QString::fromUtf8(b.hint);
        button->setToolTip(shortPart(hint));
        button->setStatusTip(longPart(hint));
        button->setAutoRaise(true);
        const QString icon = QString::fromLatin1(b.icon);
        if (!icon.isEmpty()) button->setIcon(CommandIcon(icon));
        if (large) {
            button->setText(QString::fromUtf8(b.caption));
            button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
            button->setFixedSize(66, 44);
            button->setIconSize(QSize(20, 20));
        } else {
            // A small button without an icon shows its caption instead and can stay pressed.
            if (icon.isEmpty()) {
                button->setText(QString::fromUtf8(b.caption));
                button->setCheckable(true);
            }
            button->setFixedSize(25, 25);
        }
        button->setEnabled(b.enabledAtStart);
        const TCommandId command = b.command;
        const QString name = button->objectName();
        // The state is asked again at the click, because the button may still look enabled from
        // the last UpdateButtonStates; a click that is not allowed does nothing.
        connect(button, &QToolButton::clicked, this, [this, name, command] {
            if (!HasHandler(command) || !ItemAllowed(name, state_())) return;
            handler(command)();
        });
        buttons_.insert(name, button);
        // Buttons and menu items share this map, so their names must differ: a repeated name would
        // take over the other's command.
        commandOf_.insert(name, command);
        return button;
    };
    auto* largeRow = new QHBoxLayout(largeBar);
    largeRow->setContentsMargins(2, 0, 2, 0);
    largeRow->setSpacing(0);
    for (const TButtonItem& b : LargeButtonItems())
        largeRow->addWidget(make(largeBar, b, true));
    largeRow->addStretch(1);

    auto* smallRow = qobject_cast<QHBoxLayout*>(smallBar->layout());
    // Inserting from position 0 keeps the table's order and places these buttons before whatever
    // the layout already holds.
    int at = 0;
    for (const TButtonItem& b : SmallButtonItems())
        smallRow->insertWidget(at++, make(smallBar, b, false));
    closeButton->setToolTip(QStringLiteral("Close Page"));
    closeButton->setIcon(CommandIcon(QStringLiteral("window-close")));
    closeButton->setStatusTip(QStringLiteral("Close current document"));
    // This button gets no entry in commandOf_; its click runs the command itself, under the
    // command's rule instead of an item's.
    buttons_.insert(QStringLiteral("SBClosePage"), closeButton);
    connect(closeButton, &QToolButton::clicked, this, [this] { Run(TCommandId::Close); });
}

// Enables the menu items of the command at once, whatever the current state; the rules apply when
// a menu opens or an item runs. Button names have no entry in actions_, so buttons wait for
// UpdateButtonStates.
void TMainCommands::SetHandler(TCommandId command, std::function<void()> handler) {
    handlers_[size_t(command)] = std::move(handler);
    for (auto it = commandOf_.cbegin(); it != commandOf_.cend(); ++it)
        if (it.value() == command)
            if (QAction* a = actions_.value(it.key())) a->setEnabled(true);
}

// Count is refused before it can serve as an index, and an empty function counts as no handler.
bool TMainCommands::HasHandler(TCommandId command) const {
    return command != TCommandId::Count && bool(handlers_[size_t(command)]);
}

// Buttons are in commandOf_ as well, so a command found only on a tool bar also gives true.
bool TMainCommands::HasItem(TCommandId command) const {
    for (auto it = commandOf_.cbegin(); it != commandOf_.cend(); ++it)
        if (it.value() == command) return true;
    return false;
}

// Callers check HasHandler first, since calling an empty std::function throws.
const std::function<void()>& TMainCommands::handler(TCommandId command) const {
    return handlers_[size_t(command)];
}

// True means that the handler was called, not that its work succeeded.
bool TMainCommands::Run(TCommandId command) {
    if (!HasHandler(command) || !CommandAllowed(command, state_())) return false;
    handler(command)();
    return true;
}

// Checks the rule of the named item, so two items sharing one command can be allowed at different
// times. An unknown name gives false.
bool TMainCommands::Run(const QString& itemName) {
    const auto it = commandOf_.constFind(itemName);
    if (it == commandOf_.cend() || !HasHandler(*it) || !ItemAllowed(itemName, state_()))
        return false;
    handler (*it)();
    return true;
}

void TMainCommands::ApplyRules(QMenu* menu) {
    // One snapshot of the state serves the whole menu, so its items are judged alike. Submenus are
    // skipped below because each applies the rules when it opens itself.
    const TCommandState s = state_();
    for (QAction* a : menu->actions()) {
        // Items without a name (the Reopen list's files) are no commands: their maker enables them.
        if (a->isSeparator() || a->menu() || a->objectName().isEmpty()) continue;
        const QString name = a->objectName();
        const auto it = commandOf_.constFind(name);
        const bool enabled = it != commandOf_.cend() && HasHandler(*it) && ItemAllowed(name, s);
        if (a->isEnabled() != enabled) a->setEnabled(enabled);
    }
    // Called after the rules, so the hook sees the final enabled states and can still change them.
    if (OnMenuOpening) OnMenuOpening(menu);
}

void TMainCommands::UpdateButtonStates() {
    const TCommandState s = state_();
    for (auto it = buttons_.cbegin(); it != buttons_.cend(); ++it) {
        // Without an entry in commandOf_ the lookup below would return the zero command, and the
        // close button would follow that command's handler.
        if (it.key() == QLatin1String("SBClosePage")) continue;
        const bool enabled = HasHandler(commandOf_.value(it.key())) && ItemAllowed(it.key(), s);
        if (it.value()->isEnabled() != enabled) it.value()->setEnabled(enabled);
    }
}
