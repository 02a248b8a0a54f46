// Opening and saving documents for the main window.
#include "app/file_operations.h"
#include "framework/wait_cursor.h"

#include "app/file_page.h"
#include "app/main_window.h"
#include "app/page_tabs.h"
#include "app/settings.h"
#include "app/text_commands.h"
#include "framework/message_boxes.h"
#include "framework/modal.h"
#include "framework/redraw.h"
#include "framework/tab_set.h"
#include "platform/file_paths.h"
#include "platform/file_search.h"
#include "platform/file_status.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

namespace {
bool hasDirectoryPart(const QString& name) {
    return !ExtractDir(name).isEmpty();
}

void showTooLarge(const QString& name) {
    ShowInfo(QStringLiteral("File \"") + QFileInfo(name).fileName() +
                 QStringLiteral("\" is too large to load completely!\r\nEditing will not be "
                                "possible."),
             true);
}
} // namespace

TFileOperations::TFileOperations(TQRM_FrmNotepad& window, TSettings& settings, Hooks hooks)
    : window_(window), settings_(settings), hooks_(std::move(hooks)) {}

int TFileOperations::AsciiFilterIndex() const {
    return ::AsciiFilterIndex(settings_.FileBoxFilter);
}

void TFileOperations::OpenDocument(const QString& name, bool readOnly, bool newPage) {
    const int index = window_.FindPage(name);
    if (index >= 0) {
        if (window_.Activated()) window_.SelectPage(index);
        return;
    }
    if (hasDirectoryPart(name)) {
        if (HasWildcard(name) || QFileInfo::exists(name)) {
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
    window_.NewPage(name, newPage);
}

void TFileOperations::OpenFiles(const QString& name, bool readOnly, bool newPage) {
    TRedrawSuspension lock(&window_);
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
    TFilePropRec record =
        hooks_.propertiesFor ? hooks_.propertiesFor(name, &stored) : TFilePropRec{};
    if (!hooks_.propertiesFor) record.UseDefaults = true;
    if (AsciiFromFilterActive) record.AsciiText = AsciiFromFilter;
    AddFilePage(name, readOnly, record, newPage, stored);
}

void TFileOperations::afterLoad(TFilePage* page, bool readOnly, bool propertiesStored) {
    // A file without stored properties keeps the line ends it came with.
    if (!propertiesStored) page->UnixFormat = page->LoadedLfOnly() ? 1 : 0;
    if (page->Incomplete) {
        page->SetReadOnly(true);
        showTooLarge(page->FileName);
    } else if (readOnly) {
        page->SetReadOnly(true);
    } else {
        AddLogStamp(window_, *page); // ".LOG" documents get a stamp each time they are opened
    }
}

bool TFileOperations::AddFilePage(const QString& name, bool readOnly, const TFilePropRec& record,
                                  bool newPage, bool propertiesStored) {
    TPageTabs& pages = window_.Pages();
    const int open = window_.FindPage(name);
    if (open >= 0) {
        window_.SelectPage(open);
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
    if (newPage && pages.ReuseBlankPage && pages.CurrentPage && pages.CurrentPage->IsBlank)
        newPage = false;

    bool loaded = false;
    if (newPage || !pages.CurrentPage) {
        TFilePage* page = nullptr;
        {
            TWaitCursor wait;
            page = pages.CreatePage();
            page->ApplyProperties(record);
            loaded = page->LoadPage(name);
            if (!loaded) page->FileName = name;
            const int index = pages.Tabs()->AddTab(page->ShortName(pages.UntitledCounter), page);
            pages.SelectPage(index);
            if (loaded) afterLoad(page, readOnly, propertiesStored);
        }
    } else {
        TFilePage* page = pages.CurrentPage;
        if (pages.UntitledCounter == 1 && pages.Count() == 1) pages.UntitledCounter = 0;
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
    if (window_.Activated()) {
        if (window_.isMinimized()) window_.showNormal();
    }
    window_.UpdateTabCaption(-1);
    window_.UpdateButtons();
    pages.ReuseBlankPage = false;
    if (loaded) {
        TFilePage* page = pages.CurrentPage;
        if (hooks_.removeFromHistory) hooks_.removeFromHistory(name);
        page->Tag = ExtNoDot(name).compare(QLatin1String("clb"), Qt::CaseInsensitive) == 0 ? 1 : 0;
        if (window_.Parameters().PrintAfterOpen && hooks_.printPage) hooks_.printPage(page);
    }
    return loaded;
}

void TFileOperations::OpenDialog() {
    TFileDialogRequest request;
    request.mode = TFileDialogRequest::Open;
    request.title = QStringLiteral("Open Document(s)");
    TFilePage* page = window_.CurrentPage();
    if (!settings_.DefaultDirectory.isEmpty())
        request.directory = settings_.DefaultDirectory;
    else if (page && !ExtractDir(page->FileName).isEmpty())
        request.directory = ExtractDir(page->FileName);
    else
        request.directory = window_.LastDirectory;
    request.filter = settings_.FileBoxFilter;
    request.filterIndex = FilterIndex;
    request.allowMultiple = true;
    request.showReadOnly = true;
    const TFileDialogResult result = RunFileDialog(request);
    if (!result.accepted) return;
    FilterIndex = result.filterIndex;
    const bool previous = AsciiFromFilter;
    const int asciiIndex = AsciiFilterIndex();
    AsciiFromFilter = asciiIndex > 0 && result.filterIndex == asciiIndex;
    AsciiFromFilterActive = true;
    {
        TRedrawSuspension lock(&window_);
        for (const QString& name : result.files)
            if (!name.endsWith(QLatin1Char('/'))) OpenFiles(name, result.readOnly, true);
    }
    AsciiFromFilterActive = false;
    AsciiFromFilter = previous;
}

void TFileOperations::refreshAfterSave(TFilePage* page) {
    const int index = window_.Tabs()->IndexOfObject(page);
    if (index >= 0) window_.UpdateTabCaption(index);
    if (page == window_.CurrentPage()) {
        window_.UpdateStatusHint();
        window_.UpdateButtons();
    }
}

bool TFileOperations::SavePage(TFilePage* page) {
    if (!page) return false;
    if (page->FileName.isEmpty() || !hasDirectoryPart(page->FileName) ||
        HasAttribute(page->FileName, FileAttr::ReadOnly))
        return SavePageAs(page, true);
    const bool saved = page->SavePageText(QString(), true);
    refreshAfterSave(page);
    return saved;
}

bool TFileOperations::SavePageAs(TFilePage* page, bool whole) {
    if (!page) return false;
    QString proposal = page->DisplayName();
    if (page->Tag == 0) {
        if (page->FileName.isEmpty() && proposal.startsWith(QLatin1String("Untitled.")))
            proposal = QStringLiteral("Untitled.") + settings_.FileBoxExt;
        if (!hasDirectoryPart(proposal))
            proposal = JoinPath(settings_.DefaultDirectory.isEmpty() ? window_.LastDirectory
                                                                     : settings_.DefaultDirectory,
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
        request.filter = settings_.FileBoxFilter;
        request.directory = ExtractDir(proposal);
        const QString file = QFileInfo(proposal).fileName();
        request.fileName = file.contains(QLatin1Char('*')) ? QString() : file;
        request.filterIndex = page->AsciiText && asciiIndex > 0 ? asciiIndex : 1;
        const TFileDialogResult result = RunFileDialog(request);
        if (result.accepted && !result.files.isEmpty()) {
            name = result.files.first();
            asciiChoice = asciiIndex > 0 && result.filterIndex == asciiIndex;
            // A name typed without extension gets the default one.
            if (ExtNoDot(name).isEmpty() && !QFileInfo::exists(name))
                name = ChangeExt(name, settings_.FileBoxExt);
        }
    }
    if (name.isEmpty()) return false;
    name = LongFullName(name);
    const int open = window_.FindPage(name);
    const bool acceptable =
        whole ? (open < 0 || SameFileName(name, page->DisplayName())) : open < 0;
    if (!acceptable) {
        ShowInfo(QStringLiteral("\"") + name +
                     QStringLiteral("\" is already open! Close before overwriting."),
                 true);
        return false;
    }
    window_.LastDirectory = ExtractDir(name);
    const bool previousAscii = page->AsciiText;
    if (asciiIndex > 0) page->AsciiText = asciiChoice;
    const bool saved = page->SavePageText(name, whole);
    if (!saved) page->AsciiText = previousAscii;
    if (whole) {
        const int index = window_.Tabs()->IndexOfObject(page);
        if (index >= 0)
            window_.Tabs()->SetTabCaption(index, page->ShortName(window_.Pages().UntitledCounter));
        window_.UpdateCaption();
        refreshAfterSave(page);
    }
    return saved;
}
