// TPliMemo: the multi-line input control with undo point (or the editor's own undo), overwrite
// mode, tab stops from a tab list, caret notifications and a change lock.
#pragma once

#include "controls/input_box.h"
#include "controls/overwrite_rules.h"
#include "editor/tab_list.h"

#include <QPlainTextEdit>
#include <QPoint>

class TPliMemo : public QPlainTextEdit, public TInputControl {
    Q_OBJECT
public:
    explicit TPliMemo(QWidget* parent = nullptr);
    ~TPliMemo() override;

    QWidget* ControlWidget() override { return this; }

    // The text with "\n" line breaks.
    QString Text() const { return toPlainText(); }
    void SetText(const QString& text);
    QStringList Lines() const;
    bool Modified() const { return modified_; }
    void SetModified(bool value) { modified_ = value; }
    int SelStart() const { return access_.SelStart(); }
    int SelLength() const { return access_.SelLength(); }
    QString SelText() const { return access_.SelText(); }
    void SetSel(int start, int length) { access_.SetSel(start, length); }
    // Replaces the selection (as typing would), then the overwrite selection and OnCursorMove.
    void SetSelText(const QString& text);
    // The caret as column (x) and line (y); setting it fires OnCursorMove.
    QPoint CaretPos() const;
    void SetCaretPos(const QPoint& pos);

    // With WindowsUndo the editor's own undo history serves Undo; switching it on empties the
    // undo point.
    bool WindowsUndo() const { return windowsUndo_; }
    void SetWindowsUndo(bool value);
    bool ChangeLock() const { return changeLock_; }
    void SetChangeLock(bool value) { changeLock_ = value; }
    bool WordWrap() const { return lineWrapMode() != NoWrap; }
    void SetWordWrap(bool value);
    // Tab moves the focus unless WantTabs is on.
    bool WantTabs() const { return !tabChangesFocus(); }
    void SetWantTabs(bool value) { setTabChangesFocus(!value); }

    // Tab stops: positions in TabUnits, written as the ";"-separated TabSettings text.
    TLengthUnits TabUnits() const { return tabs_.Units(); }
    void SetTabUnits(TLengthUnits units);
    QString TabSettings() const { return tabs_.FormatSettings(); }
    void SetTabSettings(const QString& settings);
    const TTabList& TabList() const { return tabs_; }
    // Tab stops at these pixel positions (stored in the current TabUnits).
    void SetTabStopsPixels(const QList<int>& values);
    // Gives the editor the stops of the tab list for its font.
    void ApplyTabStops();
    // The stops in pixels the editor uses now.
    QList<qreal> EditorTabStops() const;

    // TInputControl
    void SetOverwriteMode(bool value) override;
    void SetLoading(bool value) override;
    void Loaded() override;
    bool ReadOnly() const override { return isReadOnly(); }
    bool CanUndo() const override;
    bool CanCut() const override;
    bool CanPaste() const override;
    bool CanClear() const override;
    bool HasSelection() const override { return SelLength() > 0; }
    bool NotAllSelected() const override;
    void Undo() override;
    void ClearAll() override;
    void CutToClipboard() override;
    void CopyToClipboard() override;
    void PasteFromClipboard() override;
    void DeleteSelection() override;
    void SelectAllText() override { selectAll(); }
    void SetOriginalText(const QString& text) override;
    void CommitUndo() override;

Q_SIGNALS:
    void OnEdited(TPliMemo* sender);
    void OnChange(TPliMemo* sender);
    void OnCursorMove(TPliMemo* sender);

protected:
    void DoChange();
    void DoCursorMove() { emit OnCursorMove(this); }

    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void textWasChanged();

    mutable TPlainEditAccess access_;
    TTabList tabs_;
    bool modified_ = false;
    bool windowsUndo_ = false;
    bool changeLock_ = false;
};
