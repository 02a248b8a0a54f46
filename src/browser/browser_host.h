// What the browser commands need of the main window: the current document's editor and a file
// that holds its text, the window to parent the prompt, and the enabling rules.
#pragma once

#include <QString>

class QWidget;
class TPliRichEdit;

class TBrowserHost {
public:
    virtual ~TBrowserHost() = default;

    virtual QWidget* DialogParent() const = 0;
    // The current document's editor.
    virtual TPliRichEdit* CurrentEditor() const = 0;
    // A file holding the current document's text as it is now: its own file when saved, else
    // a temporary copy (with "htm" for an untitled document); empty when none could be made.
    virtual QString ViewableFile() = 0;
};
