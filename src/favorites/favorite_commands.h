// TFavoriteCommands: the main window's favourite-list commands — Favorite Files, Add To
// Favorites, following a renamed document, the list of a "/F=" word and opening the list at
// start-up — over the component that keeps the current list.
#pragma once

#include "favorites/favor_vcl.h"

class TFavoritesHost;

class TFavoriteCommands {
public:
    explicit TFavoriteCommands(TFavoritesHost& host);

    TFavorVcl FavorVcl1;

    // Takes the list name, the file-type filter, the default extension and the lists folder
    // from the settings and loads the list; with autoLoad every entry is opened in list order.
    void Start(const QString& favoriteName, const QString& filter, const QString& defExt,
               const QString& listsDir, bool autoLoad);
    // The preferences changed the filter or the default extension.
    void SetFilter(const QString& filter) { FavorVcl1.Filter = filter; }
    void SetDefExt(const QString& ext) { FavorVcl1.DefExt = ext; }
    // A "/F=" word named a list: it becomes the current one.
    void SelectListByName(const QString& name);

    // "Fa&vorite Files...".
    void FavoriteFiles();
    // "Add To Fa&vorites": enabled for a document with a file name not yet in the current list.
    bool CanAddToFavorites(const QString& fileName) const;
    bool InFavorites(const QString& fileName) const;
    bool ListLoaded() const { return !FavorVcl1.FileName.isEmpty(); }
    void AddToFavorites();
    // A document's file was given a new name: the list follows.
    void DocumentRenamed(const QString& oldName, const QString& newName);

private:
    TFavoritesHost& host_;
};
