// TFileOperations: the main window's file layer — opening documents from every source into
// tabs, the open and save dialogs, saving with the already-open and read-only rules.
#pragma once

#include "app/file_properties.h"

#include <QString>

#include <functional>

class TFilePage;
class TWindowHost;

class TFileOperations {
public:
    // What features add to opening and saving; unset, nothing is added.
    struct Hooks {
        // Prints a document the command line asked to print once it is open.
        std::function<void(TFilePage*)> printPage;
        // Clipbook template pages ask for their name with the template chooser: the name, or
        // empty when cancelled. Unset: the ordinary save dialog is used.
        std::function<QString(TFilePage*)> chooseTemplateName;
        // A Clipbook template page was saved (oldName: its file before a "Save As", else empty).
        std::function<void(TFilePage*, const QString& oldName)> templateSaved;
    };

    TFileOperations(TWindowHost& host, Hooks hooks);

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

    TWindowHost& host_;
    Hooks hooks_;
};
