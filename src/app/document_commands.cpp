// Commands on whole documents and the external-change check.
#include "app/document_commands.h"

#include "app/file_page.h"
#include "app/page_tabs.h"
#include "app/settings.h"
#include "app/text_commands.h"
#include "app/window_host.h"
#include "framework/message_boxes.h"
#include "framework/modal.h"
#include "framework/tab_set.h"
#include "platform/file_access.h"
#include "platform/file_age.h"
#include "platform/file_identity.h"
#include "platform/file_paths.h"
#include "platform/file_status.h"
#include "platform/system_paths.h"
#include "platform/text_file_format.h"
#include "text/line_operations.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

#include <vector>

// The commands reach the pages, the settings and the window through this host.
TDocumentCommands::TDocumentCommands(TWindowHost& host) : host_(host) {}

bool TDocumentCommands::Reload() {
    return ReloadPage(host_.CurrentPage());
}

// Works on the given page, which need not be the current one, since CheckExternalChanges() calls
// it too. Returns false for a null page or a failed load; the tab caption and buttons are
// refreshed only after a successful one.
bool TDocumentCommands::ReloadPage(TFilePage* page) {
    if (!page) return false;
    // Copied, so the argument stays intact even if loading assigns page->FileName.
    const QString name = page->FileName;
    const bool readOnly = page->ReadOnly();
    page->SetReadOnly(false);
    const bool loaded = page->LoadPage(name);
    // Runs before the result is tested, so a failed load also gets its read-only state back. A
    // writable page that comes back Incomplete turns read-only; a page that was read-only stays
    // so.
    page->SetReadOnly(readOnly || page->Incomplete);
    if (!loaded) {
        ShowError(QStringLiteral("Error: Could not open last saved copy of current document!"));
        return false;
    }
    AddLogStamp(host_, *page); // ".LOG" documents get a stamp each time they are reloaded
    host_.UpdateTabCaption(host_.Pages().Tabs()->IndexOfObject(page));
    host_.UpdateButtons();
    return true;
}

void TDocumentCommands::SaveAll() {
    TPageTabs& pages = host_.Pages();
    const int selected = pages.Tabs()->currentIndex();
    // Count() is read again on each pass, and Page(i) may be null, so the loop does not rely on
    // the tabs staying as they were.
    for (int i = 0; i < pages.Count(); ++i) {
        TFilePage* page = pages.Page(i);
        if (!page || !page->Modified()) continue;
        // Only a page without a name, or one whose file is read-only, is brought to the front
        // before saving; the others are saved without switching tabs.
        if (page->FileName.isEmpty() || HasAttribute(page->FileName, FileAttr::ReadOnly))
            host_.SelectPage(i);
        host_.SavePage(page);
    }
    if (pages.Tabs()->currentIndex() != selected) host_.SelectPage(selected);
}

void TDocumentCommands::InsertFile() {
    TFilePage* page = host_.CurrentPage();
    const TSettings& s = host_.Settings();
    TFileDialogRequest request;
    request.mode = TFileDialogRequest::Open;
    request.title = QStringLiteral("Insert File");
    // The configured folder wins, then the folder of the current document, then the last one used.
    if (!s.DefaultDirectory.isEmpty())
        request.directory = s.DefaultDirectory;
    else if (!ExtractDir(page->FileName).isEmpty())
        request.directory = ExtractDir(page->FileName);
    else
        request.directory = host_.LastDirectory();
    const QString ext = ExtNoDot(page->DisplayName());
    // A document shown as "notes.txt" gives "*.txt"; one without an extension falls back to
    // FileBoxExt.
    request.fileName = QStringLiteral("*.") + (ext.isEmpty() ? s.FileBoxExt : ext);
    request.filter = s.FileBoxFilter;
    const int asciiIndex = AsciiFilterIndex(s.FileBoxFilter);
    // Filters count from 1, and an asciiIndex of 0 or less means there is no such filter. With
    // asciiIndex 2 an AsciiText page starts on filter 2, any other page on 1.
    request.filterIndex = page->AsciiText && asciiIndex > 0 ? asciiIndex : 1;
    const TFileDialogResult result = RunFileDialog(request);
    if (!result.accepted || result.files.isEmpty()) return;
    // repaint() draws at once instead of waiting for the event loop, so the window is redrawn
    // before the file is read.
    host_.WindowWidget()->repaint();
    const QString name = result.files.first();
    const int status = FileStatus(name);
    if (status != FileStatusCode::CanOpen) {
        ShowError(FileStatusMessage(name, status));
        return;
    }
    QByteArray bytes;
    if (!ReadWholeFile(name, &bytes)) {
        ShowError(QStringLiteral("Error: Cannot open \"") + name + QStringLiteral("\"!"));
        return;
    }
    if (bytes.isEmpty()) return;
    // The filter chosen in this dialog decides whether the file holds DOS characters.
    const bool dos = asciiIndex > 0 && result.filterIndex == asciiIndex;
    // The editor keeps CR LF breaks: lone line feeds or carriage returns become line breaks.
    const TDecodedTextFile decoded =
        DecodeTextFile(bytes, dos ? std::optional(TTextEncoding::Oem850) : std::nullopt);
    page->InsertText(decoded.text);
}

void TDocumentCommands::Rename() {
    TFilePage* page = host_.CurrentPage();
    const QString oldName = page->DisplayName();
    const QString shortName = QFileInfo(oldName).fileName();
    QString answer = host_.AskName(
        QStringLiteral("Rename Document"),
        (QStringLiteral("Rename \"") + shortName + QStringLiteral("\" to:")).left(120), shortName);
    if (answer.isEmpty()) return;
    // Typing "draft" for "notes.txt" gives "draft.txt"; an answer with a dot anywhere is kept as
    // typed.
    if (!answer.contains(QLatin1Char('.'))) {
        const QString ext =
            page->FileName.isEmpty() ? host_.Settings().FileBoxExt : ExtNoDot(page->FileName);
        answer = ChangeExt(answer, ext);
    }
    QString dir = ExtractDir(page->FileName);
    if (dir.isEmpty()) dir = CurrentFolder();
    const QString newName = JoinPath(dir, answer);
    if (newName == page->FileName) return;
    const int open = host_.FindPage(newName);
    // A match on the page being renamed is no conflict; only another page holding the name stops
    // the rename.
    if (open >= 0 && host_.Pages().Page(open) != page) {
        ShowInfo(QStringLiteral("Cannot rename, \"") + newName +
                     QStringLiteral("\" is open in editor!"),
                 true);
        return;
    }
    // The disk comes first: if the rename there fails, the page, history and captions are still
    // untouched. A page with no file on disk skips this and only changes its name.
    if (!page->FileName.isEmpty() && FileExists(page->FileName)) {
        // Never replace another file on disk by renaming over it.
        if (FileExists(newName) && FileIdentityOf(newName) != FileIdentityOf(page->FileName))
            return;
        if (!RenameFile(page->FileName, newName)) return;
    }
    host_.RemoveFromHistory(page->FileName);
    // Kept because FileName is overwritten before OnRenamed runs; the callback therefore sees the
    // page under its new name. It is not called for a page that had no name.
    const QString previous = page->FileName;
    page->FileName = newName;
    if (OnRenamed && !previous.isEmpty()) OnRenamed(previous, newName);
    page->UntitledNumber = 0;
    host_.Pages().Tabs()->SetTabCaption(host_.Pages().Tabs()->currentIndex(),
                                        page->ShortName(host_.Pages().UntitledCounter));
    host_.UpdateCaption();
    host_.UpdateButtons();
}

void TDocumentCommands::DeleteFile() {
    TFilePage* page = host_.CurrentPage();
    const QString name = page->FileName;
    // With no name, or a file that cannot be opened, there is no question and no deletion, and the
    // page goes straight to closing.
    if (!name.isEmpty() && FileStatus(name) == FileStatusCode::CanOpen) {
        if (!AskYesNo(QStringLiteral("Delete \"") + name + QStringLiteral("\" from disk?"), false))
            return;
        // A failed removal leaves the page open with its modified state unchanged.
        if (!RemoveFile(name)) return;
    }
    page->SetModified(false);
    host_.ClosePage();
}

void TDocumentCommands::ShowHelpContents() {
    // The user guide is named after the program ("quillory.hlp"), among the data files.
    host_.ShowHelp(JoinPath(ProgramDataDir(),
                            QFileInfo(ChangeExt(ProgramFile(), QStringLiteral("hlp"))).fileName()));
}

void TDocumentCommands::ShowHtmlHelp() {
    host_.ShowHelp(JoinPath(ProgramDataDir(), QStringLiteral("html.hlp")));
}

void TDocumentCommands::OpenProgramFile(const QString& fileName) {
    const QString name = JoinPath(ProgramDataDir(), fileName);
    const int status = FileStatus(name);
    if (status != FileStatusCode::CanOpen) {
        ShowError(FileStatusMessage(name, status));
        return;
    }
    host_.OpenFiles(name, false, true);
}

void TDocumentCommands::CheckExternalChanges() {
    // A call that comes during a running check is dropped, not queued.
    if (checking_ || !host_.Activated()) return;
    checking_ = true; // the questions below may activate the application again
    TPageTabs& pages = host_.Pages();
    const int selected = pages.Tabs()->currentIndex();
    // The questions let events run: pages may close meanwhile, so each is held by a guard.
    std::vector<QPointer<TFilePage>> open;
    for (int i = 0; i < pages.Count(); ++i)
        open.emplace_back(pages.Page(i));
    for (const QPointer<TFilePage>& page : open) {
        if (!page || page->FileName.isEmpty() || !page->LoadedVersion.Known()) continue;
        const TFileVersion now = FileVersionOf(page->FileName);
        if (!now.Known() || now == page->LoadedVersion) continue; // gone, or as it was read
        // Looked up afresh, because tabs may have moved or closed during an earlier question.
        const int index = pages.Tabs()->IndexOfObject(page);
        if (index < 0) continue;
        host_.SelectPage(index);
        QApplication::beep();
        const QString question = QStringLiteral("Another application has modified\r\n\"") +
                                 page->FileName + QStringLiteral("\" \r\n");
        const bool reload =
            page->Modified()
                ? AskYesNoDefaultNo(question + QStringLiteral("Your unsaved changes to it will be "
                                                              "lost. Reload it?"),
                                    false)
                : AskYesNo(question + QStringLiteral("Reload it?"), false);
        // The guard turns null if the page was destroyed while the question was open.
        if (!page) continue;
        if (reload) {
            ReloadPage(page);
        } else {
            // If version A was loaded and B is on disk, refusing stores B, so the next question
            // comes only with a version C. As B was read before the question, a change made while
            // it was open is still noticed.
            page->LoadedVersion = now; // asked once per change
            page->FileDate = FileAge(page->FileName);
        }
    }
    // Pages closed meanwhile can leave the remembered index past the end.
    if (pages.Tabs()->currentIndex() != selected && selected < pages.Count())
        host_.SelectPage(selected);
    checking_ = false;
}
