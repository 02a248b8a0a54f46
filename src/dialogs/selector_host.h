// What the document selector needs of the main window: the documents' names, the current one,
// activating one, and the close, erase and focus commands.
#pragma once

#include <QStringList>

class TSelectorHost {
public:
    virtual ~TSelectorHost() = default;

    // The display names of the open documents in tab order.
    virtual QStringList DocumentNames() const = 0;
    // The tab index of the current document (-1: none).
    virtual int CurrentDocument() const = 0;
    // The current document has a file name (it can be erased).
    virtual bool CurrentHasFileName() const = 0;
    // Makes the document at the index the current one without taking the keyboard focus.
    virtual void ActivateDocument(int index) = 0;
    // The main window's commands on the current document: close it, erase its file.
    virtual void CloseCurrentDocument() = 0;
    virtual void EraseCurrentDocument() = 0;
    // Gives the keyboard focus back to the current document.
    virtual void FocusMainWindow() = 0;
    // The selector is being closed and freed: drop the reference to it.
    virtual void SelectorClosed() = 0;
};
