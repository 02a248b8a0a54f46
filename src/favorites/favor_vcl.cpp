// The favourite-list component: loading and saving the current list, running the window.
#include "favorites/favor_vcl.h"

#include "favorites/favorite_file.h"
#include "favorites/favorites_window.h"
#include "framework/message_boxes.h"
#include "framework/modal.h"

#include <QFileInfo>

// Moves the favourites between Entries and the file that FileName names under ListsDir, and lets
// the user edit and choose them in a modal window. Loading and saving show an error message on a
// failed read or write and return false.
QString TFavorVcl::ListPath(const QString& name) const {
    return FavoriteListPath(ListsDir, name);
}

bool TFavorVcl::LoadList() {
    Entries.clear();
    if (FileName.isEmpty()) return true;
    const QString path = ListPath(FileName);
    // A list without a name or file counts as empty, not as an error.
    if (!QFileInfo::exists(path)) return true;
    QString error;
    if (ReadFavoriteFile(path, Entries, &error)) return true;
    ShowError(QStringLiteral("Error: ") + error);
    return false;
}

bool TFavorVcl::SaveList() {
    if (FileName.isEmpty()) return false;
    QString error;
    if (WriteFavoriteFile(ListPath(FileName), Entries, &error)) return true;
    ShowError(QStringLiteral("Error: ") + error);
    return false;
}

bool TFavorVcl::Execute(QWidget* parent) {
    TfrmFavorites window(parent, MultiSelect);
    window.HelpContext = HelpContext;
    window.DefExt = DefExt;
    window.DefPath = DefPath;
    window.Filter = Filter;
    window.ShowHelp = ShowHelp;
    window.SetListsDir(ListsDir);
    window.SelectListByName(FileName);
    Chosen.clear();
    RunModal(window);
    // The window's state is copied back however it was closed; only the return value tells whether
    // something was chosen.
    Chosen = window.Chosen();
    FileName = window.CurrentName();
    Entries = window.Entries();
    return !Chosen.isEmpty();
}
