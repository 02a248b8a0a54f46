// Every message reaches the user through these boxes; tests answer them through a responder.
#pragma once

#include <QString>

#include <exception>
#include <functional>

enum class TMsgKind { Error, Warning, Information, Confirmation };

enum TMsgButton : int { mbOK = 1, mbYes = 2, mbNo = 4, mbCancel = 8 };
using TMsgButtons = int;

// The button the user pressed (one of TMsgButton).
using TMsgResult = int;

// The sound that comes before a box.
enum class TMsgBeep { None, Default, Exclamation };

struct TMessageBoxRecord {
    QString text; // as shown: tabs already replaced by spaces
    TMsgKind kind;
    TMsgButtons buttons;
    TMsgBeep beep = TMsgBeep::None;
    TMsgResult defaultButton = 0; // 0: the toolkit's choice
};

// Test seam: while a responder is installed no box is shown and no beep sounds; it answers.
using TMessageBoxResponder = std::function<TMsgResult(const TMessageBoxRecord&)>;
void SetMessageBoxResponder(TMessageBoxResponder responder);

// Called with true before every box and with false after it, so that a stay-on-top main window
// leaves the topmost layer meanwhile. Set by the main window; null removes it.
using TTopMostSuspender = std::function<void(bool suspend)>;
void SetTopMostSuspender(TTopMostSuspender suspender);

// Shows a box parented to the active window, above every stay-on-top window; tabs in the text
// show as spaces. Returns the button pressed.
TMsgResult ShowMessageBox(const QString& text, TMsgKind kind, TMsgButtons buttons);
// Exclamation beep, then an error box with OK.
void ShowError(const QString& text);
// ShowError("Error: " + the exception's message).
void ReportError(const std::exception& error);
// Optional default beep, then an information box with OK.
void ShowInfo(const QString& text, bool beep);
// Optional default beep, then a question with Yes and No; true for Yes.
bool AskYesNo(const QString& text, bool beep);
// The same with No as the default button, for a Yes that throws work away.
bool AskYesNoDefaultNo(const QString& text, bool beep);
// Optional default beep, then a question with Yes, No and Cancel; returns the button.
TMsgResult AskYesNoCancel(const QString& text, bool beep);

// The warning beep of failed commands (Expand Word finding nothing). A recorder, when set (tests),
// hears it instead of the speaker.
void WarningBeep();
void SetBeepRecorder(std::function<void()> recorder);
