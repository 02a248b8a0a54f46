// TDocumentCommands: the main window's commands on whole documents — reload, save all, insert
// file, rename, delete, the help commands — and the check for files changed by other programs.
#pragma once

#include <QString>

#include <functional>

class TFilePage;
class TWindowHost;

class TDocumentCommands {
public:
    explicit TDocumentCommands(TWindowHost& host);

    // A document's file got a new name (the favourite list follows it).
    std::function<void(const QString& oldName, const QString& newName)> OnRenamed;

    bool Reload();
    // Reads the page's file again (the page need not be the current one).
    bool ReloadPage(TFilePage* page);
    void SaveAll();
    void InsertFile();
    void Rename();
    void DeleteFile();
    void ShowHelpContents();
    void ShowHtmlHelp();
    void OpenProgramFile(const QString& fileName); // "Readme.txt", "WhatsNew.txt"
    // Asks about every open file that another program changed since it was loaded or saved (any
    // change of its identity, size or time stamps). Each answer applies to the page it was asked
    // about, whatever page is current when it comes.
    void CheckExternalChanges();

private:
    TWindowHost& host_;
    bool checking_ = false;
};
