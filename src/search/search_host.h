// What the search needs of the main window: its documents in tab order and the current one.
#pragma once

class QWidget;
class TPliRichEdit;

class TSearchHost {
public:
    virtual ~TSearchHost() = default;

    // The open documents in tab order.
    virtual int PageCount() const = 0;
    virtual TPliRichEdit* Page(int index) const = 0;
    // The tab bar's index: the current document.
    virtual int CurrentIndex() const = 0;
    // Makes the document at the index the current one, as choosing its tab does.
    virtual void SelectPage(int index) = 0;
    // Shows the current document's caret position ("line:column") in the status bar.
    virtual void UpdateCaretPosition() = 0;
    // The window whose redrawing Replace All suspends (null: none).
    virtual QWidget* RedrawWindow() const = 0;
    // True in stay-on-top mode: the dialogs then open modally.
    virtual bool StayOnTop() const = 0;
};
