// TFavoritesFeature: the favourite lists in the main window — the favourites host over the
// window host, the command handlers, the start-up load and the settings the lists keep.
#pragma once

#include "favorites/favorite_commands.h"
#include "favorites/favorites_host.h"

class TWindowHost;

class TFavoritesFeature : public TFavoritesHost {
public:
    explicit TFavoritesFeature(TWindowHost& window);

    // Gives "Fa&vorite Files..." and "Add To Fa&vorites" their handlers.
    void RegisterHandlers();
    // Loads the settings' list from the folder of the settings file and, with
    // "AutoLoadFavorites" on, opens its entries.
    void Start(const QString& settingsDir);

    // A "/F=" word named a list: the list of this start, or the current one from now on.
    void ListNamed(const QString& name);

    TFavoriteCommands& Commands() { return commands_; }
    const TFavoriteCommands& Commands() const { return commands_; }

    // TFavoritesHost
    QWidget* DialogParent() const override;
    QString CurrentFileName() const override;
    void OpenFiles(const QString& name) override;
    void OpenDialogIn(const QString& directory) override;
    QWidget* RedrawWindow() const override;
    void ShowHelpContents() override;
    void FavoriteNameChanged(const QString& name) override;
    void UpdateButtons() override;

private:
    TWindowHost& window_;
    TFavoriteCommands commands_;
    bool started_ = false;
};
