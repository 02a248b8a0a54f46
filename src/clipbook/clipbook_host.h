// What the Clipbook window needs of the main window: a file holding a document's text, the
// browser for addresses, and word that the window has closed.
#pragma once

#include <QString>

class TPliRichEdit;

class TClipbookHost {
public:
    virtual ~TClipbookHost() = default;

    // The name of a file that holds the document's current text: its own file when it is saved
    // and unchanged, else a temporary copy (removed when the program ends); empty when none
    // could be written (the user has been told why).
    virtual QString DocumentFileName(TPliRichEdit* editor) = 0;
    // Opens a web address in the browser; false when it could not.
    virtual bool OpenAddress(const QString& address) = 0;
    // The window is closing; the template it showed (empty: none) is the one to open next time.
    virtual void ClipbookClosed(const QString& templateName) = 0;
};
