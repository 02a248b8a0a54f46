// Enabling rules of the menus, the tab menu, the editor menu and the tool buttons.
#include "app/command_rules.h"

#include <QHash>

#include <functional>

namespace {
using Rule = std::function<bool(const TCommandState&)>;

bool findAllowed(const TCommandState& s) {
    return s.lines > 0 || s.tabs >= 2;
}
bool replaceAllowed(const TCommandState& s) {
    return findAllowed(s) && !s.readOnly;
}
bool searchAgainAllowed(const TCommandState& s) {
    return s.lastSearchWasReplace ? replaceAllowed(s) && !s.replaceTextEmpty
                                  : findAllowed(s) && !s.findTextEmpty;
}
bool canCut(const TCommandState& s) {
    return !s.readOnly && s.hasSelection;
}
bool canPaste(const TCommandState& s) {
    return !s.readOnly && s.clipboardHasText;
}
bool canClear(const TCommandState& s) {
    return !s.readOnly && s.lines > 0;
}
bool canUndo(const TCommandState& s) {
    return !s.readOnly && s.canUndo;
}
bool notBlank(const TCommandState& s) {
    return !s.blank;
}
bool modified(const TCommandState& s) {
    return s.modified;
}
bool writable(const TCommandState& s) {
    return !s.readOnly;
}
bool twoTabs(const TCommandState& s) {
    return s.tabs >= 2;
}
bool hasLines(const TCommandState& s) {
    return s.lines > 0;
}
bool editableLines(const TCommandState& s) {
    return !s.readOnly && s.lines > 0;
}
bool caseChangeAllowed(const TCommandState& s) {
    return !s.readOnly && s.hasSelection;
}

const QHash<QString, Rule>& rules() {
    static const QHash<QString, Rule> table = {
        // File menu
        {"Save2", modified},
        {"SaveSelection1", [](const TCommandState& s) { return s.selLength > 1; }},
        {"SaveAs2", notBlank},
        {"Print2", notBlank},
        {"SaveAll1", twoTabs},
        {"CloseAll1", twoTabs},
        {"Close1", [](const TCommandState& s) { return !s.blank || s.tabs >= 2; }},
        // Edit menu
        {"Undo1", canUndo},
        {"Revert1", [](const TCommandState& s) { return s.fileExists; }},
        {"OverwriteMode1", writable},
        {"Cut1", canCut},
        {"Delete1", canCut},
        {"Copy1", [](const TCommandState& s) { return s.hasSelection; }},
        {"Paste1", canPaste},
        {"PasteNew1", [](const TCommandState& s) { return s.clipboardHasText; }},
        {"ClearAll1", canClear},
        {"SelectAll1", [](const TCommandState& s) { return s.notAllSelected; }},
        {"CopyAll1", hasLines},
        // Edit menu: the Lines, Change Case and Spaces submenus, also in the editor menu
        {"SortLines1", editableLines},
        {"Paragraph1", editableLines},
        {"SplitLines1", editableLines},
        {"AdjustLineBreaks1", editableLines},
        {"Compress1", editableLines},
        {"TruncateBlanks1", editableLines},
        {"Indent1", editableLines},
        {"Unindent1", editableLines},
        {"SortLines2", editableLines},
        {"Paragraph2", editableLines},
        {"SplitLines2", editableLines},
        {"AdjustLineBreaks2", editableLines},
        {"Compress2", editableLines},
        {"TruncateBlanks2", editableLines},
        {"Indent2", editableLines},
        {"Unindent2", editableLines},
        {"InvertCase1", caseChangeAllowed},
        {"UpperCase1", caseChangeAllowed},
        {"LowerCase1", caseChangeAllowed},
        {"Capitalize1", caseChangeAllowed},
        {"InvertCase2", caseChangeAllowed},
        {"UpperCase2", caseChangeAllowed},
        {"LowerCase2", caseChangeAllowed},
        {"Capitalize2", caseChangeAllowed},
        {"SingleSpace1", editableLines},
        {"Tab1", editableLines},
        // Search menu
        {"Find2", findAllowed},
        {"Replace2", replaceAllowed},
        {"SearchAgain1", searchAgainAllowed},
        // Document menu
        {"InsertDate1", writable},
        {"InsertFile1", writable},
        {"InsertPageBreak1", writable},
        // Shortcut-only items
        {"DeleteLine1", editableLines},
        {"InsertDate2", writable},
        {"AddToFavorites1",
         [](const TCommandState& s) {
             return s.hasFileName && s.favoritesLoaded && !s.inFavorites;
         }},
        {"DeleteFile1", [](const TCommandState& s) { return s.hasFileName; }},
        // Tools menu
        {"AddtoClipbook1", [](const TCommandState& s) { return s.clipbookOpen && s.hasSelection; }},
        {"ReplaceWord1",
         [](const TCommandState& s) { return s.clipbookOpen && !s.readOnly && s.lines > 0; }},
        {"ViewInBrowser1",
         [](const TCommandState& s) {
             return s.lines > 0 && (!s.hasFileName || s.viewableInBrowser);
         }},
        // Tab-bar shortcut menu
        {"ClosePage1", [](const TCommandState& s) { return !(s.blank && s.tabs == 1); }},
        {"CloseAllPages1", twoTabs},
        {"Save1", modified},
        {"SaveAs1", notBlank},
        {"Print1", notBlank},
        // Editor context menu
        {"Find1", findAllowed},
        {"Replace1", replaceAllowed},
        {"FindAgain1", searchAgainAllowed},
        {"AddtoClipbook2", [](const TCommandState& s) { return s.clipbookOpen && s.hasSelection; }},
        {"EditUndo", canUndo},
        {"EditOverwrite", writable},
        {"EditCut", canCut},
        {"EditCopy", [](const TCommandState& s) { return s.hasSelection; }},
        {"EditPaste", canPaste},
        {"EditDelete", canCut},
        {"EditClearAll", canClear},
        {"EditSelectAll", [](const TCommandState& s) { return s.notAllSelected; }},
        // Tool buttons
        {"BBSave", modified},
        {"BBPrint", hasLines},
        {"BBCopy", hasLines},
        {"SBSave", modified},
        {"SBUndo", [](const TCommandState& s) { return s.modified && canUndo(s); }},
        {"SBPrint", hasLines},
        {"SBCopy", hasLines},
        {"SBPasteTime", writable},
        {"SBFind", findAllowed},
        {"SBReplace", replaceAllowed},
    };
    return table;
}
} // namespace

bool CommandAllowed(const QString& name, const TCommandState& s) {
    const auto it = rules().constFind(name);
    return it == rules().constEnd() || (*it)(s);
}
