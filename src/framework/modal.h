// Modal dialogs and file dialogs run through one call each, so tests can answer them.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QDialog;
class QFileDialog;

// Runs the dialog modally and returns its result (QDialog::Accepted / Rejected).
int RunModal(QDialog& dialog);

// Test seam: the responder gets the dialog (to fill in its controls) and returns the result.
using TModalResponder = std::function<int(QDialog&)>;
void SetModalResponder(TModalResponder responder);

struct TFileDialogRequest {
    enum Mode { Open, Save } mode = Open;
    QString title;
    QString directory;
    QString fileName;
    QString filter;      // "Text files (*.txt)|*.txt|All files|*": pairs separated by "|"
    int filterIndex = 1; // 1-based, as the filter strings count
    bool allowMultiple = false;
    bool showReadOnly = false; // offer an "Open as read-only" choice
    bool readOnly = false;
};

struct TFileDialogResult {
    bool accepted = false;
    QStringList files;
    int filterIndex = 1;
    bool readOnly = false;
};

TFileDialogResult RunFileDialog(const TFileDialogRequest& request);

// The request's filter as the dialog's name filters: each name once with its patterns, and
// "*.*" (every file where names have extensions) as "*", which on this platform also takes
// names without a dot (Makefile, README).
QStringList DialogNameFilters(const QString& filter);
// The chosen filter (1-based) takes every file: a name typed under it is kept as typed.
bool FilterTakesEveryFile(const QString& filter, int index);
// Sets up a file dialog for the request (what RunFileDialog shows).
void SetUpFileDialog(QFileDialog& dialog, const TFileDialogRequest& request);

using TFileDialogResponder = std::function<TFileDialogResult(const TFileDialogRequest&)>;
void SetFileDialogResponder(TFileDialogResponder responder);
