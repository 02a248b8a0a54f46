// Test helpers that answer message boxes, dialogs and file dialogs, and fix the clock and the
// program directory, for the lifetime of one object.
#pragma once

#include "framework/message_boxes.h"
#include "framework/modal.h"
#include "support/qt_printers.h"

#include <QDateTime>
#include <QStringList>
#include <QTemporaryDir>

#include <deque>
#include <vector>

// Answers boxes with queued buttons (then with `fallback`) and records every box shown.
class ScopedMessageBoxes {
public:
    explicit ScopedMessageBoxes(std::deque<TMsgResult> answers = {}, TMsgResult fallback = mbOK);
    ~ScopedMessageBoxes();
    void Answer(TMsgResult button) { answers_.push_back(button); }
    const std::vector<TMessageBoxRecord>& Shown() const { return shown_; }
    QStringList Texts() const;

private:
    std::deque<TMsgResult> answers_;
    TMsgResult fallback_;
    std::vector<TMessageBoxRecord> shown_;
};

// Answers modal dialogs with a function (fill in the dialog's controls, return a result).
class ScopedModal {
public:
    explicit ScopedModal(TModalResponder responder);
    ~ScopedModal();
};

// Answers file dialogs with queued results and records the requests.
class ScopedFileDialogs {
public:
    ScopedFileDialogs();
    ~ScopedFileDialogs();
    void Answer(TFileDialogResult result) { answers_.push_back(std::move(result)); }
    const std::vector<TFileDialogRequest>& Requests() const { return requests_; }

private:
    std::deque<TFileDialogResult> answers_;
    std::vector<TFileDialogRequest> requests_;
};

class ScopedClock {
public:
    explicit ScopedClock(const QDateTime& fixed);
    ~ScopedClock();
};

// A fresh temporary program directory for the lifetime of the object.
class ScopedProgramDir {
public:
    ScopedProgramDir();
    ~ScopedProgramDir();
    QString Path() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
    QString previous_;
};
