// The menus and tool bars of the main window, built from tables of items.
#include "app/main_commands.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QToolButton>

#include <span>

namespace {
struct TItem {
    const char* name;
    const char* caption;
    const char* shortcut; // "" for none
    const char* hint;     // "" for none; twins take their command's hint
    const char* command;  // "" = the item itself is the command
};

const char* const kSeparator = "-";

// Main menu: top-level menus and their items; "-" is a separator, ">Name|Caption" opens a
// submenu and "<" closes it.
const TItem kMainMenu[] = {
    {">File", "&File", "", "", ""},
    {"Open2", "&Open...", "Ctrl+O", "Open a document in the editor", ""},
    {"New2", "&New", "Ctrl+N", "Create a new document", ""},
    {">Reopen1", "&Reopen", "", "List of recently used files", ""},
    {"Empty1", "[Nothing]", "", "List contains no files", ""},
    {"<", "", "", "", ""},
    {"FavoriteFiles2", "Fa&vorite Files...", "Shift+F2",
     "Edit and/or open documents from favorite file list", ""},
    {kSeparator, "", "", "", ""},
    {"Save2", "&Save", "Ctrl+S", "Save document to disk", ""},
    {"SaveSelection1", "Save Selec&tion...", "", "Save selected text", ""},
    {"SaveAs2", "Save &As...", "Ctrl+Shift+S", "Save document with a new name", ""},
    {"SaveAll1", "Save A&ll", "", "Save all modified documents", ""},
    {kSeparator, "", "", "", ""},
    {"Close1", "&Close Document", "Ctrl+F4", "Close the current document", ""},
    {"CloseAll1", "Close All &Documents", "", "Close all the documents", ""},
    {kSeparator, "", "", "", ""},
    {"PrintSetup1", "Pri&nter Setup...", "", "Change the printer and/or printer options", ""},
    {"Print2", "&Print...", "Ctrl+P", "Print the current document", ""},
    {kSeparator, "", "", "", ""},
    {"Exit2", "E&xit", "", "Quit program", ""},
    {"<", "", "", "", ""},

    {">Edit", "&Edit", "", "", ""},
    {"Undo1", "&Undo", "Ctrl+Z", "Undo or restore changes made to document", ""},
    {"Revert1", "&Reload", "", "Reload last saved version of current document", ""},
    {"OverwriteMode1", "&Overwrite Mode", "", "Toggle Insert/Overwrite mode", ""},
    {kSeparator, "", "", "", ""},
    {">Lines1", "&Lines", "", "", ""},
    {"SortLines1", "&Sort", "", "Sort selected lines or whole document", ""},
    {"Paragraph1", "&Join Lines", "Ctrl+J",
     "Append next line to current line, or join selected lines", ""},
    {"SplitLines1", "S&plit Lines", "Ctrl+Shift+J", "Split into separate lines", ""},
    {"AdjustLineBreaks1", "Adjust Line &Breaks", "",
     "Adjusts all line breaks to be true CR/LF sequences", ""},
    {"Compress1", "&Compress", "", "Remove double spacing in selected text or whole document", ""},
    {"TruncateBlanks1", "&Trim Blanks", "",
     "Remove trailing blank and tab characters from current or selected lines", ""},
    {"Indent1", "&Indent", "Ctrl+I", "Indent current or selected lines", ""},
    {"Unindent1", "&Unindent", "Ctrl+Shift+I", "Unindent current or selected lines", ""},
    {"<", "", "", "", ""},
    {">ChangeCase1", "C&hange Case", "", "", ""},
    {"InvertCase1", "&Invert Case", "Ctrl+K", "Invert the case of the selected text", ""},
    {"UpperCase1", "&Upper Case", "Ctrl+U", "Change the selected text to upper case", ""},
    {"LowerCase1", "&Lower Case", "Ctrl+L", "Change the selected text to lower case", ""},
    {"Capitalize1", "&Capitalize", "Ctrl+Shift+K", "Capitalize the selected words", ""},
    {"<", "", "", "", ""},
    {">Spaces1", "&Spaces", "", "", ""},
    {"SingleSpace1", "Single &Space", "", "Replace every run of spaces by one space", ""},
    {"Tab1", "Single &Tab", "", "Replace every run of spaces by one tab", ""},
    {"<", "", "", "", ""},
    {kSeparator, "", "", "", ""},
    {"Cut1", "Cu&t", "Ctrl+X", "Cut selected text to clipboard", ""},
    {"Copy1", "&Copy", "Ctrl+C", "Copy selected text to clipboard", ""},
    {"Paste1", "&Paste", "Ctrl+V", "Paste text from clipboard to document", ""},
    {"PasteNew1", "Paste &New", "", "Paste text in a new document", ""},
    {"Delete1", "&Delete", "", "Delete selected text", ""},
    {"ClearAll1", "Cl&ear All", "", "Clear all text from current document", ""},
    {kSeparator, "", "", "", ""},
    {"SelectAll1", "Select &All", "Ctrl+A", "Select all text in document", ""},
    {"CopyAll1", "Cop&y All", "", "Copy all text in document to clipboard", ""},
    {"<", "", "", "", ""},

    {">Search", "&Search", "", "", ""},
    {"Find2", "&Find...", "Ctrl+F", "Search for text in open documents", ""},
    {"Replace2", "&Replace...", "Ctrl+R", "Replace text in open documents", ""},
    {"SearchAgain1", "&Search Again", "F3", "Search/Replace next occurence of string", ""},
    {"<", "", "", "", ""},

    {">Document", "&Document", "", "", ""},
    {"PageProperties2", "&Properties...", "", "Define properties for current document", ""},
    {"WordWrap1", "&Word Wrap", "Ctrl+W", "Toggle word wrap on or off in current document", ""},
    {"Font1", "&Font...", "", "Change screen font used for current document", ""},
    {kSeparator, "", "", "", ""},
    {"InsertFile1", "&Insert File...", "", "Insert a file at the current cursor position", ""},
    {"InsertDate1", "Insert &Date/Time", "F5", "Insert current date and time", ""},
    {"InsertPageBreak1", "Insert Page &Break", "",
     "Insert a page break (starts a new page when printing)", ""},
    {"ConvertText2", "Convert to &Ascii Text", "", "Convert current document to ASCII or ANSI", ""},
    {kSeparator, "", "", "", ""},
    {"AddToFavorites1", "Add To Fa&vorites", "", "Add current document to \"favorite files\" list",
     ""},
    {">GoTo1", "&Go To", "", "", ""},
    {"First1", "&First", "", "Go to the first document", ""},
    {"Last1", "&Last", "", "Go to the last document", ""},
    {"Next1", "&Next", "Ctrl+Tab", "Go to the next document", ""},
    {"Previous1", "&Previous", "Ctrl+Shift+Tab", "Go to the previous document", ""},
    {kSeparator, "", "", "", ""},
    {"Current1", "&Current", "Ctrl+E", "Give the focus to the current document", ""},
    {"<", "", "", "", ""},
    {kSeparator, "", "", "", ""},
    {"Rename1", "&Rename...", "", "Rename current document", ""},
    {"DeleteFile1", "D&elete", "", "Delete current document (erases file if it exists on disk)",
     ""},
    {"<", "", "", "", ""},

    {">Options", "&Options", "", "", ""},
    {"Options1", "&Preferences...", "", "Configure program options", ""},
    {kSeparator, "", "", "", ""},
    {"HideMenu1", "Hide &Menu", "", "Hide menu bar (use tab shortcut menu to show again)", ""},
    {"HideToolbar1", "Hide &Tool Bar", "", "Hide or show button bar", ""},
    {"HideRuler1", "Hide &Ruler", "", "Hide or show character ruler", ""},
    {"HideStatusBar2", "Hide &Status Bar", "", "Hide or show status bar (bottom of window)", ""},
    {kSeparator, "", "", "", ""},
    {"MultipleCopies1", "Multiple Copies", "", "Allow multiple program sessions in memory", ""},
    {kSeparator, "", "", "", ""},
    {"Stayontop1", "Sta&y-On-Top", "", "When enabled, program stays on top of the others", ""},
    {"<", "", "", "", ""},

    {">Tools", "&Tools", "", "", ""},
    {"Clipbook1", "&Clipbook", "F4", "Display or hide clipbook window", ""},
    {"AddtoClipbook1", "&Add to Clipbook", "Ctrl+Alt+C", "Add selected text to Clipbook", ""},
    {"OpenTemplate1", "&Open Template...", "", "Open a Clipbook template", ""},
    {"NewTemplate1", "&New Template", "", "Create a new Clipbook template", ""},
    {"ReplaceWord1", "&Expand Word", "F2",
     "Replaces word in document with corresponding Clipbook item", ""},
    {kSeparator, "", "", "", ""},
    {"PageSelector1", "&Document Selector", "F6", "Display or hide document selector window", ""},
    {kSeparator, "", "", "", ""},
    {"ViewInBrowser1", "&View In Browser", "F8", "Show current document in a web browser", ""},
    {"OpenLink1", "Open &Link...", "F9", "Open link in browser", ""},
    {kSeparator, "", "", "", ""},
    {"TextStatistics1", "Text &Statistics...", "F10",
     "Get detailed character and word count for current document", ""},
    {"<", "", "", "", ""},

    {">Help", "&Help", "", "", ""},
    {"Contents1", "&Contents", "F1", "List application help topics", ""},
    {"ReadmeFile1", "&Readme File", "", "Show Readme.txt file", ""},
    {"WhatsNew1", "What's &New", "", "Information about the latest program features", ""},
    {"HTMLHelpSeparator", "-", "", "", ""},
    {"HTMLHelp1", "HTML Help", "",
     "Open HTML help file (file must be called Html.Hlp and placed in program directory)", ""},
    {kSeparator, "", "", "", ""},
    {"About3", "&About", "Shift+F1", "Information about this program", ""},
    {"<", "", "", "", ""},
};

const TItem kTabMenu[] = {
    {"HideMenu2", "Hide &Menu", "", "Hide or show menu bar", "HideMenu1"},
    {"HideButtonBar1", "Hide &Tool Bar", "", "Hide or show button bar", "HideToolbar1"},
    {"HideStatusBar1", "Hide Status &Bar", "", "Hide or show status bar (bottom of window)",
     "HideStatusBar2"},
    {kSeparator, "", "", "", ""},
    {"Open1", "&Open...", "", "", "Open2"},
    {"New1", "&New", "", "", "New2"},
    {">Reopen2", "&Reopen", "", "List of recently used files", ""},
    {"<", "", "", "", ""},
    {"FavoriteFiles1", "Fa&vorite Files...", "", "", "FavoriteFiles2"},
    {"Save1", "&Save", "", "", "Save2"},
    {"SaveAs1", "Save &As...", "", "", "SaveAs2"},
    {"Rename2", "R&ename...", "", "Rename current document", "Rename1"},
    {"Print1", "&Print...", "", "", "Print2"},
    {kSeparator, "", "", "", ""},
    {"PageProperties1", "Document Properties...", "", "Change current document settings",
     "PageProperties2"},
    {"ClosePage1", "&Close Document", "", "", "Close1"},
    {"CloseAllPages1", "Close A&ll Documents", "", "Close all documents", "CloseAll1"},
    {kSeparator, "", "", "", ""},
    {"ConvertText1", "Convert to Ascii Text", "", "Convert document to ASCII or ANSI",
     "ConvertText2"},
    {"SetOptions1", "Pre&ferences", "", "", "Options1"},
    {"N3", "-", "", "", ""},
    {"Exit1", "E&xit", "", "", "Exit2"},
};

const TItem kEditorMenu[] = {
    {"EditUndo", "&Undo", "", "", "Undo1"},
    {"EditOverwrite", "&Overwrite Mode", "", "", "OverwriteMode1"},
    {kSeparator, "", "", "", ""},
    {"EditCut", "Cu&t", "", "", "Cut1"},
    {"EditCopy", "&Copy", "", "", "Copy1"},
    {"EditPaste", "&Paste", "", "", "Paste1"},
    {"EditDelete", "&Delete", "", "", "Delete1"},
    {"EditClearAll", "Clear All", "", "", "ClearAll1"},
    {kSeparator, "", "", "", ""},
    {">Lines2", "&Lines", "", "", ""},
    {"SortLines2", "&Sort", "", "", "SortLines1"},
    {"Paragraph2", "&Join Lines", "", "", "Paragraph1"},
    {"SplitLines2", "S&plit Lines", "", "", "SplitLines1"},
    {"AdjustLineBreaks2", "Adjust Line &Breaks", "", "", "AdjustLineBreaks1"},
    {"Compress2", "&Compress", "", "Remove empty lines in selected text or whole document",
     "Compress1"},
    {"TruncateBlanks2", "&Trim Blanks", "", "", "TruncateBlanks1"},
    {"Indent2", "&Indent", "", "", "Indent1"},
    {"Unindent2", "&Unindent", "", "", "Unindent1"},
    {"<", "", "", "", ""},
    {">ChangeCase2", "C&hange Case", "", "", ""},
    {"InvertCase2", "&Invert Case", "", "", "InvertCase1"},
    {"UpperCase2", "&Upper Case", "", "", "UpperCase1"},
    {"LowerCase2", "&Lower Case", "", "", "LowerCase1"},
    {"Capitalize2", "&Capitalize", "", "", "Capitalize1"},
    {"<", "", "", "", ""},
    {"AddtoClipbook2", "&Add to Clipbook", "", "", "AddtoClipbook1"},
    {kSeparator, "", "", "", ""},
    {"Find1", "&Find...", "", "", "Find2"},
    {"Replace1", "&Replace...", "", "", "Replace2"},
    {"FindAgain1", "Search A&gain", "", "Search/Replace next occurence of string", "SearchAgain1"},
    {kSeparator, "", "", "", ""},
    {"EditSelectAll", "Select &All", "", "", "SelectAll1"},
};

// Shortcut-only items: they act while the focus is in a document.
const TItem kDummyMenu[] = {
    {"Paste2", "Paste", "Shift+Ins", "", "Paste1"},
    {"DeleteLine1", "Delete Line", "Ctrl+Y", "", ""},
    {"RepaintEditor1", "RepaintEditor", "F12", "", ""},
    {"IncreaseBuffer1", "IncreaseBuffer", "F11", "", ""},
    {"WordWrap2", "Word Wrap", "", "", "WordWrap1"},
    {"InsertDate2", "Insert &Date", "", "", "InsertDate1"},
    {"DocumentSelector1", "Document Selector", "", "", "PageSelector1"},
    {"Clipbook2", "Clipbook", "", "", "Clipbook1"},
    {"ViewInBrowser2", "View In Browser", "", "", "ViewInBrowser1"},
    {"OpenLink2", "Open Link", "", "", "OpenLink1"},
    {"TextStatistics2", "Text Statistics", "", "", "TextStatistics1"},
    {"Current2", "Current", "", "", "Current1"},
    {"ExpandWord1", "&Expand Word", "", "", "ReplaceWord1"},
};

struct TButton {
    const char* name;
    const char* caption; // large buttons and "W"/"X"
    const char* hint;    // "short|long"
    const char* command;
    QStyle::StandardPixmap icon;
    bool enabledAtStart;
};

const TButton kLargeButtons[] = {
    {"BBOpen", "&Open", "Open Document|Open a document in the editor", "Open2",
     QStyle::SP_DialogOpenButton, true},
    {"BBNew", "&New", "New Document|Create a new document", "New2", QStyle::SP_FileIcon, true},
    {"BBSave", "&Save", "Save Document|Save document to disk", "Save2", QStyle::SP_DialogSaveButton,
     false},
    {"BBPrint", "&Print",
     "Print Document|Print document or selected text (uses printer dialog settings)", "PrintNow",
     QStyle::SP_FileDialogDetailedView, false},
    {"BBCopy", "&Copy", "Document to Clipboard|Copy the full document to the clipboard", "CopyAll1",
     QStyle::SP_FileDialogContentsView, false},
    {"BBOptions", "Op&tions", "Preferences|Configure program options", "Options1",
     QStyle::SP_FileDialogInfoView, true},
    {"BBExit", "E&xit", "Exit Editor|Save options and close the editor", "Exit2",
     QStyle::SP_DialogCloseButton, true},
};

const TButton kSmallButtons[] = {
    {"btnFavorites", "", "Favorite Documents|Edit and/or open documents from favorite file list",
     "FavoriteFiles2", QStyle::SP_DirHomeIcon, true},
    {"SBOpen", "", "Open Document|Open a document in the editor", "Open2",
     QStyle::SP_DialogOpenButton, true},
    {"SBNew", "", "New Document|Create a new document", "New2", QStyle::SP_FileIcon, true},
    {"SBSave", "", "Save Document|Save document to disk", "Save2", QStyle::SP_DialogSaveButton,
     false},
    {"SBFind", "", "Find Text|Search for text in open documents", "Find2",
     QStyle::SP_FileDialogContentsView, false},
    {"SBReplace", "", "Replace Text|Replace text in open documents", "Replace2",
     QStyle::SP_BrowserReload, true},
    {"SBWordWrap", "W", "Toggle Word Wrap|Toggle word wrap on or off in current document",
     "WordWrap1", QStyle::StandardPixmap(-1), true},
    {"SBUndo", "", "Undo/Restore|Undo or restore changes made to document", "Undo1",
     QStyle::SP_ArrowBack, false},
    {"SBPrint", "", "Print Document|Print document or selected text (uses printer dialog settings)",
     "PrintNow", QStyle::SP_FileDialogDetailedView, false},
    {"SBCopy", "", "Document to Clipboard|Copy the full document to the clipboard", "CopyAll1",
     QStyle::SP_FileDialogListView, false},
    {"SBPasteTime", "", "Paste Date/Time|Insert current date and time", "InsertDate1",
     QStyle::SP_FileDialogInfoView, true},
    {"SBOptions", "", "Preferences|Configure program options", "Options1", QStyle::SP_ComputerIcon,
     true},
    {"SBPageProp", "", "Document Properties|Change current document settings", "PageProperties2",
     QStyle::SP_FileDialogDetailedView, true},
    {"SBExit", "", "Exit Editor|Save options and close the editor", "Exit2",
     QStyle::SP_DialogCloseButton, true},
};

QString shortPart(const QString& hint) {
    return hint.section(QLatin1Char('|'), 0, 0);
}
QString longPart(const QString& hint) {
    return hint.contains(QLatin1Char('|')) ? hint.section(QLatin1Char('|'), 1) : hint;
}
} // namespace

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

QAction* TMainCommands::addItem(QMenu* menu, const QString& name, const QString& caption,
                                const QString& shortcut, const QString& hint,
                                const QString& command) {
    auto* action = new QAction(caption, menu); // owned by its menu
    action->setObjectName(name);
    if (!shortcut.isEmpty()) {
        action->setShortcut(QKeySequence(shortcut));
        // The window holds the action too, so its key works while the menu bar is hidden.
        window_->addAction(action);
    }
    const QString cmd = command.isEmpty() ? name : command;
    QString tip = hint;
    if (tip.isEmpty() && actions_.contains(cmd)) tip = actions_.value(cmd)->statusTip();
    action->setStatusTip(longPart(tip));
    action->setToolTip(shortPart(tip));
    action->setEnabled(false); // until the command has a handler
    menu->addAction(action);
    actions_.insert(name, action);
    commandOf_.insert(name, cmd);
    connect(action, &QAction::triggered, this, [this, name] { Run(name); });
    return action;
}

QMenu* TMainCommands::addMenu(QMenu* parent, const QString& name, const QString& caption) {
    QMenu* menu = parent ? parent->addMenu(caption) : mainMenu_->addMenu(caption);
    menu->setObjectName(name);
    menu->menuAction()->setObjectName(name);
    menus_.insert(name, menu);
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { ApplyRules(menu); });
    connect(menu, &QMenu::aboutToHide, this, [this, menu] {
        // Shortcuts are checked by the rules when they run: leave implemented items enabled.
        for (QAction* a : menu->actions())
            if (!a->isSeparator() && !a->menu() && HasHandler(commandOf_.value(a->objectName())))
                a->setEnabled(true);
    });
    return menu;
}

namespace {
void buildItems(QMenu* top, std::span<const TItem> items,
                const std::function<QMenu*(QMenu*, const QString&, const QString&)>& addMenu,
                const std::function<void(QMenu*, const TItem&)>& addItem) {
    std::vector<QMenu*> stack{top};
    for (const TItem& item : items) {
        const QString name = QString::fromLatin1(item.name);
        if (name == QLatin1String("<")) {
            stack.pop_back();
        } else if (name.startsWith(QLatin1Char('>'))) {
            stack.push_back(addMenu(stack.back(), name.mid(1), QString::fromUtf8(item.caption)));
        } else if (name == QLatin1String("-") ||
                   QLatin1String(item.caption) == QLatin1String("-")) {
            QAction* sep = stack.back()->addSeparator();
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
        nullptr, kMainMenu,
        [this](QMenu* parent, const QString& name, const QString& caption) {
            return addMenu(parent, name, caption);
        },
        [this](QMenu* menu, const TItem& i) {
            addItem(menu, QString::fromLatin1(i.name), QString::fromUtf8(i.caption),
                    QString::fromLatin1(i.shortcut), QString::fromUtf8(i.hint),
                    QString::fromLatin1(i.command));
        });
}

void TMainCommands::buildPopupMenus() {
    auto build = [this](const QString& name, std::span<const TItem> items) {
        auto* menu = new QMenu(window_); // owned by the window
        menu->setObjectName(name);
        menus_.insert(name, menu);
        connect(menu, &QMenu::aboutToShow, this, [this, menu] { ApplyRules(menu); });
        buildItems(
            menu, items,
            [this](QMenu* parent, const QString& n, const QString& caption) {
                return addMenu(parent, n, caption);
            },
            [this](QMenu* m, const TItem& i) {
                addItem(m, QString::fromLatin1(i.name), QString::fromUtf8(i.caption),
                        QString::fromLatin1(i.shortcut), QString::fromUtf8(i.hint),
                        QString::fromLatin1(i.command));
            });
        return menu;
    };
    build(QStringLiteral("mnuMainShortcuts"), kTabMenu);
    build(QStringLiteral("mnuEditor"), kEditorMenu);
    build(QStringLiteral("mnuDummy"), kDummyMenu);
    QMenu* about = build(QStringLiteral("mnuAbout"), {});
    addItem(about, QStringLiteral("About2"), QStringLiteral("&About"), QString(),
            QStringLiteral("Information about this program"), QStringLiteral("About3"));
}

void TMainCommands::buildButtons(QWidget* largeBar, QWidget* smallBar, QToolButton* closeButton) {
    auto make = [this](QWidget* bar, const TButton& b, bool large) {
        auto* button = new QToolButton(bar); // owned by its bar
        button->setObjectName(QString::fromLatin1(b.name));
        const QString hint = QString::fromUtf8(b.hint);
        button->setToolTip(shortPart(hint));
        button->setStatusTip(longPart(hint));
        button->setAutoRaise(true);
        if (int(b.icon) >= 0) button->setIcon(bar->style()->standardIcon(b.icon));
        if (large) {
            button->setText(QString::fromUtf8(b.caption));
            button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
            button->setFixedSize(66, 44);
            button->setIconSize(QSize(20, 20));
        } else {
            if (int(b.icon) < 0) {
                button->setText(QString::fromUtf8(b.caption));
                button->setCheckable(true);
            }
            button->setFixedSize(25, 25);
        }
        button->setEnabled(b.enabledAtStart);
        const QString command = QString::fromLatin1(b.command);
        const QString name = button->objectName();
        connect(button, &QToolButton::clicked, this, [this, name, command] {
            if (!CommandAllowed(name, state_()) || !handlers_.contains(command)) return;
            handlers_.value(command)();
        });
        buttons_.insert(name, button);
        commandOf_.insert(name, command);
        return button;
    };
    auto* largeRow = new QHBoxLayout(largeBar);
    largeRow->setContentsMargins(2, 0, 2, 0);
    largeRow->setSpacing(0);
    for (const TButton& b : kLargeButtons)
        largeRow->addWidget(make(largeBar, b, true));
    largeRow->addStretch(1);

    auto* smallRow = qobject_cast<QHBoxLayout*>(smallBar->layout());
    int at = 0;
    for (const TButton& b : kSmallButtons)
        smallRow->insertWidget(at++, make(smallBar, b, false));
    closeButton->setToolTip(QStringLiteral("Close Page"));
    closeButton->setStatusTip(QStringLiteral("Close current document"));
    buttons_.insert(QStringLiteral("SBClosePage"), closeButton);
    connect(closeButton, &QToolButton::clicked, this, [this] { Run(QStringLiteral("Close1")); });
}

void TMainCommands::SetHandler(const QString& command, std::function<void()> handler) {
    handlers_.insert(command, std::move(handler));
    for (auto it = commandOf_.cbegin(); it != commandOf_.cend(); ++it)
        if (it.value() == command)
            if (QAction* a = actions_.value(it.key())) a->setEnabled(true);
}

bool TMainCommands::Run(const QString& itemName) {
    const QString command = commandOf_.value(itemName, itemName);
    if (!handlers_.contains(command) || !CommandAllowed(itemName, state_())) return false;
    handlers_.value(command)();
    return true;
}

void TMainCommands::ApplyRules(QMenu* menu) {
    const TCommandState s = state_();
    for (QAction* a : menu->actions()) {
        // Items without a name (the Reopen list's files) are no commands: their maker enables them.
        if (a->isSeparator() || a->menu() || a->objectName().isEmpty()) continue;
        const QString name = a->objectName();
        const bool enabled = HasHandler(commandOf_.value(name, name)) && CommandAllowed(name, s);
        if (a->isEnabled() != enabled) a->setEnabled(enabled);
    }
    if (OnMenuOpening) OnMenuOpening(menu);
}

void TMainCommands::UpdateButtonStates() {
    const TCommandState s = state_();
    for (auto it = buttons_.cbegin(); it != buttons_.cend(); ++it) {
        const QString command = commandOf_.value(it.key());
        if (it.key() == QLatin1String("SBClosePage")) continue;
        const bool enabled = CommandAllowed(it.key(), s) &&
                             (HasHandler(command) || it.value()->objectName().isEmpty());
        if (it.value()->isEnabled() != enabled) it.value()->setEnabled(enabled);
    }
}
