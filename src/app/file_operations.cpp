// Opening and saving documents for the main window.
#include "app/file_operations.h"
#include "framework/wait_cursor.h"

#include "app/file_page.h"
#include "app/page_tabs.h"
#include "app/settings.h"
#include "app/text_commands.h"
#include "app/window_host.h"
#include "framework/message_boxes.h"
#include "framework/modal.h"
#include "framework/redraw.h"
#include "framework/tab_set.h"
#include "platform/file_access.h"
#include "platform/file_paths.h"
#include "platform/file_search.h"
#include "platform/file_status.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

namespace {
// Turns file names into loaded tabs and writes tabs back to files. OpenDocument, OpenFiles and
// OpenDialog lead to openOne, which looks up the page properties for each name; AddFilePage then
// loads the file into a new or the current page, and afterLoad settles line ends, read-only state
// and warnings. OpenDialog passes its filter choice to openOne through the AsciiFromFilter
// members, not as an argument. SavePage writes to the page's own file and turns to SavePageAs when
// another name is needed.
bool hasDirectoryPart(const QString& name) {
    return !ExtractDir(name).isEmpty();
}

void showTooLarge(const QString& name) {
    ShowInfo(QStringLiteral("File \"") + QFileInfo(name).fileName() +
                 QStringLiteral("\" is too large to load completely!\r\nEditing will not be "
                                "possible."),
             true);
}

// An incomplete page says why: the user stopped the load, or the file could not be read whole.
void showIncomplete(const TFilePage& page) {
    // TFilePage::LoadPage sets Incomplete for a result of 2 or more and LoadCancelled for 3 alone,
    // so an incomplete load that was not cancelled gets the "too large" message.
    if (!page.LoadCancelled) {
        showTooLarge(page.FileName);
        return;
    }
    ShowInfo(QStringLiteral("Loading of \"") + QFileInfo(page.FileName).fileName() +
                 QStringLiteral("\" was cancelled: the text is incomplete!\r\nEditing will not "
                                "be possible."),
             true);
}
} // namespace

TFileOperations::TFileOperations(TWindowHost& host, Hooks hooks)
    : host_(host), hooks_(std::move(hooks)) {}

int TFileOperations::AsciiFilterIndex() const {
    // The leading :: reaches the free function, which this method's own name would otherwise hide.
    // Callers take a result of 0 or less as "no ASCII filter".
    return ::AsciiFilterIndex(host_.Settings().FileBoxFilter);
}

// Only a name with a folder part is looked up on disk here: "/tmp/a.txt" is opened, or created
// after a question, while a bare "a.txt" goes straight to NewPage.
void TFileOperations::OpenDocument(const QString& name, bool readOnly, bool newPage) {
    const int index = host_.FindPage(name);
    if (index >= 0) {
        // A file that is already open is not loaded again on this path, and readOnly and newPage
        // have no effect on it.
        if (host_.Activated()) host_.SelectPage(index);
        return;
    }
    if (hasDirectoryPart(name)) {
        if (HasWildcard(name) || FileExists(name)) {
            OpenFiles(LongFullName(name), readOnly, newPage);
            return;
        }
        if (const QString problem = NewFileProblem(name); !problem.isEmpty()) {
            ShowError(problem);
            return;
        }
        if (!AskYesNo(QStringLiteral("File \"") + name +
                          QStringLiteral("\" does not exist! Create it?"),
                      true))
            return;
    }
    host_.NewPage(name, newPage);
}

void TFileOperations::OpenFiles(const QString& name, bool readOnly, bool newPage) {
    // Held until the method returns, so a wildcard that opens many files has one suspension around
    // the whole loop.
    TRedrawSuspension lock(host_.WindowWidget());
    if (!HasWildcard(name)) {
        openOne(name, readOnly, newPage);
        return;
    }
    TFileSearch search(name);
    for (QString match; search.NextMatch(&match);)
        openOne(match, readOnly, newPage);
}

void TFileOperations::openOne(const QString& name, bool readOnly, bool newPage) {
    bool stored = false;
    // stored travels on to afterLoad, where it decides whether the line ends come from the record
    // or from the file.
    TFilePropRec record = host_.PagePropertiesFor(name, &stored);
    // The dialog's filter wins over the record both ways: a file picked under another filter loads
    // with AsciiText off even if the record had it on.
    if (AsciiFromFilterActive) record.AsciiText = AsciiFromFilter;
    AddFilePage(name, readOnly, record, newPage, stored);
}

void TFileOperations::afterLoad(TFilePage* page, bool readOnly, bool propertiesStored) {
    // A file without stored properties keeps the line ends it came with.
    if (!propertiesStored) page->UnixFormat = page->LoadedLfOnly() ? 1 : 0;
    // Tested before readOnly, so a partly loaded file explains itself even when it was opened
    // read-only. The lock keeps the user from editing a text that is only a part of its file.
    if (page->Incomplete) {
        page->SetReadOnly(true);
        showIncomplete(*page);
    } else if (readOnly) {
        page->SetReadOnly(true);
    } else {
        if (!page->ByteChanges.isEmpty())
            ShowInfo(QStringLiteral("File \"%1\" has %2: a save would write them differently.\r\n"
                                    "You will be asked before it is saved.")
                         .arg(QFileInfo(page->FileName).fileName(), page->ByteChanges),
                     false);
        AddLogStamp(host_, *page); // ".LOG" documents get a stamp each time they are opened
    }
    // Checked for read-only and incomplete pages too. The shift by 20 divides by 1048576, so a
    // limit of 16777216 would be shown as 16 MB.
    if (page->HasLineLongerThan(TPliRichEdit::kLongestDrawnLine))
        ShowInfo(QStringLiteral("File \"%1\" has a line longer than %2 MB: only its first %2 MB "
                                "are shown. The whole line is kept and saved.")
                     .arg(QFileInfo(page->FileName).fileName())
                     .arg(TPliRichEdit::kLongestDrawnLine >> 20),
                 false);
}

// Returns true only when the text was loaded. A refused reload or a bad file status ends before
// any page is reset or created; a load that fails later still leaves its page in the tabs.
bool TFileOperations::AddFilePage(const QString& name, bool readOnly, const TFilePropRec& record,
                                  bool newPage, bool propertiesStored) {
    TPageTabs& pages = host_.Pages();
    const int open = host_.FindPage(name);
    if (open >= 0) {
        // The open page is selected first, because the code below works on pages.CurrentPage.
        // Clearing newPage then sends the reload into that same tab. Without unsaved changes there
        // is no question.
        host_.SelectPage(open);
        if (pages.CurrentPage->Modified() &&
            !AskYesNo(QStringLiteral("\"") + name +
                          QStringLiteral("\" is already open! Reload document?"),
                      false))
            return false;
        newPage = false;
    }
    const int status = FileStatus(name);
    if (status != FileStatusCode::CanOpen) {
        ShowError(FileStatusMessage(name, status));
        return false;
    }
    // ReuseBlankPage serves one file only, as it is cleared below. When three files are opened
    // over a blank page, the first replaces it and the other two get their own tabs.
    if (newPage && pages.ReuseBlankPage && pages.CurrentPage && pages.CurrentPage->IsBlank)
        newPage = false;

    bool loaded = false;
    if (newPage || !pages.CurrentPage) {
        TFilePage* page = nullptr;
        {
            TWaitCursor wait;
            page = pages.CreatePage();
            // The properties must be in place before the load, since the page chooses its decoding
            // by AsciiText.
            page->ApplyProperties(record);
            loaded = page->LoadPage(name);
            // LoadPage can refuse a file before it sets FileName. With the name set here,
            // ShortName gives the tab that name and uses up no "Untitled" number.
            if (!loaded) page->FileName = name;
            const int index = pages.Tabs()->AddTab(page->ShortName(pages.UntitledCounter), page);
            pages.SelectPage(index);
            if (loaded) afterLoad(page, readOnly, propertiesStored);
        }
    } else {
        TFilePage* page = pages.CurrentPage;
        // With a single page and one number given out, the counter goes back to 0, so the next
        // untitled page is "Untitled.1" again and not "Untitled.2".
        if (pages.UntitledCounter == 1 && pages.Count() == 1) pages.UntitledCounter = 0;
        // ResetPage restores the read-only state it finds. The old document's lock is lifted
        // first, or it would stay on the page after a failed load.
        page->SetReadOnly(false);
        page->ResetPage();
        page->ApplyProperties(record);
        loaded = page->LoadPage(name);
        if (loaded) {
            page->SetReadOnly(page->Incomplete);
            afterLoad(page, readOnly, propertiesStored);
        }
        int index = pages.Tabs()->currentIndex();
        if (index < 0) index = 0;
        pages.Tabs()->SetTabCaption(index, page->ShortName(pages.UntitledCounter));
        pages.SelectPage(index);
    }
    if (host_.Activated()) {
        QWidget* window = host_.WindowWidget();
        if (window->isMinimized()) window->showNormal();
    }
    host_.UpdateTabCaption(-1);
    host_.UpdateButtons();
    pages.ReuseBlankPage = false;
    if (loaded) {
        TFilePage* page = pages.CurrentPage;
        host_.RemoveFromHistory(name);
        // Tag 1 marks a Clipbook template, whatever the case of the extension: "a.CLB" gives 1,
        // "a.txt" gives 0. Saving later uses it to choose the template hooks.
        page->Tag = ExtNoDot(name).compare(QLatin1String("clb"), Qt::CaseInsensitive) == 0 ? 1 : 0;
        if (host_.PrintAfterOpen() && hooks_.printPage) hooks_.printPage(page);
    }
    return loaded;
}

void TFileOperations::OpenDialog() {
    TFileDialogRequest request;
    request.mode = TFileDialogRequest::Open;
    request.title = QStringLiteral("Open Document(s)");
    TFilePage* page = host_.CurrentPage();
    if (!host_.Settings().DefaultDirectory.isEmpty())
        request.directory = host_.Settings().DefaultDirectory;
    else if (page && !ExtractDir(page->FileName).isEmpty())
        request.directory = ExtractDir(page->FileName);
    else
        request.directory = host_.LastDirectory();
    request.filter = host_.Settings().FileBoxFilter;
    request.filterIndex = FilterIndex;
    request.allowMultiple = true;
    request.showReadOnly = true;
    const TFileDialogResult result = RunFileDialog(request);
    if (!result.accepted) return;
    // Stored only after the dialog was accepted, so a cancelled one does not change the filter
    // offered next time.
    FilterIndex = result.filterIndex;
    const bool previous = AsciiFromFilter;
    const int asciiIndex = AsciiFilterIndex();
    // The index must be above 0, or a missing ASCII filter could match. With the ASCII filter at
    // 3, choosing 3 gives true and choosing 1 gives false.
    AsciiFromFilter = asciiIndex > 0 && result.filterIndex == asciiIndex;
    // Active only around the loop below; files opened in other ways keep the AsciiText of their
    // own record.
    AsciiFromFilterActive = true;
    {
        TRedrawSuspension lock(host_.WindowWidget());
        // Names ending in "/" are folders and are skipped.
        for (const QString& name : result.files)
            if (!name.endsWith(QLatin1Char('/'))) OpenFiles(name, result.readOnly, true);
    }
    AsciiFromFilterActive = false;
    AsciiFromFilter = previous;
}

void TFileOperations::refreshAfterSave(TFilePage* page) {
    const int index = host_.Pages().Tabs()->IndexOfObject(page);
    if (index >= 0) host_.UpdateTabCaption(index);
    // The saved page need not be the current one; the status hint and buttons belong to the
    // current page alone.
    if (page == host_.CurrentPage()) {
        host_.UpdateStatusHint();
        host_.UpdateButtons();
    }
}

bool TFileOperations::SavePage(TFilePage* page) {
    if (!page) return false;
    // A page without a full file name, or whose file is read-only, cannot be written in place, so
    // the user is asked for a name.
    if (page->FileName.isEmpty() || !hasDirectoryPart(page->FileName) ||
        HasAttribute(page->FileName, FileAttr::ReadOnly))
        return SavePageAs(page, true);
    const bool saved = page->SavePageText(QString(), true);
    refreshAfterSave(page);
    // The empty old name tells the hook that the template was saved under its own name.
    if (saved && page->Tag == 1 && hooks_.templateSaved) hooks_.templateSaved(page, QString());
    return saved;
}

// With whole false only the selection is written: the page keeps its file name and modified state,
// and so its captions are not refreshed.
bool TFileOperations::SavePageAs(TFilePage* page, bool whole) {
    if (!page) return false;
    QString proposal = page->DisplayName();
    if (page->Tag == 0) {
        // The number in "Untitled.3" would pass for an extension, so with FileBoxExt "txt" the
        // dialog proposes "Untitled.txt".
        if (page->FileName.isEmpty() && proposal.startsWith(QLatin1String("Untitled.")))
            proposal = QStringLiteral("Untitled.") + host_.Settings().FileBoxExt;
        if (!hasDirectoryPart(proposal))
            proposal = JoinPath(host_.Settings().DefaultDirectory.isEmpty()
                                    ? host_.LastDirectory()
                                    : host_.Settings().DefaultDirectory,
                                proposal);
    }
    const int asciiIndex = AsciiFilterIndex();
    QString name;
    bool asciiChoice = false;
    if (page->Tag == 1 && hooks_.chooseTemplateName) {
        name = hooks_.chooseTemplateName(page);
    } else {
        TFileDialogRequest request;
        request.mode = TFileDialogRequest::Save;
        request.title = QStringLiteral("Save Document");
        request.filter = host_.Settings().FileBoxFilter;
        request.directory = ExtractDir(proposal);
        const QString file = QFileInfo(proposal).fileName();
        request.fileName = file.contains(QLatin1Char('*')) ? QString() : file;
        // The preselected filter matters beyond the file list: on acceptance it decides the page's
        // AsciiText, so an OEM page starts on the ASCII filter to stay one.
        request.filterIndex = page->AsciiText && asciiIndex > 0 ? asciiIndex : 1;
        const TFileDialogResult result = RunFileDialog(request);
        if (result.accepted && !result.files.isEmpty()) {
            name = result.files.first();
            asciiChoice = asciiIndex > 0 && result.filterIndex == asciiIndex;
            // A name typed without extension gets the default one, unless it was typed under
            // a filter that takes every file (Makefile stays Makefile).
            if (ExtNoDot(name).isEmpty() && !FileExists(name) &&
                !FilterTakesEveryFile(request.filter, result.filterIndex))
                name = ChangeExt(name, host_.Settings().FileBoxExt);
        }
    }
    if (name.isEmpty()) return false;
    name = LongFullName(name);
    const int open = host_.FindPage(name);
    // A whole document may overwrite its own file but not one open in another tab. A selection may
    // not go to any open file, its own included, as the fragment would replace the full text.
    const bool acceptable =
        whole ? (open < 0 || SameFileName(name, page->DisplayName())) : open < 0;
    if (!acceptable) {
        ShowInfo(QStringLiteral("\"") + name +
                     QStringLiteral("\" is already open! Close before overwriting."),
                 true);
        return false;
    }
    host_.SetLastDirectory(ExtractDir(name));
    const bool previousAscii = page->AsciiText;
    // Taken before the save, because SavePageText replaces FileName with the new name.
    const QString oldName = page->FileName;
    // Set before the save, which takes its encoding from AsciiText, and put back below if nothing
    // was saved.
    if (asciiIndex > 0) page->AsciiText = asciiChoice;
    const bool saved = page->SavePageText(name, whole);
    if (!saved) page->AsciiText = previousAscii;
    if (whole) {
        const int index = host_.Pages().Tabs()->IndexOfObject(page);
        if (index >= 0)
            host_.Pages().Tabs()->SetTabCaption(index,
                                                page->ShortName(host_.Pages().UntitledCounter));
        host_.UpdateCaption();
        refreshAfterSave(page);
        if (saved && page->Tag == 1 && hooks_.templateSaved) hooks_.templateSaved(page, oldName);
    }
    return saved;
}
