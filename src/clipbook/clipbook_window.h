// TfrmClipBook: the Clipbook tool window: the templates of the Clipbook directory in a drop-down,
// the items of the chosen one in a list, pasting, launching, adding, reordering and saving them.
#pragma once

#include "clipbook/clip_template.h"
#include "controls/pli_combo_box.h"
#include "controls/pli_listbox.h"
#include "dialogs/prompt_dialogs.h"
#include "framework/forms.h"

#include <QPointer>
#include <QWidget>

class QAction;
class QMenu;
class QFrame;
class TClipbookHost;
class TPliRichEdit;

// The tag of the Clipbook's item list: documents take drags from a list with it.
inline constexpr int kClipListTag = 67;

class TfrmClipBook : public TProForm<QWidget> {
    Q_OBJECT
public:
    TfrmClipBook(TClipbookHost& host, QWidget* parent);
    ~TfrmClipBook() override;

    QFrame* pnlTop = nullptr;
    TPliComboBox* cbxTemplate = nullptr;
    TPliListbox* lbxClipList = nullptr;

    QMenu* MnuListBox = nullptr;
    QAction* PastetoDocument1 = nullptr;
    QAction* AddfromDocument1 = nullptr;
    QAction* CopytoClipboard1 = nullptr;
    QAction* AddfromClipboard1 = nullptr;
    QAction* EditHeader1 = nullptr;
    QAction* Delete1 = nullptr;
    QAction* Sorted1 = nullptr;
    QAction* SaveNow1 = nullptr;
    QAction* UndoAllChanges1 = nullptr;

    QMenu* MnuComboBox = nullptr;
    QAction* New1 = nullptr;
    QAction* Rename1 = nullptr;
    QAction* Delete2 = nullptr;

    // Sets the Clipbook directory from the template setting's value, fills the template box and
    // picks the template the value names (when it is listed).
    void OpenTemplate(const QString& templateReference);
    TPliRichEdit* TargetEditor() const;
    void SetTargetEditor(TPliRichEdit* editor);

    // Adds a text as an item (asking for its title in the multi-line layout); its index or -1.
    int AddText(const QString& text);
    // Replaces the word at the target's caret by the item of that exact title; false (after a
    // beep, unless the caret stood between separators) when nothing was expanded.
    bool ExpandWord();
    // Pastes the selected item as text, command items included (a drop on a document).
    void PasteItem() { PasteOrLaunch(false); }

    // Saves a modified or unnamed template (Saving); false when a write failed.
    bool SaveTemplate();
    void LoadTemplate();
    // Lists the templates again, keeping the current one when it is still there.
    void FillTemplateList();
    // The current template takes a new name (its file was saved under it elsewhere).
    void RenameCurrentEntry(const QString& newName);
    // The box index of a template file, or -1 when it is not in the Clipbook directory or not
    // listed.
    int IndexOfTemplateFile(const QString& path) const;
    int CurrentTemplateIndex() const;

    const TClipTemplate& Template() const { return template_; }
    bool Modified() const { return template_.Modified(); }
    QString TemplateName() const { return template_.Name; }
    QString Directory() const { return template_.Directory; }

    // The characters typed names may hold.
    static TCharSet TemplateNameChars();
    static TCharSet SaveNameChars();

    // The item commands (menu entries, keys, double-click).
    void PastetoDocument1Click();
    void AddfromDocument1Click();
    void CopytoClipboard1Click();
    void AddfromClipboard1Click();
    void EditHeader1Click();
    void Delete1Click();
    void Sorted1Click();
    void SaveNow1Click();
    void UndoAllChanges1Click();
    void New1Click();
    void Rename1Click();
    void Delete2Click();
    // Computes the entries' captions, hints and enabled states (before each pop-up).
    void MnuListBoxPopup();
    void MnuComboBoxPopup();

protected:
    void SetupForm() override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void buildMenus();
    void PasteOrLaunch(bool commandSwitch);
    void launch(const QString& text);
    void pickTemplate(const QString& name);
    void refillItems(int select = -1);
    void markChanged(int select);
    void startDrag();
    bool dropItem(const QPoint& point);
    QString askTitle(const QString& caption, const QString& prompt, const QString& initial);

    TClipbookHost& host_;
    TClipTemplate template_;
    QPointer<TPliRichEdit> target_;
    bool commandSwitch_ = false;
    bool listFilling_ = false;
};
