// Printing in the main window.
#include "app/window_print.h"

#include "app/command_ids.h"
#include "app/file_page.h"
#include "app/main_commands.h"
#include "app/window_host.h"
#include "print/print_commands.h"
#include "print/print_source.h"

#include <QPointer>

// The current document as the print engine reads it.
class TPageSource : public TPrintSource {
public:
    // The QPointer turns null when the page is destroyed, so a source still held after its
    // document closed answers with empty text, zero length or a default font instead of reading a
    // dead page.
    QPointer<TFilePage> page;

    bool HasLines() const override { return page && page->TextLength() > 0; }
    QString Text() const override { return page ? page->Text() : QString(); }
    int SelectionLength() const override { return page ? page->SelLength() : 0; }
    QString SelectedText() const override { return page ? page->SelText() : QString(); }
    QFont Font() const override { return page ? page->font() : QFont(); }
    bool WordWrap() const override { return page && page->WordWrap(); }
};

// The commands are built last because they take this object as their host. As the last member they
// are also destroyed first, while the source they may have been handed still exists.
TWindowPrint::TWindowPrint(TWindowHost& host, TProfileFile& profile,
                           std::unique_ptr<TPrintDevice> device)
    : host_(host), source_(std::make_unique<TPageSource>()),
      commands_(std::make_unique<TPrintCommands>(*this, &profile, std::move(device))) {}

// Defined here, where the types behind both unique_ptr members are complete; the header only
// declares them.
TWindowPrint::~TWindowPrint() = default;

void TWindowPrint::RegisterHandlers() {
    TMainCommands& c = host_.Commands();
    c.SetHandler(TCommandId::Print, [this] {
        commands_->PrintWithDialog();
        // Documents that PrintOpened queued while this print ran are printed once it returns.
        printPending();
    });
    c.SetHandler(TCommandId::PrintNow, [this] {
        commands_->PrintNow();
        printPending();
    });
    c.SetHandler(TCommandId::PrinterSetup, [this] { commands_->PrinterSetup(); });
}

void TWindowPrint::LoadSettings() {
    commands_->LoadSettings();
}

// CurrentDocument and the other host queries go through here, so setting opened_ redirects them
// all to one document.
TFilePage* TWindowPrint::page() const {
    return opened_ ? opened_ : host_.CurrentPage();
}

void TWindowPrint::PrintOpened(TFilePage* page) {
    if (commands_->Engine().Printing()) {
        pending_.push_back(page); // a document handed over while a print runs waits its turn
        return;
    }
    // The document just opened is the one printed, also when it was opened behind the others.
    opened_ = page;
    // Comes after opened_ is set, so that queries made from here on see the opened document; the
    // second call follows the reset for the same reason.
    commands_->CurrentPageChanged();
    commands_->PrintNow();
    opened_ = nullptr;
    commands_->CurrentPageChanged();
    printPending();
}

void TWindowPrint::printPending() {
    while (!pending_.empty()) {
        // Taken off the queue before printing, because PrintOpened calls printPending again and
        // must not meet the same entry. A page closed while waiting has become null and is
        // skipped.
        QPointer<TFilePage> next = pending_.front();
        pending_.pop_front();
        if (next) PrintOpened(next);
    }
}

void TWindowPrint::CurrentPageChanged() {
    commands_->CurrentPageChanged();
}

QWidget* TWindowPrint::DialogOwner() {
    return host_.WindowWidget();
}

TPrintSource* TWindowPrint::CurrentDocument() {
    // One source object is reused: each call points it at the page of the moment, so an earlier
    // returned pointer follows along.
    source_->page = page();
    return source_->page ? source_.get() : nullptr;
}

QString TWindowPrint::CurrentDisplayName() const {
    TFilePage* page = this->page();
    return page ? page->DisplayName() : QString();
}

QFont TWindowPrint::CurrentFont() const {
    TFilePage* page = this->page();
    return page ? page->font() : QFont();
}

QString TWindowPrint::CurrentTabSettings() const {
    TFilePage* page = this->page();
    return page ? page->TabSettings() : QString();
}

TLengthUnits TWindowPrint::CurrentTabUnits() const {
    TFilePage* page = this->page();
    return page ? page->TabUnits() : luInches;
}

void TWindowPrint::FocusCurrent() {
    // A page opened behind the others is not visible and gets no focus.
    if (TFilePage* page = this->page(); page && page->isVisible()) page->setFocus();
}
