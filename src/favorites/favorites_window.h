// TfrmFavorites: the Favorite Files window — choose a list, edit its entries (add, new, edit,
// remove, reorder, sort, undo) and choose the entries to open.
#pragma once

#include "controls/labelled_controls.h"
#include "controls/pli_edit.h"
#include "dialogs/prompt_dialogs.h"
#include "framework/forms.h"

#include <QDialog>
#include <QStringList>

#include <functional>

class QMenu;
class QPushButton;
class QFrame;

class TfrmFavorites : public TProForm<QDialog> {
    Q_OBJECT
public:
    TfrmFavorites(QWidget* parent, bool multiSelect);

    // Settles the current list (saving it when modified), then lists the lists of the folder.
    void SetListsDir(const QString& dir);
    // Selects the list as the program does: a name not in the drop-down is added first.
    void SelectListByName(const QString& name);

    QString CurrentName() const { return current_; }
    QStringList Entries() const;
    const QStringList& Chosen() const { return chosen_; }
    bool Modified() const { return modified_; }
    bool MultiSelect() const { return multiSelect_; }

    QString DefExt;
    QString DefPath;
    QString Filter;
    int HelpContext = 0;
    // Shows a help topic (0: the contents).
    std::function<void(int)> ShowHelp;

    // Characters a typed list name may hold: no wildcard, full stop, slash or backslash.
    static TCharSet ListNameChars();

    TLblComboBox* cmbFavorites = nullptr;
    TLblListbox* lbxFiles = nullptr;
    TPliEdit* edtFileSpec = nullptr;
    QPushButton* btnOpen = nullptr;
    QPushButton* btnOpenAll = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnNew = nullptr;
    QPushButton* btnRemove = nullptr;
    QPushButton* btnUp = nullptr;
    QPushButton* btnDown = nullptr;
    QPushButton* btnHelp = nullptr;
    QPushButton* btnClose = nullptr;
    QMenu* MnuComboBox = nullptr;
    QMenu* MnuListBox = nullptr;
    QAction* New1 = nullptr;
    QAction* Rename1 = nullptr;
    QAction* Delete1 = nullptr;
    QAction* OpenDirectory1 = nullptr;
    QAction* SortList1 = nullptr;
    QAction* UndoChanges1 = nullptr;

    // The handlers, as the controls and menus run them.
    void btnOpenClick();
    void btnOpenAllClick();
    void btnAddClick();
    void btnNewClick();
    void btnRemoveClick();
    void MoveClick(int step);
    void NewListClick();
    void RenameListClick();
    void DeleteListClick();
    void OpenDirectoryClick();
    void SortListClick();
    void UndoChangesClick();
    // Pops the list's menu up at the point (list coordinates), selecting the entry there.
    void PopupListMenu(const QPoint& pos);
    // Saves a modified list; asks for a name when none is current. False when not saved.
    bool SaveList();

protected:
    void SetupForm() override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void layoutControls();
    void selectList(const QString& name);
    void loadList(const QString& name);
    void afterLoading();
    void selectionChanged();
    QList<int> selectedRows() const;
    int selectedCount() const;
    void selectOnly(int row);
    void setModified() { modified_ = true; }
    void entryEdited();
    void entryLeft();
    void choose(const QStringList& entries);
    void focusListOrAdd();
    void finishDrag(const QPoint& pos);
    void comboMenuOpening();
    void listMenuOpening();
    bool askListName(const QString& caption, const QString& prompt, QString& name, int width,
                     const TCharSet& chars);

    QWidget* pnlMain_ = nullptr;
    QWidget* pnlBottom_ = nullptr;
    QWidget* pnlButtons_ = nullptr;
    QString listsDir_;
    QString current_;
    QStringList chosen_;
    bool modified_ = false;
    bool multiSelect_ = false;
    int editIndex_ = -1;
    bool editChanged_ = false;
    int dragIndex_ = -1;
    int updating_ = 0;
};
