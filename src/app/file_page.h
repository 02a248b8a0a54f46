// TFilePage: one open document — the editor control with its file identity, character-set
// mode, encoding and line-end format, and the primitives that load, save, convert and name it.
#pragma once

#include "editor/rich_edit.h"
#include "platform/file_identity.h"
#include "platform/text_file_format.h"

#include <QString>
#include <QStringList>

#include <optional>

struct TFilePropRec;
struct TSettings;

// What the pages of one window share: the program's settings and the temporary copies.
// Owned by the main window.
struct TPageContext {
    const TSettings* Settings = nullptr;
    QStringList TempFiles; // temporary copies written for the browser, deleted at exit
};

// The name of a new Clipbook template page ("Clip%d.clb" with the number 1).
inline const QString kNewTemplateName = QStringLiteral("Clip1.clb");

class TFilePage : public TPliRichEdit {
    Q_OBJECT
public:
    explicit TFilePage(TPageContext* context, QWidget* parent = nullptr);

    QString FileName;
    int UntitledNumber = 0;
    qint64 FileDate = 0;
    // The file FileName stood for when it was loaded or last saved.
    TFileIdentity LoadedFile;
    // Its size and time stamps then: a file that differs now was changed by someone else.
    TFileVersion LoadedVersion;
    int UnixFormat = 0;
    bool IsBlank = true;
    // The last load stopped part-way (reading failed, the text was too large, or the user
    // cancelled it: LoadCancelled): the page shows a part of the file and must never be saved
    // over it.
    bool Incomplete = false;
    bool LoadCancelled = false;
    // What a save would write differently from the loaded file ("mixed line ends" ...), empty
    // when it writes the same bytes; the first save over the file asks before changing them.
    QString ByteChanges;
    bool AsciiText = false;
    bool WrapChanging = false;
    bool UseDefaultFont = true;
    // The encoding the document's file is read and written in (new documents: UTF-8).
    TTextEncoding Encoding = TTextEncoding::Utf8;
    // 1 when the page holds a Clipbook template file (without a file yet, it is named
    // kNewTemplateName).
    int Tag = 0;

    QString DisplayName() const;
    // Tab name; gives the page its untitled number from the counter on first need.
    QString ShortName(int& untitledCounter);
    bool IsEmpty() const { return TextLength() == 0; }

    bool LoadPage(const QString& name);
    // Writes the page (whole) or its selection to the name (empty: FileName). Reports every
    // failure in an error box; the file on disk is then unchanged.
    bool SavePageText(const QString& name, bool whole);
    // The format the page's file is written in: its encoding (the OEM one in AsciiText mode) and
    // CR LF or, with UnixFormat 1, LF breaks.
    TTextFileFormat SaveFormat() const;
    void ResetPage();
    void ApplyProperties(const TFilePropRec& record);
    void SetAsciiText(bool on);
    void ToggleAsciiText();
    void SetWordWrap(bool on);
    void SetUseDefaultFont(bool on);
    void SetFontOfPage(const QString& name, int size, bool bold, bool italic);
    void SetPageColors(const QColor& page, const QColor& text);
    void InsertText(const QString& text);
    // A file holding the current text (the file itself when unmodified), for the browser.
    QString TempCopyName(const QString& defaultExtension);

protected:
    void DoEdited() override;

private:
    enum class TWriteOutcome {
        Saved,
        SavedAfterChange, // the document changed while its text was written
        Failed,           // told in an error box
        Cancelled,
        NotUtf8, // the editor's bytes are not UTF-8: write the text through UTF-16
    };
    // Writes bytes, or without them the editor's own text in the UTF-8 `format`, to target.
    TWriteOutcome WriteInBackground(const QString& target, const TTextFileFormat& format,
                                    std::optional<QByteArray> bytes);
    // Reads the file into the control; 1 read to the end, 2 stopped part-way, 3 cancelled.
    int readFile(const QString& name);
    bool convertText(bool toAscii);

    TPageContext* context_;
};
