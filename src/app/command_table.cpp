// The main window's items as tables: the menus, the shortcut-only items and the tool buttons,
// each with the command it runs.
#include "app/command_table.h"

#include <QHash>
#include <QString>

namespace {
// Defines the window's items as constant rows and answers questions about them by item name. The
// span getters hand the tables out in row order, and two hashes, built from those same getters on
// first use, serve the lookups: buttonsByName finds a button's row, and commandsByName finds the
// command of a menu item or a button. ItemCommand reads the second hash; ItemAllowed goes through
// ItemCommand to CommandAllowed and then looks at the button's row for one more condition. Item
// names are the keys throughout, so each item with a command needs a name of its own across all
// tables.
const char* const kSeparator = "-";

// Main menu: top-level menus and their items; "-" is a separator, ">Name|Caption" opens a
// submenu and "<" closes it.
const TMenuItem kMainMenu[] = {
    {">File", "&File", "", "", {}},
    {"Open2", "&Open...", "Ctrl+O", "Open a document in the editor", TCommandId::Open},
    {"New2", "&New", "Ctrl+N", "Create a new document", TCommandId::New},
    {">Reopen1", "&Reopen", "", "List of recently used files", {}},
    {"Empty1", "[Nothing]", "", "List contains no files", TCommandId::ReopenNothing},
    {"<", "", "", "", {}},
    {"FavoriteFiles2", "Fa&vorite Files...", "Shift+F2",
     "Edit and/or open documents from favorite file list", TCommandId::FavoriteFiles},
    {kSeparator, "", "", "", {}},
    {"Save2", "&Save", "Ctrl+S", "Save document to disk", TCommandId::Save},
    {"SaveSelection1", "Save Selec&tion...", "", "Save selected text", TCommandId::SaveSelection},
    {"SaveAs2", "Save &As...", "Ctrl+Shift+S", "Save document with a new name", TCommandId::SaveAs},
    {"SaveAll1", "Save A&ll", "", "Save all modified documents", TCommandId::SaveAll},
    {kSeparator, "", "", "", {}},
    {"Close1", "&Close Document", "Ctrl+F4", "Close the current document", TCommandId::Close},
    {"CloseAll1", "Close All &Documents", "", "Close all the documents", TCommandId::CloseAll},
    {kSeparator, "", "", "", {}},
    {"PrintSetup1", "Pri&nter Setup...", "", "Change the printer and/or printer options",
     TCommandId::PrinterSetup},
    {"Print2", "&Print...", "Ctrl+P", "Print the current document", TCommandId::Print},
    {kSeparator, "", "", "", {}},
    {"Exit2", "E&xit", "Ctrl+Q", "Quit program", TCommandId::Exit},
    {"<", "", "", "", {}},

    {">Edit", "&Edit", "", "", {}},
    {"Undo1", "&Undo", "Ctrl+Z", "Undo or restore changes made to document", TCommandId::Undo},
    {"Redo1", "&Redo", "Ctrl+Shift+Z", "Redo the change undone last", TCommandId::Redo},
    {"Revert1", "&Reload", "", "Reload last saved version of current document", TCommandId::Reload},
    {"OverwriteMode1", "&Overwrite Mode", "", "Toggle Insert/Overwrite mode",
     TCommandId::OverwriteMode},
    {kSeparator, "", "", "", {}},
    {">Lines1", "&Lines", "", "", {}},
    {"SortLines1", "&Sort", "", "Sort selected lines or whole document", TCommandId::SortLines},
    {"Paragraph1", "&Join Lines", "Ctrl+J",
     "Append next line to current line, or join selected lines", TCommandId::JoinLines},
    {"SplitLines1", "S&plit Lines", "Ctrl+Shift+J", "Split into separate lines",
     TCommandId::SplitLines},
    {"AdjustLineBreaks1", "Adjust Line &Breaks", "",
     "Adjusts all line breaks to be true CR/LF sequences", TCommandId::AdjustLineBreaks},
    {"Compress1", "&Compress", "", "Remove double spacing in selected text or whole document",
     TCommandId::Compress},
    {"TruncateBlanks1", "&Trim Blanks", "",
     "Remove trailing blank and tab characters from current or selected lines",
     TCommandId::TrimBlanks},
    {"Indent1", "&Indent", "Ctrl+I", "Indent current or selected lines", TCommandId::Indent},
    {"Unindent1", "&Unindent", "Ctrl+Shift+I", "Unindent current or selected lines",
     TCommandId::Unindent},
    {"<", "", "", "", {}},
    {">ChangeCase1", "C&hange Case", "", "", {}},
    {"InvertCase1", "&Invert Case", "Ctrl+K", "Invert the case of the selected text",
     TCommandId::InvertCase},
    {"UpperCase1", "&Upper Case", "Ctrl+U", "Change the selected text to upper case",
     TCommandId::UpperCase},
    {"LowerCase1", "&Lower Case", "Ctrl+L", "Change the selected text to lower case",
     TCommandId::LowerCase},
    {"Capitalize1", "&Capitalize", "Ctrl+Shift+K", "Capitalize the selected words",
     TCommandId::Capitalize},
    {"<", "", "", "", {}},
    {">Spaces1", "&Spaces", "", "", {}},
    {"SingleSpace1", "Single &Space", "", "Replace every run of spaces by one space",
     TCommandId::SingleSpace},
    {"Tab1", "Single &Tab", "", "Replace every run of spaces by one tab", TCommandId::SingleTab},
    {"<", "", "", "", {}},
    {kSeparator, "", "", "", {}},
    {"Cut1", "Cu&t", "Ctrl+X", "Cut selected text to clipboard", TCommandId::Cut},
    {"Copy1", "&Copy", "Ctrl+C", "Copy selected text to clipboard", TCommandId::Copy},
    {"Paste1", "&Paste", "Ctrl+V", "Paste text from clipboard to document", TCommandId::Paste},
    {"PasteNew1", "Paste &New", "", "Paste text in a new document", TCommandId::PasteNew},
    {"Delete1", "&Delete", "", "Delete selected text", TCommandId::Delete},
    {"ClearAll1", "Cl&ear All", "", "Clear all text from current document", TCommandId::ClearAll},
    {kSeparator, "", "", "", {}},
    {"SelectAll1", "Select &All", "Ctrl+A", "Select all text in document", TCommandId::SelectAll},
    {"CopyAll1", "Cop&y All", "", "Copy all text in document to clipboard", TCommandId::CopyAll},
    {"<", "", "", "", {}},

    {">Search", "&Search", "", "", {}},
    {"Find2", "&Find...", "Ctrl+F", "Search for text in open documents", TCommandId::Find},
    {"Replace2", "&Replace...", "Ctrl+R; Ctrl+H", "Replace text in open documents",
     TCommandId::Replace},
    {"SearchAgain1", "&Search Again", "F3", "Search/Replace next occurence of string",
     TCommandId::SearchAgain},
    {"<", "", "", "", {}},

    {">Document", "&Document", "", "", {}},
    {"PageProperties2", "&Properties...", "", "Define properties for current document",
     TCommandId::PageProperties},
    {"WordWrap1", "&Word Wrap", "Ctrl+W", "Toggle word wrap on or off in current document",
     TCommandId::WordWrap},
    {"Font1", "&Font...", "", "Change screen font used for current document", TCommandId::Font},
    {kSeparator, "", "", "", {}},
    {"InsertFile1", "&Insert File...", "", "Insert a file at the current cursor position",
     TCommandId::InsertFile},
    {"InsertDate1", "Insert &Date/Time", "F5", "Insert current date and time",
     TCommandId::InsertDate},
    {"InsertPageBreak1", "Insert Page &Break", "",
     "Insert a page break (starts a new page when printing)", TCommandId::InsertPageBreak},
    {"ConvertText2", "Convert to &Ascii Text", "", "Convert current document to ASCII or ANSI",
     TCommandId::ConvertText},
    {kSeparator, "", "", "", {}},
    {"AddToFavorites1", "Add To Fa&vorites", "", "Add current document to \"favorite files\" list",
     TCommandId::AddToFavorites},
    {">GoTo1", "&Go To", "", "", {}},
    {"First1", "&First", "", "Go to the first document", TCommandId::FirstPage},
    {"Last1", "&Last", "", "Go to the last document", TCommandId::LastPage},
    {"Next1", "&Next", "Ctrl+Tab", "Go to the next document", TCommandId::NextPage},
    {"Previous1", "&Previous", "Ctrl+Shift+Tab", "Go to the previous document",
     TCommandId::PreviousPage},
    {kSeparator, "", "", "", {}},
    {"Current1", "&Current", "Ctrl+E", "Give the focus to the current document",
     TCommandId::CurrentPage},
    {"<", "", "", "", {}},
    {kSeparator, "", "", "", {}},
    {"Rename1", "&Rename...", "", "Rename current document", TCommandId::Rename},
    {"DeleteFile1", "D&elete", "", "Delete current document (erases file if it exists on disk)",
     TCommandId::DeleteFile},
    {"<", "", "", "", {}},

    {">Options", "&Options", "", "", {}},
    {"Options1", "&Preferences...", "", "Configure program options", TCommandId::Preferences},
    {kSeparator, "", "", "", {}},
    {"HideMenu1", "Hide &Menu", "", "Hide menu bar (use tab shortcut menu to show again)",
     TCommandId::HideMenu},
    {"HideToolbar1", "Hide &Tool Bar", "", "Hide or show button bar", TCommandId::HideToolBar},
    {"HideRuler1", "Hide &Ruler", "", "Hide or show character ruler", TCommandId::HideRuler},
    {"HideStatusBar2", "Hide &Status Bar", "", "Hide or show status bar (bottom of window)",
     TCommandId::HideStatusBar},
    {kSeparator, "", "", "", {}},
    {"MultipleCopies1", "Multiple Copies", "", "Allow multiple program sessions in memory",
     TCommandId::MultipleCopies},
    {kSeparator, "", "", "", {}},
    {"Stayontop1", "Sta&y-On-Top", "", "When enabled, program stays on top of the others",
     TCommandId::StayOnTop},
    {"<", "", "", "", {}},

    {">Tools", "&Tools", "", "", {}},
    {"Clipbook1", "&Clipbook", "F4", "Display or hide clipbook window", TCommandId::Clipbook},
    {"AddtoClipbook1", "&Add to Clipbook", "Ctrl+Alt+C", "Add selected text to Clipbook",
     TCommandId::AddToClipbook},
    {"OpenTemplate1", "&Open Template...", "", "Open a Clipbook template",
     TCommandId::OpenTemplate},
    {"NewTemplate1", "&New Template", "", "Create a new Clipbook template",
     TCommandId::NewTemplate},
    {"ReplaceWord1", "&Expand Word", "F2",
     "Replaces word in document with corresponding Clipbook item", TCommandId::ExpandWord},
    {kSeparator, "", "", "", {}},
    {"PageSelector1", "&Document Selector", "F6", "Display or hide document selector window",
     TCommandId::DocumentSelector},
    {kSeparator, "", "", "", {}},
    {"ViewInBrowser1", "&View In Browser", "F8", "Show current document in a web browser",
     TCommandId::ViewInBrowser},
    {"OpenLink1", "Open &Link...", "F9", "Open link in browser", TCommandId::OpenLink},
    {kSeparator, "", "", "", {}},
    {"TextStatistics1", "Text &Statistics...", "F10",
     "Get detailed character and word count for current document", TCommandId::TextStatistics},
    {"<", "", "", "", {}},

    {">Help", "&Help", "", "", {}},
    {"Contents1", "&Contents", "F1", "List application help topics", TCommandId::HelpContents},
    {"ReadmeFile1", "&Readme File", "", "Show Readme.txt file", TCommandId::ReadmeFile},
    {"WhatsNew1", "What's &New", "", "Information about the latest program features",
     TCommandId::WhatsNew},
    {"HTMLHelpSeparator", "-", "", "", {}},
    {"HTMLHelp1", "HTML Help", "",
     "Open HTML help file (file must be called Html.Hlp and placed in program directory)",
     TCommandId::HtmlHelp},
    {kSeparator, "", "", "", {}},
    {"About3", "&About", "Shift+F1", "Information about this program", TCommandId::About},
    {"<", "", "", "", {}},
};

// Every command here also stands in the main menu under another item name, HideMenu2 next to
// HideMenu1 for example, so both items follow one rule. The key column is empty in every row: the
// keys these commands have are given in the main menu, and Qt treats a key set on two active
// actions as ambiguous and triggers neither. Reopen2 opens and closes with no rows between, and N3
// is a separator with a name of its own.
const TMenuItem kTabMenu[] = {
    {"HideMenu2", "Hide &Menu", "", "Hide or show menu bar", TCommandId::HideMenu},
    {"HideButtonBar1", "Hide &Tool Bar", "", "Hide or show button bar", TCommandId::HideToolBar},
    {"HideStatusBar1", "Hide Status &Bar", "", "Hide or show status bar (bottom of window)",
     TCommandId::HideStatusBar},
    {kSeparator, "", "", "", {}},
    {"Open1", "&Open...", "", "", TCommandId::Open},
    {"New1", "&New", "", "", TCommandId::New},
    {">Reopen2", "&Reopen", "", "List of recently used files", {}},
    {"<", "", "", "", {}},
    {"FavoriteFiles1", "Fa&vorite Files...", "", "", TCommandId::FavoriteFiles},
    {"Save1", "&Save", "", "", TCommandId::Save},
    {"SaveAs1", "Save &As...", "", "", TCommandId::SaveAs},
    {"Rename2", "R&ename...", "", "Rename current document", TCommandId::Rename},
    {"Print1", "&Print...", "", "", TCommandId::Print},
    {kSeparator, "", "", "", {}},
    {"PageProperties1", "Document Properties...", "", "Change current document settings",
     TCommandId::PageProperties},
    {"ClosePage1", "&Close Document", "", "", TCommandId::Close},
    {"CloseAllPages1", "Close A&ll Documents", "", "Close all documents", TCommandId::CloseAll},
    {kSeparator, "", "", "", {}},
    {"ConvertText1", "Convert to Ascii Text", "", "Convert document to ASCII or ANSI",
     TCommandId::ConvertText},
    {"SetOptions1", "Pre&ferences", "", "", TCommandId::Preferences},
    {"N3", "-", "", "", {}},
    {"Exit1", "E&xit", "", "", TCommandId::Exit},
};

// As in the tab menu, the rows carry no keys and repeat main-menu commands under other names. Each
// row starting with > needs its <, or the rows after it would fall into the submenu; Lines2 and
// ChangeCase2 are opened and closed this way. The opening rows have an empty command, so
// ItemCommand finds nothing for Lines2, with or without the >.
const TMenuItem kEditorMenu[] = {
    {"EditUndo", "&Undo", "", "", TCommandId::Undo},
    {"EditOverwrite", "&Overwrite Mode", "", "", TCommandId::OverwriteMode},
    {kSeparator, "", "", "", {}},
    {"EditCut", "Cu&t", "", "", TCommandId::Cut},
    {"EditCopy", "&Copy", "", "", TCommandId::Copy},
    {"EditPaste", "&Paste", "", "", TCommandId::Paste},
    {"EditDelete", "&Delete", "", "", TCommandId::Delete},
    {"EditClearAll", "Clear All", "", "", TCommandId::ClearAll},
    {kSeparator, "", "", "", {}},
    {">Lines2", "&Lines", "", "", {}},
    {"SortLines2", "&Sort", "", "", TCommandId::SortLines},
    {"Paragraph2", "&Join Lines", "", "", TCommandId::JoinLines},
    {"SplitLines2", "S&plit Lines", "", "", TCommandId::SplitLines},
    {"AdjustLineBreaks2", "Adjust Line &Breaks", "", "", TCommandId::AdjustLineBreaks},
    {"Compress2", "&Compress", "", "Remove empty lines in selected text or whole document",
     TCommandId::Compress},
    {"TruncateBlanks2", "&Trim Blanks", "", "", TCommandId::TrimBlanks},
    {"Indent2", "&Indent", "", "", TCommandId::Indent},
    {"Unindent2", "&Unindent", "", "", TCommandId::Unindent},
    {"<", "", "", "", {}},
    {">ChangeCase2", "C&hange Case", "", "", {}},
    {"InvertCase2", "&Invert Case", "", "", TCommandId::InvertCase},
    {"UpperCase2", "&Upper Case", "", "", TCommandId::UpperCase},
    {"LowerCase2", "&Lower Case", "", "", TCommandId::LowerCase},
    {"Capitalize2", "&Capitalize", "", "", TCommandId::Capitalize},
    {"<", "", "", "", {}},
    {"AddtoClipbook2", "&Add to Clipbook", "", "", TCommandId::AddToClipbook},
    {kSeparator, "", "", "", {}},
    {"Find1", "&Find...", "", "", TCommandId::Find},
    {"Replace1", "&Replace...", "", "", TCommandId::Replace},
    {"FindAgain1", "Search A&gain", "", "Search/Replace next occurence of string",
     TCommandId::SearchAgain},
    {kSeparator, "", "", "", {}},
    {"EditSelectAll", "Select &All", "", "", TCommandId::SelectAll},
};

// Shortcut-only items: they act while the focus is in a document.
const TMenuItem kDummyMenu[] = {
    {"Paste2", "Paste", "Shift+Ins", "", TCommandId::Paste},
    {"DeleteLine1", "Delete Line", "Ctrl+Y", "", TCommandId::DeleteLine},
    {"RepaintEditor1", "RepaintEditor", "F12", "", TCommandId::RepaintEditor},
    {"IncreaseBuffer1", "IncreaseBuffer", "F11", "", TCommandId::IncreaseBuffer},
    {"WordWrap2", "Word Wrap", "", "", TCommandId::WordWrap},
    {"InsertDate2", "Insert &Date", "", "", TCommandId::InsertDate},
    {"DocumentSelector1", "Document Selector", "", "", TCommandId::DocumentSelector},
    {"Clipbook2", "Clipbook", "", "", TCommandId::Clipbook},
    {"ViewInBrowser2", "View In Browser", "", "", TCommandId::ViewInBrowser},
    {"OpenLink2", "Open Link", "", "", TCommandId::OpenLink},
    {"TextStatistics2", "Text Statistics", "", "", TCommandId::TextStatistics},
    {"Current2", "Current", "", "", TCommandId::CurrentPage},
    {"ExpandWord1", "&Expand Word", "", "", TCommandId::ExpandWord},
};

// The third column holds two texts split by a bar, a short title and a longer description. Each
// button must name a command, since its command field goes into commandsByName without the test
// for empty that a menu row gets. BBPrint runs PrintNow, not the menus' Print, and the two rules
// differ: PrintNow asks for lines above 0, Print for a page that is not blank.
const TButtonItem kLargeButtons[] = {
    {"BBOpen", "&Open", "Open Document|Open a document in the editor", TCommandId::Open,
     QStyle::SP_DialogOpenButton, true},
    {"BBNew", "&New", "New Document|Create a new document", TCommandId::New, QStyle::SP_FileIcon,
     true},
    {"BBSave", "&Save", "Save Document|Save document to disk", TCommandId::Save,
     QStyle::SP_DialogSaveButton, false},
    {"BBPrint", "&Print",
     "Print Document|Print document or selected text (uses printer dialog settings)",
     TCommandId::PrintNow, QStyle::SP_FileDialogDetailedView, false},
    {"BBCopy", "&Copy", "Document to Clipboard|Copy the full document to the clipboard",
     TCommandId::CopyAll, QStyle::SP_FileDialogContentsView, false},
    {"BBOptions", "Op&tions", "Preferences|Configure program options", TCommandId::Preferences,
     QStyle::SP_FileDialogInfoView, true},
    {"BBExit", "E&xit", "Exit Editor|Save options and close the editor", TCommandId::Exit,
     QStyle::SP_DialogCloseButton, true},
};

// Every command of the large buttons appears here again under a different name, as SBOpen for
// BBOpen; reusing a name would make one row replace the other in buttonsByName. SBWordWrap is the
// only row with a caption, W, and its StandardPixmap(-1) matches none of Qt's standard pixmaps, so
// the style has no picture to offer for it.
const TButtonItem kSmallButtons[] = {
    {"btnFavorites", "", "Favorite Documents|Edit and/or open documents from favorite file list",
     TCommandId::FavoriteFiles, QStyle::SP_DirHomeIcon, true},
    {"SBOpen", "", "Open Document|Open a document in the editor", TCommandId::Open,
     QStyle::SP_DialogOpenButton, true},
    {"SBNew", "", "New Document|Create a new document", TCommandId::New, QStyle::SP_FileIcon, true},
    {"SBSave", "", "Save Document|Save document to disk", TCommandId::Save,
     QStyle::SP_DialogSaveButton, false},
    {"SBFind", "", "Find Text|Search for text in open documents", TCommandId::Find,
     QStyle::SP_FileDialogContentsView, false},
    {"SBReplace", "", "Replace Text|Replace text in open documents", TCommandId::Replace,
     QStyle::SP_BrowserReload, true},
    {"SBWordWrap", "W", "Toggle Word Wrap|Toggle word wrap on or off in current document",
     TCommandId::WordWrap, QStyle::StandardPixmap(-1), true},
    {"SBUndo", "", "Undo/Restore|Undo or restore changes made to document", TCommandId::Undo,
     QStyle::SP_ArrowBack, false, true},
    {"SBPrint", "", "Print Document|Print document or selected text (uses printer dialog settings)",
     TCommandId::PrintNow, QStyle::SP_FileDialogDetailedView, false},
    {"SBCopy", "", "Document to Clipboard|Copy the full document to the clipboard",
     TCommandId::CopyAll, QStyle::SP_FileDialogListView, false},
    {"SBPasteTime", "", "Paste Date/Time|Insert current date and time", TCommandId::InsertDate,
     QStyle::SP_FileDialogInfoView, true},
    {"SBOptions", "", "Preferences|Configure program options", TCommandId::Preferences,
     QStyle::SP_ComputerIcon, true},
    {"SBPageProp", "", "Document Properties|Change current document settings",
     TCommandId::PageProperties, QStyle::SP_FileDialogDetailedView, true},
    {"SBExit", "", "Exit Editor|Save options and close the editor", TCommandId::Exit,
     QStyle::SP_DialogCloseButton, true},
};

// About2 stands apart from the Help menu's About3 but runs the same command. commandsByName has to
// list this table too, or About2 would be unknown to ItemCommand and refused by ItemAllowed.
const TMenuItem kAboutMenu[] = {
    {"About2", "&About", "", "Information about this program", TCommandId::About},
};

// The close button at the end of the small tool bar; the window makes it.
constexpr auto kCloseButton = "SBClosePage";

// Maps a button name to its row. The table is a static local, so the first call builds it and
// later calls reuse it. The values are pointers into kLargeButtons and kSmallButtons, which live
// as long as the program, so they need no freeing and do not go stale.
const QHash<QString, const TButtonItem*>& buttonsByName() {
    static const QHash<QString, const TButtonItem*> table = [] {
        QHash<QString, const TButtonItem*> t;
        // The inner loop variable must be a reference: &b has to be the address of the table row,
        // and with a copy it would point at a local that is gone after the loop. The spans
        // themselves may be copied, since they only refer to the arrays.
        for (std::span<const TButtonItem> buttons : {LargeButtonItems(), SmallButtonItems()})
            for (const TButtonItem& b : buttons)
                t.insert(QString::fromLatin1(b.name), &b);
        return t;
    }();
    return table;
}

// Joins the item names of menus and buttons into one map, so a caller can ask about either in the
// same way. QHash::insert replaces the value of an existing key without notice, so among equal
// names the last one inserted wins: the menus come first in the listed order, then the buttons,
// then the close button.
const QHash<QString, TCommandId>& commandsByName() {
    static const QHash<QString, TCommandId> table = [] {
        QHash<QString, TCommandId> t;
        // Rows with an empty command are passed over: separators and the rows that open or close a
        // submenu. That also keeps the many rows named - or < out of the map. A new menu table has
        // to be added to this list before its items can be looked up by name.
        for (std::span<const TMenuItem> menu : {MainMenuItems(), TabMenuItems(), EditorMenuItems(),
                                                ShortcutItems(), AboutMenuItems()})
            for (const TMenuItem& item : menu)
                if (item.command) t.insert(QString::fromLatin1(item.name), *item.command);
        // The buttons come from the finished buttonsByName map, so a row added to either button
        // table arrives here by itself. BBSave, for instance, gives Save, the same command as
        // Save2 in the main menu.
        for (auto it = buttonsByName().cbegin(); it != buttonsByName().cend(); ++it)
            t.insert(it.key(), it.value()->command);
        // SBClosePage has no row in a button table, so it is entered by hand. ItemAllowed
        // therefore finds its command but no button row, and the Close rule alone decides: with a
        // single blank page the answer is false.
        t.insert(QLatin1String(kCloseButton), TCommandId::Close);
        return t;
    }();
    return table;
}
} // namespace

// The span takes its length from the array's type, so a new row needs no count changed elsewhere.
// Nothing is copied, and the view stays valid for the whole run. The marker rows are part of it,
// so code that walks the view has to handle -, > and < itself.
std::span<const TMenuItem> MainMenuItems() {
    return kMainMenu;
}
std::span<const TMenuItem> TabMenuItems() {
    return kTabMenu;
}
std::span<const TMenuItem> EditorMenuItems() {
    return kEditorMenu;
}
// Not every row has a key: WordWrap2 and the rows after it leave it empty but can still be looked
// up by name. DeleteLine, RepaintEditor and IncreaseBuffer have their only items in this table, so
// dropping one of those rows leaves its command without an item.
std::span<const TMenuItem> ShortcutItems() {
    return kDummyMenu;
}
std::span<const TMenuItem> AboutMenuItems() {
    return kAboutMenu;
}
// buttonsByName fills itself from this view, so the rows read here and the rows found by name are
// the same objects.
std::span<const TButtonItem> LargeButtonItems() {
    return kLargeButtons;
}
std::span<const TButtonItem> SmallButtonItems() {
    return kSmallButtons;
}

// Gives the command behind an item name, or nothing for an unknown name, a separator or a submenu.
// Names must match exactly, including case: HideToolbar1 gives the command HideToolBar, while the
// name HideToolBar1 gives nothing.
std::optional<TCommandId> ItemCommand(const QString& name) {
    // A plain value(name) would not do: for an unknown name it returns a zero TCommandId, which is
    // Open. The iterator can be compared with constEnd from another call because commandsByName
    // returns a reference to the same static hash each time; with a copy the two would belong to
    // different hashes.
    const auto it = commandsByName().constFind(name);
    if (it == commandsByName().constEnd()) return std::nullopt;
    return *it;
}

// Adds the item's own limit to the command's rule, so two items of one command can differ at the
// same moment. Take a button with onlyWhileModified set whose command is Undo: with canUndo true,
// readOnly false and modified false, the button gives false while the menu item Undo1 gives true.
bool ItemAllowed(const QString& name, const TCommandState& s) {
    const std::optional<TCommandId> command = ItemCommand(name);
    // The test for an empty command comes first and short-circuits, so *command is read only when
    // there is one. An unknown name is simply refused, with no error raised.
    if (!command || !CommandAllowed(*command, s)) return false;
    // For a name that is not a button, value returns a null pointer, and the next line checks for
    // it before reading the flag. Menu items and SBClosePage take this path and keep the answer of
    // CommandAllowed.
    const TButtonItem* button = buttonsByName().value(name);
    return !(button && button->onlyWhileModified && !s.modified);
}
