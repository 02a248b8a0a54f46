// Enabling rules of the menus, the tab menu, the editor menu and the tool buttons.
#include "app/command_rules.h"

namespace {
bool findAllowed(const TCommandState& s) {
    return s.lines > 0 || s.tabs >= 2;
}
bool replaceAllowed(const TCommandState& s) {
    return findAllowed(s) && !s.readOnly;
}
// The kind of the last search picks the condition. After a replace, a read-only page gives false
// whatever the search texts are; after a find, the same page passes if it has lines and the find
// text is not empty.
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

} // namespace

// Every command has its decision here: a command missing from the switch fails the build.
#pragma GCC diagnostic push
#pragma GCC diagnostic error "-Wswitch"
bool CommandAllowed(TCommandId command, const TCommandState& s) {
    using C = TCommandId;
    // The switch has no default label because -Wswitch stays silent when there is one, and a
    // command without a case would then compile.
    switch (command) {
    // File menu
    case C::Save:
        return modified(s);
    case C::SaveSelection:
        // One selected character is not enough: selLength 1 gives false, 2 gives true.
        return s.selLength > 1;
    case C::SaveAs:
    case C::Print:
        return notBlank(s);
    case C::PrintNow:
        return hasLines(s);
    case C::SaveAll:
    case C::CloseAll:
        return twoTabs(s);
    case C::Close:
        // The last remaining page can be closed only if it is not blank: blank with tabs 1 gives
        // false, blank with tabs 2 gives true.
        return !s.blank || s.tabs >= 2;
    // Edit menu
    case C::Undo:
        return canUndo(s);
    case C::Redo:
        return !s.readOnly && s.canRedo;
    case C::Reload:
        return s.fileExists;
    case C::OverwriteMode:
        return writable(s);
    case C::Cut:
    case C::Delete:
        return canCut(s);
    case C::Copy:
        return s.hasSelection;
    case C::Paste:
        return canPaste(s);
    case C::PasteNew:
        return s.clipboardHasText;
    case C::ClearAll:
        return canClear(s);
    case C::SelectAll:
        return s.notAllSelected;
    case C::CopyAll:
        return hasLines(s);
    case C::SortLines:
    case C::JoinLines:
    case C::SplitLines:
    case C::AdjustLineBreaks:
    case C::Compress:
    case C::TrimBlanks:
    case C::Indent:
    case C::Unindent:
    case C::SingleSpace:
    case C::SingleTab:
    case C::DeleteLine:
        return editableLines(s);
    case C::InvertCase:
    case C::UpperCase:
    case C::LowerCase:
    case C::Capitalize:
        return caseChangeAllowed(s);
    // Search menu
    case C::Find:
        return findAllowed(s);
    case C::Replace:
        return replaceAllowed(s);
    case C::SearchAgain:
        return searchAgainAllowed(s);
    // Document menu
    case C::InsertDate:
    case C::InsertFile:
    case C::InsertPageBreak:
        return writable(s);
    case C::AddToFavorites:
        return s.hasFileName && s.favoritesLoaded && !s.inFavorites;
    case C::DeleteFile:
        return s.hasFileName;
    // Tools menu
    case C::AddToClipbook:
        return s.clipbookOpen && s.hasSelection;
    case C::ExpandWord:
        return s.clipbookOpen && !s.readOnly && s.lines > 0;
    case C::ViewInBrowser:
        // A page without a file name needs only text; one with a name must also have
        // viewableInBrowser set.
        return s.lines > 0 && (!s.hasFileName || s.viewableInBrowser);
    // Always allowed
    case C::Open:
    case C::New:
    case C::ReopenNothing:
    case C::FavoriteFiles:
    case C::PrinterSetup:
    case C::Exit:
    case C::PageProperties:
    case C::WordWrap:
    case C::Font:
    case C::ConvertText:
    case C::FirstPage:
    case C::LastPage:
    case C::NextPage:
    case C::PreviousPage:
    case C::CurrentPage:
    case C::Rename:
    case C::Preferences:
    case C::HideMenu:
    case C::HideToolBar:
    case C::HideRuler:
    case C::HideStatusBar:
    case C::MultipleCopies:
    case C::StayOnTop:
    case C::Clipbook:
    case C::OpenTemplate:
    case C::NewTemplate:
    case C::DocumentSelector:
    case C::OpenLink:
    case C::TextStatistics:
    case C::HelpContents:
    case C::ReadmeFile:
    case C::WhatsNew:
    case C::HtmlHelp:
    case C::About:
    case C::RepaintEditor:
    case C::IncreaseBuffer:
        return true;
    case C::Count:
        break;
    }
    // Reached for Count, and for a number cast to TCommandId that matches no enumerator, so both
    // are refused.
    return false;
}
#pragma GCC diagnostic pop
