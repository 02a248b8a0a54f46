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

struct TMessageBoxRecord {
    QString text; // as shown: tabs already replaced by spaces
    TMsgKind kind;
    TMsgButtons buttons;
};

// Test seam: while a responder is installed no box is shown; it answers instead.
using TMessageBoxResponder = std::function<TMsgResult(const TMessageBoxRecord&)>;
void SetMessageBoxResponder(TMessageBoxResponder responder);

TMsgResult ShowMessageBox(const QString& text, TMsgKind kind, TMsgButtons buttons);
void ShowError(const QString& text);
void ReportError(const std::exception& error);
void ShowInfo(const QString& text, bool beep);
bool AskYesNo(const QString& text, bool beep);
TMsgResult AskYesNoCancel(const QString& text, bool beep);
