// TPliRichEdit: the plain-text editor control under every document, over QScintilla.
// The only class that talks to QScintilla: the component is a child widget of its own (TSciView)
// that nothing outside this folder can see. Text model: CR LF breaks; every offset and length
// counts UTF-16 code units of that text (CR LF is two); lines are display lines under word wrap.
#pragma once

#include "editor/tab_list.h"
#include "platform/text_file_format.h"
#include "text/utf16_index.h"

#include <QColor>
#include <QMenu>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <array>
#include <memory>
#include <optional>
#include <vector>

class QIODevice;
class QMimeData;
class QPrinter;
class TSciView;

// The find dialog's choices that the editor's forward search honours.
struct TFindNextOptions {
    bool MatchCase = false;
    bool WholeWord = false;
};

// The drag data format of a Clipbook item; a document takes it by pasting the item.
inline constexpr char kClipItemMimeType[] = "application/x-quillory-clipbook-item";

class TPliRichEdit : public QWidget {
    Q_OBJECT
public:
    // The text limit grows by LimitIncrement characters when less than LimitMargin are left.
    static constexpr int LimitMargin = 0x2FFF;
    static constexpr int LimitIncrement = 0xEFFF;
    // Files above this size load under the progress window.
    static constexpr qint64 ProgressThreshold = 200000;
    // Pixels between the left edge and the text.
    static constexpr int LeftMargin = 4;

    explicit TPliRichEdit(QWidget* parent = nullptr);
    ~TPliRichEdit() override;

    // --- Text ---
    QString Text() const;
    // The text as the editor holds it (UTF-8, CR LF breaks), without a copy; valid until the
    // next change or turn of the event loop. For read-only passes over a whole large document
    // (counting).
    QByteArrayView Utf8Text() const;
    // The same text in two pieces one after the other (the second may be empty), the text before
    // and after the buffer's gap, which stays where it is: reading it so costs no copy of the
    // text after the last edit. A piece may end inside a character. Valid as Utf8Text is.
    std::array<QByteArrayView, 2> Utf8Pieces() const;
    // Keeps the document's bytes where they are and unchanged while another thread reads them
    // (a save writing them out): the component refuses every edit until the returned hold is
    // gone, which must happen on the window's thread.
    class TTextHold;
    std::unique_ptr<TTextHold> HoldText();
    // Replaces the whole text: one undoable step, or, while Loading, a fresh document without
    // undo (the fast path for loading). The text should use CR LF breaks.
    void SetText(const QString& text);
    int TextLength() const;
    // Part of the text, clamped to it.
    QString TextRange(int start, int length) const;

    bool Modified() const { return modified_; }
    void SetModified(bool value) { modified_ = value; }
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool value);

    // --- Selection (offsets in UTF-16 units of the CR LF text) ---
    void GetSel(int& start, int& length) const;
    // Selects length units from start (a negative length selects backwards); the caret goes to
    // start + length and is scrolled into view.
    void SetSel(int start, int length);
    int SelStart() const;
    int SelLength() const;
    void SetSelStart(int start) { SetSel(start, 0); }
    void SetSelLength(int length) { SetSel(SelStart(), length); }
    QString SelText() const;
    // Replaces the selection (even on a read-only control). canUndo false leaves the edit out of
    // the undo history, which is then emptied.
    void SetSelText(const QString& text, bool canUndo = true);
    // Replaces `length` characters from `start` by `text` as one undo step, leaving the selection
    // alone: a large programmatic selection would be copied out (the X11 primary selection).
    // The caret ends after the inserted text.
    void ReplaceRange(int start, int length, const QString& text, bool canUndo = true);
    // The same over byte positions of Utf8Text, with the new text as UTF-8 (the editor's own
    // form, so a large result is handed over without a conversion).
    void ReplaceBytes(qsizetype from, qsizetype to, QByteArrayView utf8, bool canUndo = true);
    // Selects as SetSel does, without copying the selection out to other programs at once (the
    // X11 primary selection): for a large selection a program makes, not the user.
    void SetSelQuietly(int start, int length);
    bool HasSelection() const { return SelLength() > 0; }
    bool NotAllSelected() const { return SelLength() != TextLength(); }

    // --- Lines: display lines under word wrap, text lines otherwise; counted from 0 ---
    int LineCount() const;
    // Lines longer than this many bytes are laid out and drawn only up to about there (a layout
    // costs several bytes a byte); the rest of such a line is kept, edited and saved.
    static constexpr qint64 kLongestDrawnLine = qint64(1) << 27;
    // True when a line of the document is longer than `bytes` (UTF-8).
    bool HasLineLongerThan(qint64 bytes) const;
    int LineFromChar(int offset) const;
    // Offset of the first character of a line (the text length past the last line).
    int LineIndex(int line) const;
    // Length of a line without its line break.
    int LineLength(int line) const;
    QString LineText(int line) const;

    // Line of SelStart, counted from 1.
    int CaretLine() const;
    void GetCaretPos(int& line, int& column) const;
    void SetCaretPos(int line, int column);
    // Where the character at the offset is drawn, in viewport coordinates (its left edge, the
    // middle of its line).
    QPoint PointFromChar(int offset) const;

    // --- Overwrite mode and keys ---
    bool OverwriteMode() const { return overwriteMode_; }
    virtual void SetOverwriteMode(bool value);
    void ToggleOverwriteMode() { SetOverwriteMode(!overwriteMode_); }
    bool InsertKeyDown() const { return insertKeyDown_; }
    bool UndoWhenEsc() const { return undoWhenEsc_; }
    void SetUndoWhenEsc(bool value) { undoWhenEsc_ = value; }

    // --- Loading and the change lock ---
    bool Loading() const { return loading_; }
    void SetLoading(bool value);
    bool ChangeLock() const { return changeLock_; }
    // True locks change notifications and repainting; false ends that and runs the change
    // notification once.
    void SetUpdating(bool value);

    void ChangeWordWrap(bool value);
    bool WordWrap() const { return wordWrap_; }

    // --- Undo and the clipboard ---
    // When the text is marked modified: empties the undo history and clears the mark.
    void ClearUndo();
    // Undoes the last action; a second Undo restores it.
    virtual void Undo();
    virtual bool CanUndo() const;
    // Many undo levels: Undo steps back through the whole history (no toggling), Redo forward
    // again. Off (the default), Undo is the one-level toggle above and there is no Redo.
    bool ManyUndoLevels() const { return manyUndoLevels_; }
    void SetManyUndoLevels(bool value);
    bool CanRedo() const;
    void Redo();
    virtual bool CanClear() const;
    virtual bool CanCut() const;
    virtual bool CanPaste() const;
    virtual void ClearAll();
    void CutToClipboard();
    void CopyToClipboard();
    // Pastes the clipboard's plain text (line breaks as CR LF), raising the limit first.
    void PasteFromClipboard();
    void ClearSelection();
    void SelectAll();

    int TextLimit() const { return textLimit_; }
    void SetTextLimit(int limit) { textLimit_ = limit; }
    // Raises TextLimit to length + extra + LimitIncrement when less than LimitMargin is left.
    void GrowLimit(int extra = 0);

    // --- Tab stops ---
    QString TabSettings() const { return tabList_.FormatSettings(); }
    void SetTabSettings(const QString& settings);
    TLengthUnits TabUnits() const { return tabList_.Units(); }
    void SetTabUnits(TLengthUnits units);
    const TTabList& TabList() const { return tabList_; }
    // Converts the tab list to points for the font and sets the stops.
    void ApplyTabStops();
    // Sets stops given in points on every line, keeping the selection and the modified mark.
    virtual void SetTabStops(int count, const int* stops);
    // The stops in use, in pixels from the text's left edge (empty: the default every half inch).
    const std::vector<int>& TabStopPixels() const { return tabPixels_; }

    // --- Appearance ---
    // Greys the text of a disabled control, moves the caret to the start and ends Loading.
    virtual void Initialize();
    QColor SavedFontColor() const { return savedFontColor_; }
    QColor FontColor() const { return fontColor_; }
    void SetFontColor(const QColor& color);
    QColor PaperColor() const { return paperColor_; }
    void SetPaperColor(const QColor& color);
    // Shown on a right click (not owned; null: none).
    void SetPopupMenu(QMenu* menu) { popupMenu_ = menu; }
    QMenu* PopupMenu() const { return popupMenu_; }

    // A margin with the text lines' numbers, as wide as the line count's digits need.
    bool ShowLineNumbers() const { return showLineNumbers_; }
    void SetShowLineNumbers(bool value);
    // Its width in pixels (0 while hidden).
    int LineNumberWidth() const;
    // Pixels from the viewport's left edge to where the text begins.
    int TextLeft() const { return LineNumberWidth() + LeftMargin; }

    // --- Search, loading, printing ---
    // Forward search; span -1: the whole text from the start, 0: from the selection's end to the
    // end, n: n characters from the selection's end. Selects the match.
    bool FindNext(const QString& text, int span, TFindNextOptions options);
    // 1: read to the end; 2: reading failed part-way or the text reached the most the editor
    // holds; 3: cancelled by the user. With 2 and 3 the text read so far stays.
    // Throws EProgramError when the file cannot be opened.
    // chosen: a single-byte encoding (Windows-1252, DOS/OEM) read without detection.
    int LoadFromFile(const QString& fileName, std::optional<TTextEncoding> chosen = std::nullopt);
    // The same from an open device, named in the progress window by displayName.
    int LoadFromDevice(QIODevice& device, const QString& displayName,
                       std::optional<TTextEncoding> chosen = std::nullopt);
    TTextEncoding LoadedEncoding() const { return loadedEncoding_; }
    // True when no line break of the last load was CR LF or a lone CR.
    bool LoadedLfOnly() const { return loadedLfOnly_; }
    // The line-end style of the last load, and what writing its text back would not restore.
    TLineEndStyle LoadedLineEnds() const { return loadedLineEnds_; }
    TRoundTripLoss LoadedLoss() const { return loadedLoss_; }
    // Prints the whole text on the printer (null: the system's default printer) with the job
    // name title. False when nothing could be printed.
    bool PrintDocument(const QString& title, QPrinter* printer = nullptr);

    // Byte position in the editor's buffer of an offset, and back (for the adapter's tests).
    qsizetype PositionOfOffset(qsizetype offset) const;
    qsizetype OffsetOfPosition(qsizetype position) const;
    // The offset of the character position nearest to a point of the viewport, or -1 when the
    // point is outside it.
    int CharFromPoint(const QPoint& point) const;

    // The area the text is painted in (for repaints and its width).
    QWidget* viewport() const;
    // The editor a widget belongs to: the editor itself or a widget inside it (the focus widget,
    // say); null for any other widget.
    static TPliRichEdit* OfWidget(QWidget* widget);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void OnEdited(TPliRichEdit* sender);
    void OnCursorMove(TPliRichEdit* sender);
    void OnChange(TPliRichEdit* sender);
    void OverwriteModeChanged(TPliRichEdit* sender);
    // A double-click, after the editor selected the word under it; with the keys held then.
    void OnDoubleClick(TPliRichEdit* sender, Qt::KeyboardModifiers modifiers);
    // A Clipbook item was dropped: the caret is at the drop point; the item is to be pasted.
    void ClipItemDropped(TPliRichEdit* sender);

protected:
    virtual void DoEdited();
    virtual void DoCursorMove();
    // The change notification: OnEdited (not while Loading), OnChange, then the limit.
    void Change();

    // Keys sent to the editor go to the component; the view fills the editor.
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    class TEditorSink;
    class TProgressWindowHook;
    class TWritable;
    friend class TEditorSink;
    friend class TWritable;
    friend class TSciView;
    friend class TRichEditProbe;
    friend class TEditorAccessible;

    // The component's events, with the adapter's rules.
    void ViewKeyPress(QKeyEvent* event);
    // The key is one the editor acts on itself: no menu or window shortcut may take it.
    bool ViewClaimsKey(const QKeyEvent* event) const;
    void ViewKeyRelease(QKeyEvent* event);
    void ViewInputMethod(QInputMethodEvent* event);
    void ViewChanged(QEvent* event);
    void ViewContextMenu(QContextMenuEvent* event);
    // A Clipbook item dragged over the text or dropped on it (true: handled here).
    bool ViewDragEnter(QDragEnterEvent* event);
    bool ViewDragMove(QDragMoveEvent* event);
    bool ViewDrop(QDropEvent* event);
    bool CanInsertMime(const QMimeData* source) const;
    QByteArray FromMime(const QMimeData* source, bool& rectangular) const;
    QMimeData* ToMime(const QByteArray& text, bool rectangular) const;

    void SetupView();
    void SetupDocument();
    // A new empty document without style bytes, filled with notifications and undo off.
    void BeginFill(qint64 bytes);
    void FinishFill(bool markModified);
    void ApplyStyles();
    void UpdateDefaultTabWidth();
    void InvalidateLayouts() const;
    void ApplyStopsToDocument();

    void DocumentModified(int position, int type, int length);
    void SettleEdit() const;
    void CompleteChange();
    void CheckCursorMove();
    void MoveGapSoon();
    void StepGap();
    void ReplaceSelectionBytes(const QByteArray& utf8, bool canUndo);

    bool TypeCharacters(QKeyEvent* event);
    bool HandleCommandKey(QKeyEvent* event);
    void PrepareOverwrite(const QString& typed);
    void PrepareDisplayLines() const;
    qsizetype DisplayLineOfPosition(qsizetype pos) const;
    qsizetype PositionOfDisplayLine(qsizetype line) const;
    const char* Bytes(qsizetype from, qsizetype length) const;
    long Sci(unsigned int msg, qint64 wParam = 0, qint64 lParam = 0) const;
    long SciText(unsigned int msg, qint64 wParam, const char* text) const;
    long SciColor(unsigned int msg, qint64 wParam, const QColor& color) const;

    TSciView* view_; // the component, a child filling the editor
    // UTF-16 offsets of the buffer; mutable because edits are settled lazily, also by queries.
    mutable TUtf16Index index_;
    TTabList tabList_;
    std::vector<int> tabPixels_;
    double tabEm_ = 0;          // the font's line height in pixels when the stops were set
    mutable QTimer completion_; // completes a change after the event that made it
    QTimer gapWalk_;            // brings the buffer's gap to the caret a slice at a time
    QPointer<QMenu> popupMenu_;

    QColor fontColor_;
    QColor paperColor_;
    QColor savedFontColor_;
    TTextEncoding loadedEncoding_ = TTextEncoding::Utf8;
    bool loadedLfOnly_ = true;
    TLineEndStyle loadedLineEnds_ = TLineEndStyle::None;
    TRoundTripLoss loadedLoss_;
    int textLimit_ = 0;

    bool overwriteMode_ = false;
    bool undoWhenEsc_ = false;
    bool insertKeyDown_ = false;
    bool loading_ = true;
    bool changeLock_ = false;
    bool modified_ = false;
    bool readOnly_ = false;
    int holds_ = 0; // TTextHold objects alive
    bool wordWrap_ = false;

    // The edit whose inserted bytes are not counted yet (a deletion is counted before it).
    mutable bool editPending_ = false;
    mutable qsizetype editPos_ = 0;
    mutable qsizetype editLength_ = 0;
    bool notifyPending_ = false; // a change happened outside the change lock
    bool completing_ = false;
    bool filling_ = false;     // a bulk fill with notifications off
    bool inUndo_ = false;      // our Undo is running
    bool lastWasUndo_ = false; // the last action was our Undo: the next one restores
    qsizetype lastAnchor_ = 0;
    qsizetype lastCaret_ = 0;

    // Program options of every page.
    bool manyUndoLevels_ = false;
    bool showLineNumbers_ = false;
    int lineNumberDigits_ = 0; // the digits the margin is sized for (0: not sized yet)
    void UpdateLineNumberWidth();

    // Accessibility: what a screen reader is told about changes and caret moves, collected
    // while Scintilla notifies and sent when the change completes. Only while a client listens.
    struct TAccessibleChange {
        bool inserted;
        qsizetype offset;
        QString text;
    };
    mutable std::vector<TAccessibleChange> accessibleChanges_;
    mutable qsizetype accessibleInsertOffset_ = -1; // of the pending insertion
    qsizetype accessibleCaret_ = -1;                // what the last events said
    qsizetype accessibleAnchor_ = -1;
    void RecordAccessibleChange(int position, int type, int length);
    void RecordAccessibleInsertion() const;
    void SendAccessibleEvents();
};

class TPliRichEdit::TTextHold {
public:
    ~TTextHold();
    TTextHold(const TTextHold&) = delete;
    TTextHold& operator=(const TTextHold&) = delete;

    // The document's text as UTF-8 with CR LF breaks, as Utf8Text gives it, in two pieces one
    // after the other (the second may be empty): the text before and after the buffer's gap,
    // which stays where it is. Each piece starts at a character and not inside a CR LF pair.
    const std::array<QByteArrayView, 2>& Pieces() const { return pieces_; }

private:
    friend class TPliRichEdit;
    explicit TTextHold(TPliRichEdit& editor);

    QPointer<TPliRichEdit> editor_;
    long document_ = 0; // the component's document, kept alive by the hold
    std::array<QByteArrayView, 2> pieces_;
};
