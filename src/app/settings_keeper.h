// TSettingsKeeper: what the main window keeps between runs — the settings file, the Reopen
// history with its menu, and the document-properties store — read at start, written at exit.
#pragma once

#include "app/file_properties.h"
#include "app/settings.h"

#include <QString>

#include <memory>

class TFilePage;
class TWindowHost;

class TSettingsKeeper {
public:
    explicit TSettingsKeeper(TWindowHost& host);
    ~TSettingsKeeper();

    // Early read during the window's creation: the settings file, its version and the
    // properties store.
    void ReadVersion(const QString& settingsFileName);
    // Reads everything else, applies it to the window and opens the welcome texts and the
    // previous run's documents. True when a settings file existed before this run.
    bool LoadSettings();
    // At exit: the settings (when their folder is writable) and the properties store. Every
    // failure is reported; false when something could not be written.
    bool SaveAtExit();
    bool SettingsWritable() const;

    void AddToHistory(const QString& name);
    void RemoveFromHistory(const QString& name);
    // A page whose file exists is closed or reset: remember it in the history and store its
    // properties.
    void PageLeaving(TFilePage* page, bool addToHistory = true);
    void StorePageProperties(TFilePage* page);
    // The stored record for a file being opened, or the defaults; `stored` tells which.
    TFilePropRec PagePropertiesFor(const QString& name, bool* stored) const;

    TFileProperties& Properties() { return properties_; }
    TSettingsFile& File() { return *file_; }

private:
    void rebuildHistoryMenu();
    void applyBars();
    void applyDefaultFont();

    TWindowHost& host_;
    std::unique_ptr<TSettingsFile> file_;
    TFileProperties properties_;
};
