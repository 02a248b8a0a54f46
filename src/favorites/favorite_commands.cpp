// The favourite-list commands of the main window.
#include "favorites/favorite_commands.h"

#include "favorites/favorites_host.h"
#include "framework/redraw.h"
#include "platform/file_paths.h"

// Moves data between FavorVcl1, which holds the current list, and host_, which opens files and
// keeps the main window in step. Start supplies the list name, folder and filter; while the name
// is empty, CanAddToFavorites refuses and AddToFavorites changes nothing. An added or renamed
// entry is written out at once with SaveList. host_ is kept by reference, so it must outlive this
// object.
TFavoriteCommands::TFavoriteCommands(TFavoritesHost& host) : host_(host) {
    FavorVcl1.MultiSelect = true;
    FavorVcl1.DefExt = QStringLiteral("txt");
    FavorVcl1.HelpContext = 20;
    FavorVcl1.ShowHelp = [this](int) { host_.ShowHelpContents(); };
}

void TFavoriteCommands::Start(const QString& favoriteName, const QString& filter,
                              const QString& defExt, const QString& listsDir, bool autoLoad) {
    FavorVcl1.FileName = favoriteName;
    FavorVcl1.Filter = filter;
    FavorVcl1.DefExt = defExt;
    FavorVcl1.ListsDir = listsDir;
    FavorVcl1.LoadList();
    if (!autoLoad) return;
    // Works on a copy, so the loop does not depend on FavorVcl1.Entries staying the same while the
    // host opens files.
    const QStringList entries = FavorVcl1.Entries;
    TRedrawSuspension lock(host_.RedrawWindow());
    for (const QString& entry : entries)
        if (!entry.isEmpty()) host_.OpenFiles(entry);
}

void TFavoriteCommands::SelectListByName(const QString& name) {
    if (name == FavorVcl1.FileName) return;
    FavorVcl1.FileName = name;
    FavorVcl1.LoadList();
    host_.FavoriteNameChanged(name);
    host_.UpdateButtons();
}

void TFavoriteCommands::FavoriteFiles() {
    FavorVcl1.DefPath = ExtractDir(host_.CurrentFileName());
    const bool chosen = FavorVcl1.Execute(host_.DialogParent());
    // Reported even when nothing was chosen, because the current list may have been switched or
    // renamed before the window closed.
    host_.FavoriteNameChanged(FavorVcl1.FileName);
    if (chosen) {
        const QStringList& entries = FavorVcl1.Chosen;
        // One entry ending in "/" is a directory and brings up the open dialog there; among
        // several entries, directories are skipped.
        if (entries.size() == 1 && entries.first().endsWith(QLatin1Char('/'))) {
            host_.OpenDialogIn(entries.first());
        } else {
            TRedrawSuspension lock(host_.RedrawWindow());
            for (const QString& entry : entries)
                if (!entry.isEmpty() && !entry.endsWith(QLatin1Char('/'))) host_.OpenFiles(entry);
        }
    }
    host_.UpdateButtons();
}

bool TFavoriteCommands::InFavorites(const QString& fileName) const {
    for (const QString& entry : FavorVcl1.Entries)
        if (SameFileName(entry, fileName)) return true;
    return false;
}

bool TFavoriteCommands::CanAddToFavorites(const QString& fileName) const {
    return !fileName.isEmpty() && ListLoaded() && !InFavorites(fileName);
}

void TFavoriteCommands::AddToFavorites() {
    const QString name = host_.CurrentFileName();
    if (!CanAddToFavorites(name)) return;
    FavorVcl1.Entries << name;
    FavorVcl1.SaveList();
    host_.UpdateButtons();
}

void TFavoriteCommands::DocumentRenamed(const QString& oldName, const QString& newName) {
    for (QString& entry : FavorVcl1.Entries) {
        if (!SameFileName(entry, oldName)) continue;
        // The first matching entry takes the new name and keeps its place in the list; later
        // matches are not looked for.
        entry = newName;
        FavorVcl1.SaveList();
        return;
    }
}
