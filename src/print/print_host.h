// What printing needs of the main window: the current document and where dialogs belong.
#pragma once

#include "editor/tab_list.h"

#include <QFont>
#include <QString>

class QWidget;
class TPrintSource;

class TPrintHost {
public:
    virtual ~TPrintHost() = default;

    // The window dialogs and messages belong to.
    virtual QWidget* DialogOwner() = 0;
    // The current document (null: none).
    virtual TPrintSource* CurrentDocument() = 0;
    // Its file name with path, or its untitled name.
    virtual QString CurrentDisplayName() const = 0;
    virtual QFont CurrentFont() const = 0;
    virtual QString CurrentTabSettings() const = 0;
    virtual TLengthUnits CurrentTabUnits() const = 0;
    // Gives the current document the keyboard focus back.
    virtual void FocusCurrent() = 0;
};
