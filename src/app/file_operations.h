// TFileOperations: the main window's file layer — opening documents from every source into
// tabs, the open and save dialogs, saving with the already-open and read-only rules.
#pragma once

#include "app/file_properties.h"

#include <QString>

#include <functional>

class TFilePage;
class TQRM_FrmNotepad;
struct TSettings;

class TFileOperations {
public:
    struct Hooks {
        // The stored properties of a file, or the defaults; `stored` tells which.
        std::function<TFilePropRec(const QString& name, bool* stored)> propertiesFor;
        std::function<void(const QString& name)> removeFromHistory;
        std::function<void(TFilePage*)> printPage;
        // Clipbook template pages ask for their name with the template chooser: the name, or
        // empty when cancelled. Unset: the ordinary save dialog is used.
        std::function<QString(TFilePage*)> chooseTemplateName;
    };

    TFileOperations(TQRM_FrmNotepad& window, TSettings& settings, Hooks hooks);

    int FilterIndex = 1;
    bool AsciiFromFilter = false;
    bool AsciiFromFilterActive = false;

    // Position of the first filter containing "ASCII" in the settings' filter string.
    int AsciiFilterIndex() const;

    void OpenDocument(const QString& name, bool readOnly, bool newPage);
    void OpenFiles(const QString& name, bool readOnly, bool newPage);
    bool AddFilePage(const QString& name, bool readOnly, const TFilePropRec& record, bool newPage,
                     bool propertiesStored);
    void OpenDialog();
    bool SavePage(TFilePage* page);
    bool SavePageAs(TFilePage* page, bool whole);

private:
    void openOne(const QString& name, bool readOnly, bool newPage);
    void afterLoad(TFilePage* page, bool readOnly, bool propertiesStored);
    void refreshAfterSave(TFilePage* page);

    TQRM_FrmNotepad& window_;
    TSettings& settings_;
    Hooks hooks_;
};
