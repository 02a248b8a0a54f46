// When a command may run: the enabling rules of the menus and tool bars as one pure function
// of the current document's state, so menus, shortcuts and buttons agree.
#pragma once

#include "app/command_ids.h"

struct TCommandState {
    bool modified = false;
    bool blank = false;
    bool readOnly = false;
    bool canUndo = false;
    bool canRedo = false;
    bool fileExists = false;
    bool hasFileName = false;
    bool hasSelection = false;
    int selLength = 0;
    bool notAllSelected = false;
    bool clipboardHasText = false;
    int lines = 0; // 0 for an empty page
    int tabs = 1;
    bool asciiText = false;
    bool lastSearchWasReplace = false;
    bool findTextEmpty = true;
    bool replaceTextEmpty = true;
    bool clipbookOpen = false;
    bool viewableInBrowser = false;
    bool favoritesLoaded = false;
    bool inFavorites = false;
};

// Whether the command may run now, from whichever of its items (menus, keys, tool buttons).
bool CommandAllowed(TCommandId command, const TCommandState& s);
