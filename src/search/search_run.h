// The search run over the open documents: opening the dialogs, Find Next in one or all
// documents with the wrap-around into the start document, Replace, Replace All and the check
// that the selection is the search text. The main window's search handlers delegate here.
#pragma once

#include "search/find_components.h"
#include "search/search_host.h"

#include <QPointer>
#include <QString>

class TPliRichEdit;

// Which component's settings Search Again uses.
enum TSearchMode { smNone, smFind, smReplace };

class TSearchRun {
public:
    // The components and the host outlive the run.
    TSearchRun(TSearchHost& host, TEnhFind& dlgFind, TEnhRepl& dlgReplace);

    // "Find..." and "Replace...": close the other dialog, note where the search begins, take a
    // selection of 1 to 255 characters as the search text, then open the dialog (modally in
    // stay-on-top mode) or focus its Find Next button when it already searches for that text.
    void OpenFind();
    void OpenReplace();

    // Find Next in the Find dialog and in the Replace dialog: note the start, search with
    // SearchRunning set. True when something was found (the Replace dialog's Found).
    bool FindFromFindDialog();
    bool FindFromReplaceDialog();
    // "Search Again": search with the settings of the last search from a dialog.
    bool SearchAgain();

    // Searches the current document from its selection and, with "All Documents", the others
    // in tab order and then the rest of the start document; selects what it finds and makes
    // its document current. Reports a failure unless the settings' reporting is off.
    bool FindInDocuments();

    // True when the current document's selection is the Replace dialog's find text (exactly
    // with match case, otherwise through the search's upper-case mapping).
    bool ReplaceCheck() const;
    // Replaces the current selection with the replacement (not in a read-only document). Going
    // up the caret is put back at the start of the new text.
    void Replace();
    // Replaces every occurrence from the caret onwards in the search direction, with "All
    // Documents" also in the other writable documents and in the rest of the start document.
    // Each occurrence in the text as it was is replaced once, so it ends also when the
    // replacement contains the find text. One undo step per document, the change
    // notifications once per document, under one redraw suspension. Shows and returns the
    // count. The replacements are worked out under the progress window, whose gauge follows the
    // text searched; its Cancel leaves every document and the start document's selection as
    // they were, shows no count and returns 0.
    int ReplaceAll();

    TSearchMode SearchMode() const { return searchMode_; }
    TPliRichEdit* SearchStartPage() const { return searchStartPage_; }
    int SearchStartPos() const { return searchStartPos_; }
    int SearchStartLen() const { return searchStartLen_; }
    // True while a search from a dialog button runs: switching tabs then leaves the keyboard
    // focus in the dialog.
    bool SearchRunning() const { return searchRunning_; }

    // Steps the tab index to the next document (after the last comes the first), with
    // skipReadOnly past read-only documents. True when it reached a document other than the
    // start document.
    bool NextSearchPage(int& index, TPliRichEdit*& page, bool skipReadOnly) const;

private:
    struct TSettings;
    TSettings Settings() const;
    TPliRichEdit* CurrentPage() const;
    void NoteStart();
    bool FindWithRunning(TSearchMode mode);
    template <class Component> void Open(Component& component, TEnhSearchBase& other, bool replace);

    TSearchHost& host_;
    TEnhFind& dlgFind_;
    TEnhRepl& dlgReplace_;
    TSearchMode searchMode_ = smNone;
    QPointer<TPliRichEdit> searchStartPage_;
    int searchStartPos_ = 0;
    int searchStartLen_ = 0;
    bool searchRunning_ = false;
};
