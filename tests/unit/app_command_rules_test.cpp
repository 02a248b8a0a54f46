// Enabling rules of menus and buttons, row by row.
#include "app/command_rules.h"

#include <gtest/gtest.h>

#include <functional>

namespace {
struct RuleCase {
    const char* label;
    const char* item;
    std::function<void(TCommandState&)> setup;
    bool allowed;
};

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
    };
    for (const RuleCase& c : cases) {
        TCommandState s = Blank();
        c.setup(s);
        EXPECT_EQ(CommandAllowed(c.item, s), c.allowed) << c.label;
    }
}
