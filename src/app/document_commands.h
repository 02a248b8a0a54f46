// TDocumentCommands: the main window's commands on whole documents — reload, save all, insert
// file, rename, delete, the help commands — and the check for files changed by other programs.
#pragma once

#include <QString>

#include <functional>

class TFilePage;
class TQRM_FrmNotepad;

class TDocumentCommands {
public:
    struct Hooks {
        // Asks for the new name of a document: the answer, or empty when cancelled.
        std::function<QString(const QString& caption, const QString& prompt,
                              const QString& initial)>
            askName;
        // Shows a help file (HTML) in the help viewer.
        std::function<void(const QString& helpFile)> showHelp;
    };

    TDocumentCommands(TQRM_FrmNotepad& window, Hooks hooks);

    bool Reload();
    void SaveAll();
    void InsertFile();
    void Rename();
    void DeleteFile();
    void ShowHelpContents();
    void ShowHtmlHelp();
    void OpenProgramFile(const QString& fileName); // "Readme.txt", "WhatsNew.txt"
    // Asks about every open file that another program changed since it was loaded or saved.
    void CheckExternalChanges();

private:
    TQRM_FrmNotepad& window_;
    Hooks hooks_;
    bool checking_ = false;
};
