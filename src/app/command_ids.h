// TCommandId: every command of the main window by identifier, shared by the menu tables, the
// enabling rules and the handlers.
//
// A command is what an item does; one command can have several items (the main menu's, its twins
// in the tab-bar, editor and shortcut menus, tool buttons). Adding a command: add its identifier
// here, give it items in command_table.cpp and a decision in CommandAllowed (command_rules.cpp;
// the build fails while one is missing), then register its handler. A feature registers the
// handlers of its commands on the window's commands, by identifier:
//
//     commands.SetHandler(TCommandId::TextStatistics, [this] { ShowStatistics(); });
//
// Until a command has a handler its items stay disabled.
#pragma once

enum class TCommandId {
    // File menu
    Open,
    New,
    ReopenNothing, // the placeholder of an empty Reopen list; never has a handler
    FavoriteFiles,
    Save,
    SaveSelection,
    SaveAs,
    SaveAll,
    Close,
    CloseAll,
    PrinterSetup,
    Print,
    PrintNow, // the print buttons: print at once with the printer dialog's settings
    Exit,
    // Edit menu
    Undo,
    Redo, // shown with many undo levels
    Reload,
    OverwriteMode,
    SortLines,
    JoinLines,
    SplitLines,
    AdjustLineBreaks,
    Compress,
    TrimBlanks,
    Indent,
    Unindent,
    InvertCase,
    UpperCase,
    LowerCase,
    Capitalize,
    SingleSpace,
    SingleTab,
    Cut,
    Copy,
    Paste,
    PasteNew,
    Delete,
    ClearAll,
    SelectAll,
    CopyAll,
    DeleteLine,
    // Search menu
    Find,
    Replace,
    SearchAgain,
    // Document menu
    PageProperties,
    WordWrap,
    Font,
    InsertFile,
    InsertDate,
    InsertPageBreak,
    ConvertText,
    AddToFavorites,
    FirstPage,
    LastPage,
    NextPage,
    PreviousPage,
    CurrentPage,
    Rename,
    DeleteFile,
    // Options menu
    Preferences,
    HideMenu,
    HideToolBar,
    HideRuler,
    HideStatusBar,
    MultipleCopies,
    StayOnTop,
    // Tools menu
    Clipbook,
    AddToClipbook,
    OpenTemplate,
    NewTemplate,
    ExpandWord,
    DocumentSelector,
    ViewInBrowser,
    OpenLink,
    TextStatistics,
    // Help menu
    HelpContents,
    ReadmeFile,
    WhatsNew,
    HtmlHelp,
    About,
    // Shortcut-only
    RepaintEditor,
    IncreaseBuffer,

    Count // not a command: the number of commands
};

inline constexpr int kCommandCount = int(TCommandId::Count);
