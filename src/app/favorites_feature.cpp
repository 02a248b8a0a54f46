// The favourite lists over the window host.
#include "app/favorites_feature.h"

#include "app/command_ids.h"
#include "app/file_page.h"
#include "app/main_commands.h"
#include "app/settings.h"
#include "app/window_host.h"

// Joins the favourite-list commands to the main window in both directions. RegisterHandlers sends
// the window's two favourite commands to commands_, and the TFavoritesHost overrides carry what
// commands_ asks for back to window_. The list name travels through the settings: ListNamed can
// set it before Start, which reads it, and FavoriteNameChanged writes it back later.
TFavoritesFeature::TFavoritesFeature(TWindowHost& window) : window_(window), commands_(*this) {}

void TFavoritesFeature::RegisterHandlers() {
    TMainCommands& c = window_.Commands();
    // The preferences give the list a changed filter and default extension (TWindowOptions).
    c.SetHandler(TCommandId::FavoriteFiles, [this] { commands_.FavoriteFiles(); });
    c.SetHandler(TCommandId::AddToFavorites, [this] { commands_.AddToFavorites(); });
}

void TFavoritesFeature::Start(const QString& settingsDir) {
    const TSettings& s = window_.Settings();
    commands_.Start(s.FavoriteName, s.FileBoxFilter, s.FileBoxExt, settingsDir,
                    s.AutoLoadFavorites);
    started_ = true;
}

// started_ is set at the end of Start. Until then the name only goes into the settings, where
// Start picks it up; after that the settings would be read too late, so the list is switched
// directly.
void TFavoritesFeature::ListNamed(const QString& name) {
    if (started_)
        commands_.SelectListByName(name);
    else
        window_.Settings().FavoriteName = name;
}

QWidget* TFavoritesFeature::DialogParent() const {
    return window_.WindowWidget();
}

QString TFavoritesFeature::CurrentFileName() const {
    const TFilePage* page = window_.CurrentPage();
    return page ? page->FileName : QString();
}

void TFavoritesFeature::OpenFiles(const QString& name) {
    window_.OpenFiles(name, false, true);
}

// The folder is lent to the Open command through DefaultDirectory, the first place
// TFileOperations::OpenDialog looks. The user's own setting must go back only after Run has
// returned.
void TFavoritesFeature::OpenDialogIn(const QString& directory) {
    TSettings& s = window_.Settings();
    const QString previous = s.DefaultDirectory;
    s.DefaultDirectory = directory;
    window_.Commands().Run(TCommandId::Open);
    s.DefaultDirectory = previous;
}

QWidget* TFavoritesFeature::RedrawWindow() const {
    return window_.WindowWidget();
}

void TFavoritesFeature::ShowHelpContents() {
    // The user guide, found where Help > Contents finds it (among the data files).
    window_.Commands().Run(TCommandId::HelpContents);
}

void TFavoritesFeature::FavoriteNameChanged(const QString& name) {
    // An empty name is stored as "Favorite", so this call never leaves the setting empty.
    window_.Settings().FavoriteName = name.isEmpty() ? QStringLiteral("Favorite") : name;
}

void TFavoritesFeature::UpdateButtons() {
    window_.UpdateButtons();
}
