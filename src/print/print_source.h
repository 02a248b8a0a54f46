// What the print engine reads from a document: its text, its selection, its font.
#pragma once

#include <QFont>
#include <QString>

class TPrintSource {
public:
    virtual ~TPrintSource() = default;

    // The document has at least one line (an empty document has none).
    virtual bool HasLines() const = 0;
    // The whole text, lines ended by CR LF.
    virtual QString Text() const = 0;
    // Length of the selection in characters.
    virtual int SelectionLength() const = 0;
    virtual QString SelectedText() const = 0;
    virtual QFont Font() const = 0;
    virtual bool WordWrap() const = 0;
};
