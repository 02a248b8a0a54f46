// Enabling rules of menus and buttons, row by row.
#include "app/command_table.h"

#include <gtest/gtest.h>

#include <QSet>

#include <functional>
#include <span>
#include <vector>

namespace {
// Menu items, buttons and their commands are checked in three ways. The table test lets the setup
// of each row change a blank state and compares ItemAllowed with the expected value. The other two
// walk AllItems, so a row added to one of those menu or button tables is covered without a change
// here: one ties names to commands, the other compares the rule of an item with that of its
// command.
struct RuleCase {
    const char* label;
    const char* item;
    std::function<void(TCommandState&)> setup;
    bool allowed;
};

// The other fields keep the defaults of TCommandState, and the table rows rely on them by setting
// only what differs. `blank` stays true even when a row sets `lines`, unless the row clears it.
TCommandState Blank() {
    TCommandState s;
    s.blank = true;
    return s;
}
} // namespace

TEST(CommandRules, Table) {
    const RuleCase cases[] = {
        {"close disabled on one blank page", "Close1", [](TCommandState&) {}, false},
        {"tab-menu close disabled on one blank page", "ClosePage1", [](TCommandState&) {}, false},
        {"close allowed with a second tab", "Close1", [](TCommandState& s) { s.tabs = 2; }, true},
        {"close allowed on a non-blank page", "ClosePage1",
         [](TCommandState& s) { s.blank = false; }, true},
        {"one selected character: no save selection", "SaveSelection1",
         [](TCommandState& s) { s.selLength = 1, s.hasSelection = true; }, false},
        {"two selected characters: save selection", "SaveSelection1",
         [](TCommandState& s) { s.selLength = 2, s.hasSelection = true; }, true},
        {"find on an empty page with a second tab", "Find2", [](TCommandState& s) { s.tabs = 2; },
         true},
        {"no find on a lone empty page", "SBFind", [](TCommandState&) {}, false},
        {"replace needs a writable page", "Replace2",
         [](TCommandState& s) { s.lines = 3, s.readOnly = true; }, false},
        {"search again after a find needs its text", "SearchAgain1",
         [](TCommandState& s) { s.lines = 1; }, false},
        {"search again after a find", "SearchAgain1",
         [](TCommandState& s) { s.lines = 1, s.findTextEmpty = false; }, true},
        {"search again after a replace looks at the replace text", "FindAgain1",
         [](TCommandState& s) {
             // Differs from the row before only in the kind of the last search: the find text is
             // present in both, yet here the item must be off.
             s.lines = 1, s.findTextEmpty = false, s.lastSearchWasReplace = true;
         },
         false},
        {"save needs a modified page", "Save2", [](TCommandState&) {}, false},
        {"undo button needs modified and can-undo", "SBUndo",
         [](TCommandState& s) { s.canUndo = true; }, false},
        {"paste needs clipboard text", "Paste1",
         [](TCommandState& s) { s.clipboardHasText = true; }, true},
        {"no paste into a read-only page", "EditPaste",
         [](TCommandState& s) { s.clipboardHasText = true, s.readOnly = true; }, false},
        {"select all when not all is selected", "SelectAll1",
         [](TCommandState& s) { s.notAllSelected = true; }, true},
        {"view in browser of an untitled page with text", "ViewInBrowser1",
         [](TCommandState& s) { s.lines = 1; }, true},
        {"items without a rule run", "New2", [](TCommandState&) {}, true},
        {"the undo button also needs a modified page", "SBUndo",
         [](TCommandState& s) { s.canUndo = true, s.modified = true; }, true},
        {"the undo item does not", "EditUndo", [](TCommandState& s) { s.canUndo = true; }, true},
        {"a twin of a command has its rule", "Paste2",
         [](TCommandState& s) { s.clipboardHasText = true, s.readOnly = true; }, false},
        {"the close button closes as the menu item does", "SBClosePage", [](TCommandState&) {},
         false},
        {"a misspelt item is never allowed", "Close 1", [](TCommandState& s) { s.tabs = 2; },
         false},
        {"nor is one of another case", "close1", [](TCommandState& s) { s.tabs = 2; }, false},
        {"nor an empty name", "", [](TCommandState&) {}, false},
    };
    for (const RuleCase& c : cases) {
        // Each row gets a new state, so nothing set by one row reaches the next.
        TCommandState s = Blank();
        c.setup(s);
        EXPECT_EQ(ItemAllowed(c.item, s), c.allowed) << c.label;
    }
}

namespace {
// Every row of every table that is an item or a button: its name and its command.
std::vector<std::pair<QString, TCommandId>> AllItems() {
    std::vector<std::pair<QString, TCommandId>> items;
    // Rows without a command are skipped, which also keeps the dereference of item.command valid.
    for (std::span<const TMenuItem> menu :
         {MainMenuItems(), TabMenuItems(), EditorMenuItems(), ShortcutItems(), AboutMenuItems()})
        for (const TMenuItem& item : menu)
            if (item.command) items.emplace_back(QString::fromLatin1(item.name), *item.command);
    for (std::span<const TButtonItem> bar : {LargeButtonItems(), SmallButtonItems()})
        for (const TButtonItem& b : bar)
            items.emplace_back(QString::fromLatin1(b.name), b.command);
    return items;
}
} // namespace

TEST(CommandTables, EveryCommandHasAnItemAndEveryItemNameIsItsOwn) {
    const auto items = AllItems();
    // Indexed by the number of the command. Marks are set while the items are walked and looked at
    // afterwards, which finds commands that no item or button reaches.
    std::vector<bool> reached(kCommandCount, false);
    QSet<QString> names;
    for (const auto& [name, command] : items) {
        // ASSERT ends the test here, because a number out of range would index past the end of
        // `reached`.
        ASSERT_LT(int(command), kCommandCount) << name.toStdString();
        reached[size_t(command)] = true;
        // The set spans all the tables, so a name used in a menu and again on a button fails too.
        EXPECT_FALSE(names.contains(name)) << "two items named " << name.toStdString();
        names.insert(name);
        // Looking the name up must lead back to the command of the very row it came from.
        EXPECT_EQ(ItemCommand(name), command) << name.toStdString();
    }
    for (int i = 0; i < kCommandCount; ++i)
        EXPECT_TRUE(reached[size_t(i)]) << "command " << i << " has no item or button";
}

TEST(CommandTables, AnItemIsAllowedExactlyWhenItsCommandIs) {
    // Two states that tell most rules apart: an empty read-only page, and a modified page with
    // a selection, text on the clipboard and a second tab.
    TCommandState empty = Blank();
    empty.readOnly = true;
    TCommandState busy;
    busy.modified = busy.canUndo = busy.hasSelection = busy.clipboardHasText = true;
    busy.selLength = 5, busy.lines = 3, busy.tabs = 2, busy.notAllSelected = true;
    busy.findTextEmpty = false, busy.fileExists = busy.hasFileName = true;
    for (const TCommandState& s : {empty, busy})
        for (const auto& [name, command] : AllItems()) {
            // This button is stricter than its command: with canUndo set and modified not set, the
            // table above expects false for "SBUndo" but true for "EditUndo".
            if (name == QLatin1String("SBUndo")) continue; // its own condition, above
            EXPECT_EQ(ItemAllowed(name, s), CommandAllowed(command, s)) << name.toStdString();
        }
}
