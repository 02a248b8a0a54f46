// The window's documents as snapshots, and recovered documents as pages.
#include "app/window_recovery.h"

#include "app/file_page.h"
#include "app/page_tabs.h"
#include "app/settings.h"
#include "app/window_host.h"
#include "framework/tab_set.h"
#include "platform/file_access.h"
#include "platform/file_age.h"
#include "recovery/recovery_offer.h"
#include "recovery/snapshot_scheduler.h"

#include <QFileInfo>

#include <algorithm>
#include <cstdio>

TWindowRecovery::TWindowRecovery(TWindowHost& host, std::function<void()> checkFiles,
                                 std::function<void(const QString&)> tell)
    : host_(host), checkFiles_(std::move(checkFiles)), tell_(std::move(tell)),
      scheduler_(std::make_unique<TSnapshotScheduler>(
          *this, std::make_unique<TSnapshotStore>(TSnapshotStore::DefaultFolder()))) {}

TWindowRecovery::~TWindowRecovery() = default;

void TWindowRecovery::Watch(TFilePage* page) {
    const int id = ++nextId_;
    ids_.insert(page, id);
    connect(page, &TPliRichEdit::OnChange, this, [this, id] { scheduler_->Changed(id); });
    connect(page, &QObject::destroyed, this, [this, id](QObject* gone) {
        ids_.remove(gone);
        scheduler_->Closed(id);
    });
}

void TWindowRecovery::Start() {
    if (started_) return;
    started_ = true;
    QString error;
    if (scheduler_->Start(&error))
        OfferRecovery(*this, *scheduler_);
    else
        std::fprintf(stderr, "quillory: %s\n", qPrintable(error));
}

void TWindowRecovery::Finish() {
    scheduler_->Finish();
}

TFilePage* TWindowRecovery::page(int document) const {
    const TPageTabs& pages = host_.Pages();
    for (int i = 0; i < pages.Count(); ++i)
        if (TFilePage* p = pages.Page(i); p && ids_.value(p) == document) return p;
    return nullptr;
}

QWidget* TWindowRecovery::DialogParent() {
    return host_.WindowWidget();
}

std::vector<int> TWindowRecovery::Documents() const {
    std::vector<int> result;
    const TPageTabs& pages = host_.Pages();
    for (int i = 0; i < pages.Count(); ++i)
        if (TFilePage* p = pages.Page(i); p && ids_.contains(p)) result.push_back(ids_.value(p));
    return result;
}

bool TWindowRecovery::Modified(int document) const {
    const TFilePage* p = page(document);
    return p && p->Modified();
}

qint64 TWindowRecovery::TextBytes(int document) const {
    const TFilePage* p = page(document);
    // The byte position of the end, from the line index: asking for the text itself would move
    // the editor's gap to the end (a memmove of the text after the caret).
    return p ? p->PositionOfOffset(p->TextLength()) : 0;
}

TSnapshot TWindowRecovery::Snapshot(int document) const {
    TSnapshot s;
    const TFilePage* p = page(document);
    if (!p) return s;
    s.fileName = p->FileName;
    s.untitledNumber = p->FileName.isEmpty() ? p->UntitledNumber : 0;
    s.format = p->SaveFormat();
    s.caret = p->SelStart();
    s.fileDate = p->FileDate;
    return s;
}

std::array<QByteArrayView, 2> TWindowRecovery::Text(int document) const {
    const TFilePage* p = page(document);
    return p ? p->Utf8Pieces() : std::array<QByteArrayView, 2>{};
}

qint64 TWindowRecovery::MaxSnapshotBytes() const {
    return qint64(host_.Settings().MaxSnapshotSize) << 20;
}

TFilePage* TWindowRecovery::pageForRestore(const TSnapshot& s, bool* added) {
    TPageTabs& pages = host_.Pages();
    *added = false;
    // The file already open, as read from disk: the recovered text replaces it as one edit, so
    // Undo brings back the file's text.
    if (!s.fileName.isEmpty()) {
        const int open = host_.FindPage(s.fileName);
        if (open >= 0) {
            TFilePage* p = pages.Page(open);
            if (p && !p->Modified() && !p->ReadOnly()) return p;
        }
    }
    // The blank page of the start is used first.
    if (pages.Count() == 1 && pages.CurrentPage && pages.CurrentPage->IsBlank &&
        !pages.CurrentPage->Modified() && pages.CurrentPage->FileName.isEmpty())
        return pages.CurrentPage;
    *added = true;
    return pages.CreatePage();
}

int TWindowRecovery::RestoreDocument(const TSnapshot& s) {
    TPageTabs& pages = host_.Pages();
    // A file open with changes of this run keeps its page; the recovered text gets its own.
    TSnapshot snapshot = s;
    if (!snapshot.fileName.isEmpty()) {
        const int open = host_.FindPage(snapshot.fileName);
        if (open >= 0 && pages.Page(open) &&
            (pages.Page(open)->Modified() || pages.Page(open)->ReadOnly())) {
            snapshot.fileName.clear();
            snapshot.untitledNumber = 0;
            snapshot.fileDate = 0;
        }
    }
    bool added = false;
    TFilePage* p = pageForRestore(snapshot, &added);
    const bool replacing = !added && !p->FileName.isEmpty();
    if (!snapshot.fileName.isEmpty() && !replacing) {
        bool stored = false;
        p->ApplyProperties(host_.PagePropertiesFor(snapshot.fileName, &stored));
    }
    const QString text = QString::fromUtf8(snapshot.text);
    if (replacing) {
        p->SetText(text);
    } else {
        p->SetLoading(true);
        p->SetUpdating(true);
        p->SetText(text);
        p->SetUpdating(false);
        p->SetLoading(false);
    }
    p->SetModified(true);
    p->IsBlank = false;
    p->FileName = snapshot.fileName;
    p->FileDate = snapshot.fileDate;
    p->LoadedFile = !snapshot.fileName.isEmpty() && FileExists(snapshot.fileName)
                        ? FileIdentityOf(snapshot.fileName)
                        : TFileIdentity{};
    // The text belongs to the file as it was when the snapshot was taken: a file changed since is
    // asked about by the external-change check and before a save over it.
    p->LoadedVersion =
        snapshot.fileName.isEmpty() ? TFileVersion{} : FileVersionOf(snapshot.fileName);
    if (p->LoadedVersion.Known() && FileAge(snapshot.fileName) != snapshot.fileDate)
        p->LoadedVersion.Modified = snapshot.fileDate;
    p->AsciiText = snapshot.format.encoding == TTextEncoding::Oem850;
    p->Encoding = p->AsciiText ? TTextEncoding::Windows1252 : snapshot.format.encoding;
    p->UnixFormat = snapshot.format.lineEnds == TLineEndStyle::Lf ? 1 : 0;
    p->UntitledNumber = 0;
    if (snapshot.fileName.isEmpty() && snapshot.untitledNumber > 0) {
        // The document keeps its number unless a page of this run has it.
        bool taken = false;
        for (int i = 0; i < pages.Count() && !taken; ++i)
            taken = pages.Page(i) != p && pages.Page(i) &&
                    pages.Page(i)->UntitledNumber == snapshot.untitledNumber;
        if (!taken) {
            p->UntitledNumber = snapshot.untitledNumber;
            pages.UntitledCounter = std::max(pages.UntitledCounter, snapshot.untitledNumber);
        }
    }
    p->SetSel(int(std::min<qint64>(snapshot.caret, p->TextLength())), 0);
    int index = pages.Tabs()->IndexOfObject(p);
    if (added)
        index = pages.Tabs()->AddTab(p->ShortName(pages.UntitledCounter), p);
    else
        pages.Tabs()->SetTabCaption(index, p->ShortName(pages.UntitledCounter));
    pages.SelectPage(index);
    host_.UpdateTabCaption(-1);
    host_.UpdateCaption();
    host_.UpdateStatusHint();
    host_.UpdateButtons();
    Q_EMIT p->OnChange(p);
    return ids_.value(p, -1);
}

void TWindowRecovery::CheckFilesOnDisk() {
    if (checkFiles_) checkFiles_();
}

void TWindowRecovery::SnapshotsFailed(const QString& error) {
    if (tell_)
        tell_(error + QStringLiteral("\n\nUnsaved changes cannot be kept for recovery after a "
                                     "crash; save your documents to keep them."));
}
