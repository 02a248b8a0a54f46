// The main window's items as tables — the menus, the shortcut-only items, the tool buttons —
// each naming the command it runs; looking an item up by its name.
#pragma once

#include "app/command_ids.h"
#include "app/command_rules.h"

#include <QString>

#include <optional>
#include <span>

// One row of a menu. The name is the item's object name; ">Name" opens a submenu, "<" closes
// it, "-" (or the caption "-") is a separator.
struct TMenuItem {
    const char* name;
    const char* caption;
    const char* shortcut;              // "" for none; "Ctrl+R; Ctrl+H" for two keys
    const char* hint;                  // "" for none: the hint of the command's first item
    std::optional<TCommandId> command; // none for the menu's structure
};

struct TButtonItem {
    const char* name;
    const char* caption; // large buttons, and "W" of the word-wrap button
    const char* hint;    // "short|long"
    TCommandId command;
    const char* icon; // freedesktop icon name ("document-open"); "" for a text button
    bool enabledAtStart;
    bool onlyWhileModified = false; // besides its command's rule
};

std::span<const TMenuItem> MainMenuItems();
std::span<const TMenuItem> TabMenuItems();    // the tab bar's shortcut menu
std::span<const TMenuItem> EditorMenuItems(); // the document's context menu
std::span<const TMenuItem> ShortcutItems();   // keys that act while a document has the focus
std::span<const TMenuItem> AboutMenuItems();  // the status bar's menu
std::span<const TButtonItem> LargeButtonItems();
std::span<const TButtonItem> SmallButtonItems();

// The command of a named item or button ("Close1", "ClosePage1", "SBClosePage" ...); none for a
// name that is no item.
std::optional<TCommandId> ItemCommand(const QString& name);
// Whether the named item or button may run now: its command's rule (and a button's own
// condition). False for a name that is no item.
bool ItemAllowed(const QString& name, const TCommandState& s);
