// TFilePage: one open document, the editor control plus its file identity and modes.
#pragma once

#include "controls/rich_edit.h"

#include <QString>

class TFilePage : public TPliRichEdit {
    Q_OBJECT
public:
    explicit TFilePage(QWidget* parent = nullptr);

    QString FileName;
    int UntitledNumber = 0;
    qint64 FileDate = 0;
    int UnixFormat = 0;
    bool IsBlank = true;
    bool Incomplete = false;
    bool AsciiText = false;
    bool WrapChanging = false;
    bool UseDefaultFont = true;

    // Full name for captions and messages: the file name, "Untitled.n" or "[No Name]".
    QString DisplayName() const;
    // Tab name; gives the page its untitled number from the counter on first need.
    QString ShortName(int& untitledCounter);
    bool IsEmpty() const { return TextLength() == 0; }

    bool LoadPage(const QString& name);
    bool SavePageText(const QString& name, bool whole);
    void ResetPage();

protected:
    void DoEdited() override;
};
