// Scoped test responders.
#include "support/seams.h"

#include "platform/clock.h"
#include "platform/system_paths.h"

// Constructors install scripted answers or fixed values in the framework's global hooks, and
// destructors take them out again. The box and file dialog responders keep `this`, record each
// call and then take the front of the answer queue. Destructors reset a responder to null instead
// of restoring an earlier one, so only one object of a kind should live at a time.
ScopedMessageBoxes::ScopedMessageBoxes(std::deque<TMsgResult> answers, TMsgResult fallback)
    : answers_(std::move(answers)), fallback_(fallback) {
    SetMessageBoxResponder([this](const TMessageBoxRecord& record) {
        shown_.push_back(record);
        if (answers_.empty()) return fallback_;
        const TMsgResult r = answers_.front();
        answers_.pop_front();
        return r;
    });
}

ScopedMessageBoxes::~ScopedMessageBoxes() {
    SetMessageBoxResponder(nullptr);
}

QStringList ScopedMessageBoxes::Texts() const {
    QStringList out;
    for (const auto& r : shown_)
        out << r.text;
    return out;
}

ScopedModal::ScopedModal(TModalResponder responder) {
    SetModalResponder(std::move(responder));
}
ScopedModal::~ScopedModal() {
    SetModalResponder(nullptr);
}

ScopedFileDialogs::ScopedFileDialogs() {
    SetFileDialogResponder([this](const TFileDialogRequest& request) {
        requests_.push_back(request);
        // Without a queued answer the dialog gets a default-made result.
        if (answers_.empty()) return TFileDialogResult{};
        TFileDialogResult r = answers_.front();
        answers_.pop_front();
        return r;
    });
}
ScopedFileDialogs::~ScopedFileDialogs() {
    SetFileDialogResponder(nullptr);
}

ScopedClock::ScopedClock(const QDateTime& fixed) {
    SetClockForTesting(fixed);
}
ScopedClock::~ScopedClock() {
    SetClockForTesting(QDateTime());
}

// The directory in force is read before the body replaces it.
ScopedProgramDir::ScopedProgramDir() : previous_(ProgramDirForTesting()) {
    SetProgramDirForTesting(dir_.path());
}
ScopedProgramDir::~ScopedProgramDir() {
    SetProgramDirForTesting(previous_);
}
