// What the favourite-list commands need of the main window: the current document's name,
// opening files and the open dialog, the redraw lock, help and the settings they keep.
#pragma once

#include <QString>

class QWidget;

class TFavoritesHost {
public:
    virtual ~TFavoritesHost() = default;

    // The parent of the Favorite Files window.
    virtual QWidget* DialogParent() const = 0;
    // The current document's file name; empty while it is untitled.
    virtual QString CurrentFileName() const = 0;
    // Opens a file or every file a wildcard name matches (not read-only, on a new page).
    virtual void OpenFiles(const QString& name) = 0;
    // Shows the program's open dialog in the directory (the default directory is restored
    // afterwards).
    virtual void OpenDialogIn(const QString& directory) = 0;
    // The window whose redrawing opening several files suspends (null: none).
    virtual QWidget* RedrawWindow() const = 0;
    // Shows the help contents.
    virtual void ShowHelpContents() = 0;
    // The current list's name changed: kept as the "FavoriteName" setting.
    virtual void FavoriteNameChanged(const QString& name) = 0;
    // The menus and buttons follow a changed list.
    virtual void UpdateButtons() = 0;
};
