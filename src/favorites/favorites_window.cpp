// The Favorite Files window: lists, entries, the entry box, the menus, dragging and saving.
#include "favorites/favorites_window.h"

#include "favorites/favorite_file.h"
#include "framework/message_boxes.h"
#include "framework/modal.h"
#include "platform/file_paths.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSet>
#include <QValidator>

#include <algorithm>

namespace {
// Designed geometry (pixels at 96 dots per inch).
constexpr int kClientWidth = 332;
constexpr int kClientHeight = 261;
// Holds a button with 4 pixels on its left and 5 on its right: 4 + 75 + 5 = 84.
constexpr int kButtonsWidth = 84;
// Holds the 22-pixel entry box with 5 pixels above and below: 5 + 22 + 5 = 32.
constexpr int kBottomHeight = 32;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;

// Shown while no entry is selected. The box is read-only then, so entryEdited does not take this
// text for an entry.
const QString kNoFiles = QStringLiteral("[No files selected]");

// Splits a hint at its first "|": the part before becomes the tool tip, the rest the status tip.
// "|Close dialog box" therefore has no tool tip, only a status text.
void setHint(QWidget* widget, const QString& hint) {
    widget->setToolTip(hint.section(QLatin1Char('|'), 0, 0));
    widget->setStatusTip(hint.section(QLatin1Char('|'), 1));
}

// Drops typed characters outside the set, and pastes that hold one.
class TNameValidator : public QValidator {
public:
    TNameValidator(const TCharSet& set, QObject* parent) : QValidator(parent), set_(set) {}
    State validate(QString& input, int&) const override {
        // A line edit refuses an edit that is Invalid and keeps its old text. Intermediate is not
        // used, since typing more characters cannot make a forbidden one valid.
        return set_.AllowsAll(input) ? Acceptable : Invalid;
    }

private:
    TCharSet set_;
};

QPushButton* button(QWidget* parent, const char* name, const QString& caption, const QString& hint,
                    int top) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    // Push buttons in a dialog are auto-default unless told otherwise, and the focused one would
    // then take the Enter key from btnOpen, which buildControls makes the default.
    b->setAutoDefault(false);
    b->setGeometry(4, top, kButtonWidth, kButtonHeight);
    setHint(b, hint);
    return b;
}

// The directory part of an entry with a trailing slash, empty when it has none.
QString directoryOf(const QString& entry) {
    QString dir = ExtractDir(entry);
    if (dir.isEmpty()) return {};
    // The trailing slash is what marks a directory: TFavoriteCommands::FavoriteFiles shows the
    // open dialog for a single chosen entry that ends in one.
    if (!dir.endsWith(QLatin1Char('/'))) dir += QLatin1Char('/');
    return dir;
}
} // namespace

// The one rule for list names, shared by the combo box's validator, its question about creating a
// list and the name prompts. A name becomes a file name with ".fvr" added, so separators,
// wildcards and dots are kept out.
TCharSet TfrmFavorites::ListNameChars() {
    return TCharSet::AllExcept(QStringLiteral("*./?\\"));
}

// multiSelect_ is set before buildControls, which reads it for the list box and btnOpenAll.
// layoutControls is called directly because a hidden widget gets its resize event only when it is
// about to be shown.
TfrmFavorites::TfrmFavorites(QWidget* parent, bool multiSelect)
    : TProForm<QDialog>(parent), multiSelect_(multiSelect) {
    setObjectName(QStringLiteral("frmFavorites"));
    setWindowTitle(QStringLiteral("Favorite Files"));
    resize(kClientWidth, kClientHeight);
    setMinimumSize(260, 200);
    buildControls();
    layoutControls();
}

void TfrmFavorites::SetupForm() {
    FScreenCentred = true;
    FAutoPlacement = true;
    FSysMenuItems = smiSaveWindowState;
    // askListName and btnAddClick suspend this while their own dialogs are open.
    FStayOnTop = true;
}

void TfrmFavorites::buildControls() {
    pnlMain_ = new QWidget(this);
    pnlBottom_ = new QWidget(this);
    pnlButtons_ = new QWidget(this);

    cmbFavorites = new TLblComboBox(pnlMain_);
    cmbFavorites->setObjectName(QStringLiteral("cmbFavorites"));
    // In a sorted box a new name's row is not known beforehand, so callers use the index that
    // AddString returns.
    cmbFavorites->SetSorted(true);
    cmbFavorites->SetLimitToList(true);
    cmbFavorites->SetCaseSensitive(false);
    cmbFavorites->setMaxVisibleItems(12);
    if (cmbFavorites->lineEdit())
        cmbFavorites->lineEdit()->setValidator(new TNameValidator(ListNameChars(), this));
    setHint(cmbFavorites,
            QStringLiteral("|Available lists of favorite files (click right button for shortcut "
                           "menu)"));
    cmbFavorites->setContextMenuPolicy(Qt::CustomContextMenu);
    MnuComboBox = new QMenu(this);
    MnuComboBox->setObjectName(QStringLiteral("MnuComboBox"));
    New1 = MnuComboBox->addAction(QStringLiteral("&New..."));
    New1->setStatusTip(QStringLiteral("Create a new list"));
    Rename1 = MnuComboBox->addAction(QStringLiteral("&Rename..."));
    Rename1->setStatusTip(QStringLiteral("Rename current list"));
    Delete1 = MnuComboBox->addAction(QStringLiteral("&Delete"));
    Delete1->setStatusTip(QStringLiteral("Delete current list"));
    connect(New1, &QAction::triggered, this, &TfrmFavorites::NewListClick);
    connect(Rename1, &QAction::triggered, this, &TfrmFavorites::RenameListClick);
    connect(Delete1, &QAction::triggered, this, &TfrmFavorites::DeleteListClick);
    connect(MnuComboBox, &QMenu::aboutToShow, this, &TfrmFavorites::comboMenuOpening);
    connect(cmbFavorites, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { MnuComboBox->popup(cmbFavorites->mapToGlobal(pos)); });
    if (cmbFavorites->lineEdit()) {
        cmbFavorites->lineEdit()->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(cmbFavorites->lineEdit(), &QWidget::customContextMenuRequested, this,
                [this](const QPoint& pos) {
                    MnuComboBox->popup(cmbFavorites->lineEdit()->mapToGlobal(pos));
                });
    }
    // A pick made by the user switches lists. Selections made by this class raise updating_ first
    // and are ignored here, since that code loads the list itself or wants no loading.
    connect(cmbFavorites, &TPliComboBox::OnListPick, this, [this](TPliComboBox*) {
        if (updating_ == 0 && cmbFavorites->ItemIndex() >= 0)
            selectList(cmbFavorites->ItemText(cmbFavorites->ItemIndex()));
    });
    connect(cmbFavorites, &TPliComboBox::OnNotInList, this,
            [](TPliComboBox*, QString& text, QObject*&, bool& accept) {
                // The checks run from left to right, so the user is asked only about a non-empty
                // name made of allowed characters.
                accept = !text.isEmpty() && ListNameChars().AllowsAll(text) &&
                         AskYesNo(QStringLiteral("Create new Favorite Files list \"") + text +
                                      QStringLiteral("\"?"),
                                  true);
            });

    lbxFiles = new TLblListbox(pnlMain_);
    lbxFiles->setObjectName(QStringLiteral("lbxFiles"));
    // The rows stay in the user's order, which is the order Entries() returns and SaveList writes.
    // SortListClick sorts only on request.
    lbxFiles->SetSorted(false);
    lbxFiles->SetCaseSensitive(false);
    lbxFiles->SetMultiSelect(multiSelect_);
    lbxFiles->setUniformItemSizes(true); // long lists lay out at once
    setHint(lbxFiles, QStringLiteral("|Favorite files and directories (click right button for "
                                     "shortcut menu)"));
    // The menu is opened by eventFilter when the right button is released, after the entry under
    // the pointer has been selected; the usual context menu event is therefore suppressed.
    lbxFiles->setContextMenuPolicy(Qt::PreventContextMenu);
    // Item views get their mouse events on the viewport, so a filter on lbxFiles itself would miss
    // the drag and the right click.
    lbxFiles->viewport()->installEventFilter(this);
    connect(lbxFiles, &QListWidget::itemSelectionChanged, this, &TfrmFavorites::selectionChanged);
    connect(lbxFiles, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) {
        if (btnOpen->isEnabled()) btnOpenClick();
    });
    connect(lbxFiles, &TPliListbox::OnMouseDrag, this, [this](TPliListbox*, int x, int y) {
        // Over empty space itemAt finds no item and the row is -1, so no drag begins. Otherwise
        // dragIndex_ marks a drag in progress until finishDrag resets it to -1.
        const int row = lbxFiles->row(lbxFiles->itemAt(QPoint(x, y)));
        if (row < 0) return;
        selectOnly(row);
        dragIndex_ = row;
        lbxFiles->viewport()->setCursor(Qt::DragMoveCursor);
    });
    MnuListBox = new QMenu(this);
    MnuListBox->setObjectName(QStringLiteral("MnuListBox"));
    OpenDirectory1 = MnuListBox->addAction(QStringLiteral("&Open Directory"));
    OpenDirectory1->setStatusTip(
        QStringLiteral("Open file dialog box to the directory of the current item"));
    MnuListBox->addSeparator();
    SortList1 = MnuListBox->addAction(QStringLiteral("&Sort List"));
    SortList1->setStatusTip(QStringLiteral("Sort items in alphanumerical order"));
    UndoChanges1 = MnuListBox->addAction(QStringLiteral("&Undo Changes"));
    UndoChanges1->setStatusTip(QStringLiteral("Undo all changes made since last saved"));
    connect(OpenDirectory1, &QAction::triggered, this, &TfrmFavorites::OpenDirectoryClick);
    connect(SortList1, &QAction::triggered, this, &TfrmFavorites::SortListClick);
    connect(UndoChanges1, &QAction::triggered, this, &TfrmFavorites::UndoChangesClick);
    connect(MnuListBox, &QMenu::aboutToShow, this, &TfrmFavorites::listMenuOpening);

    edtFileSpec = new TPliEdit(pnlBottom_);
    edtFileSpec->setObjectName(QStringLiteral("edtFileSpec"));
    edtFileSpec->SetText(kNoFiles);
    edtFileSpec->SetReadOnly(true);
    setHint(edtFileSpec, QStringLiteral("|Edit file or directory name (or specs) of current item"));
    // The filter sees the focus come and go: arriving binds the box to the selected row, leaving
    // removes an entry that was edited to nothing.
    edtFileSpec->installEventFilter(this);
    connect(edtFileSpec, &TPliEdit::OnEdited, this, [this](TPliEdit*) { entryEdited(); });

    int top = 3;
    // Returns the current top and moves on by one row of 28 pixels: btnOpen is at 3, btnOpenAll at
    // 31, btnAdd at 59, the arrows at 143 and btnClose at 199.
    auto next = [&top](int gap = 28) {
        const int t = top;
        top += gap;
        return t;
    };
    btnOpen = button(pnlButtons_, "btnOpen", QStringLiteral("&Open"),
                     QStringLiteral("|Open selected files or directory"), next());
    btnOpen->setDefault(true);
    btnOpenAll = button(pnlButtons_, "btnOpenAll", QStringLiteral("O&pen All"),
                        QStringLiteral("|Open all files in list"), next());
    btnAdd = button(pnlButtons_, "btnAdd", QStringLiteral("&Add..."),
                    QStringLiteral("|Add files to the list"), next());
    btnNew = button(pnlButtons_, "btnNew", QStringLiteral("&New"),
                    QStringLiteral("|Add new entry (file name or directory) to the list"), next());
    btnRemove = button(pnlButtons_, "btnRemove", QStringLiteral("&Remove"),
                       QStringLiteral("|Remove selected files from list"), next());
    const int arrows = next();
    btnUp = button(pnlButtons_, "btnUp", QStringLiteral("\u25B2"),
                   QStringLiteral("|Move item up one position"), arrows);
    // The two arrows share one row: 4 to 40 and 43 to 79, which together span exactly the 75
    // pixels of a full button.
    btnUp->setGeometry(4, arrows, 36, kButtonHeight);
    btnUp->setAccessibleName(QStringLiteral("Up"));
    btnDown = button(pnlButtons_, "btnDown", QStringLiteral("\u25BC"),
                     QStringLiteral("|Move item down one position"), arrows);
    btnDown->setGeometry(43, arrows, 36, kButtonHeight);
    btnDown->setAccessibleName(QStringLiteral("Down"));
    btnHelp = button(pnlButtons_, "btnHelp", QStringLiteral("&Help"), QString(), next());
    btnClose = button(pnlButtons_, "btnClose", QStringLiteral("&Close"),
                      QStringLiteral("|Close dialog box"), next());
    btnOpenAll->setVisible(multiSelect_);
    // Nothing is loaded yet. selectionChanged switches these buttons on as entries are loaded and
    // selected.
    btnOpenAll->setEnabled(false);
    btnOpen->setEnabled(false);
    btnRemove->setEnabled(false);
    btnUp->setEnabled(false);
    btnDown->setEnabled(false);

    connect(btnOpen, &QPushButton::clicked, this, &TfrmFavorites::btnOpenClick);
    connect(btnOpenAll, &QPushButton::clicked, this, &TfrmFavorites::btnOpenAllClick);
    connect(btnAdd, &QPushButton::clicked, this, &TfrmFavorites::btnAddClick);
    connect(btnNew, &QPushButton::clicked, this, &TfrmFavorites::btnNewClick);
    connect(btnRemove, &QPushButton::clicked, this, &TfrmFavorites::btnRemoveClick);
    connect(btnUp, &QPushButton::clicked, this, [this] { MoveClick(-1); });
    connect(btnDown, &QPushButton::clicked, this, [this] { MoveClick(1); });
    // Calling an empty std::function throws, so the button does nothing when no handler was given.
    connect(btnHelp, &QPushButton::clicked, this, [this] {
        if (ShowHelp) ShowHelp(HelpContext);
    });
    // reject ends in done, so closing this way also saves a modified list.
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);

    setTabOrder(cmbFavorites, lbxFiles);
    setTabOrder(lbxFiles, edtFileSpec);
    setTabOrder(edtFileSpec, btnOpen);
}

void TfrmFavorites::resizeEvent(QResizeEvent* event) {
    TProForm<QDialog>::resizeEvent(event);
    layoutControls();
}

// Places the three panels first, since the sizes of the inner controls are taken from them. At the
// designed 332 by 261 pixels the main panel is 248 by 229, and the list box runs from 29 to 226,
// leaving 3 pixels below it.
void TfrmFavorites::layoutControls() {
    const int w = width();
    const int h = height();
    pnlBottom_->setGeometry(0, h - kBottomHeight, w, kBottomHeight);
    pnlButtons_->setGeometry(w - kButtonsWidth, 0, kButtonsWidth, h - kBottomHeight);
    pnlMain_->setGeometry(0, 0, w - kButtonsWidth, h - kBottomHeight);
    const int mainWidth = pnlMain_->width();
    const int mainHeight = pnlMain_->height();
    cmbFavorites->setGeometry(3, 3, mainWidth - 6, kButtonHeight - 2);
    lbxFiles->setGeometry(3, 29, mainWidth - 6, mainHeight - 32);
    edtFileSpec->setGeometry(5, 5, pnlBottom_->width() - 13, kButtonHeight - 3);
    // btnClose keeps to the lower edge when the window grows. At the designed height this is 229 -
    // 30 = 199, the place buildControls gave it.
    btnClose->move(btnClose->x(), mainHeight - 30);
}

void TfrmFavorites::showEvent(QShowEvent* event) {
    TProForm<QDialog>::showEvent(event);
    // A start folder that is gone is dropped without a word.
    if (!DefPath.isEmpty() && !QFileInfo(DefPath).isDir()) DefPath.clear();
}

// ---------------------------------------------------------------------------------------------
// Lists

void TfrmFavorites::SetListsDir(const QString& dir) {
    // Comes before listsDir_ changes: unsaved entries are written to a path built from listsDir_,
    // and they belong in the old folder.
    selectList(QString());
    listsDir_ = dir;
    QStringList names;
    ListFavoriteLists(dir, names);
    // Refilling the box must not count as the user picking a list. updating_ is a counter, so
    // guarded sections can nest.
    ++updating_;
    cmbFavorites->ClearItems();
    for (const QString& name : names)
        cmbFavorites->AddString(name);
    --updating_;
}

void TfrmFavorites::SelectListByName(const QString& name) {
    // Only the last path component counts: "/lists/work" selects "work".
    const QString base = QFileInfo(name).fileName();
    int index = cmbFavorites->IndexOfText(base);
    // An unknown name is added to the box and opens as an empty list; its file comes into being
    // with the first save.
    if (index < 0 && !base.isEmpty()) index = cmbFavorites->AddString(base);
    if (index >= 0 && index != cmbFavorites->ItemIndex()) {
        ++updating_;
        cmbFavorites->SelectIndex(index);
        --updating_;
    }
    selectList(index >= 0 ? cmbFavorites->ItemText(index) : QString());
}

// Switches lists and saves the current one first if it was modified. Naming the list already open,
// in whatever letter case, changes nothing. An unnamed list with changes makes SaveList ask for a
// name, and cancelling that prompt cancels the switch.
void TfrmFavorites::selectList(const QString& name) {
    if (name.compare(current_, Qt::CaseInsensitive) == 0 &&
        !(name.isEmpty() && !current_.isEmpty()))
        return;
    if (modified_ && !SaveList()) {
        // Not saved: stay on the list, whose changes the user has not given up.
        ++updating_;
        // Puts the combo box back on the name of the list still shown. updating_ keeps this
        // selection from starting another switch.
        const int index = cmbFavorites->IndexOfText(current_);
        if (index >= 0) cmbFavorites->SelectIndex(index);
        --updating_;
        return;
    }
    loadList(name);
}

// Replaces the shown entries without saving them; selectList saves beforehand, while
// UndoChangesClick and DeleteListClick rely on the changes being dropped. An empty name gives an
// empty, unnamed list.
void TfrmFavorites::loadList(const QString& name) {
    current_ = name;
    modified_ = false;
    // Must be reset before afterLoading moves the focus: leaving the entry box runs entryLeft,
    // which could otherwise remove a row of the newly loaded list.
    editIndex_ = -1;
    QStringList entries;
    if (!name.isEmpty()) {
        const QString path = FavoriteListPath(listsDir_, name);
        QString error;
        // A list without a file is simply empty and causes no message. After a failed read the
        // error is shown and entries stays empty.
        if (QFileInfo::exists(path) && !ReadFavoriteFile(path, entries, &error))
            ShowError(QStringLiteral("Error: ") + error);
    }
    ++updating_;
    lbxFiles->setUpdatesEnabled(false);
    lbxFiles->Clear();
    lbxFiles->addItems(entries);
    lbxFiles->setUpdatesEnabled(true);
    --updating_;
    afterLoading();
}

// Puts the focus and the controls in step with the new rows. With entries, selectOnly(0) ends in
// selectionChanged; with none it is called directly, so that the buttons and the entry box do not
// keep the state of the previous list.
void TfrmFavorites::afterLoading() {
    if (multiSelect_) btnOpenAll->setEnabled(lbxFiles->Count() > 0);
    if (lbxFiles->Count() > 0) {
        lbxFiles->setFocus();
        selectOnly(0);
    } else {
        btnAdd->setFocus();
        selectionChanged();
    }
}

// Row order is kept, as it becomes the line order of the list file.
QStringList TfrmFavorites::Entries() const {
    QStringList entries;
    entries.reserve(lbxFiles->count());
    for (int i = 0; i < lbxFiles->count(); ++i)
        entries << lbxFiles->item(i)->text();
    return entries;
}

// name is the suggested text on entry and the trimmed answer on return. It is overwritten even
// when the user cancels, so callers must go by the result. An answer of spaces alone counts as no
// name and gives false.
bool TfrmFavorites::askListName(const QString& caption, const QString& prompt, QString& name,
                                int width, const TCharSet& chars) {
    TQueryRequest request;
    request.caption = caption;
    request.prompt = prompt;
    request.clientWidth = width;
    request.text = name;
    request.allowed = chars;
    SuspendTopMost(true);
    const bool ok = ExecQuery(this, request);
    SuspendTopMost(false);
    name = request.text.trimmed();
    return ok && !name.isEmpty();
}

// Writes the shown entries to the current list's file, asking for a name first when there is none.
// False means the user cancelled or the write failed; selectList then stays on the list.
bool TfrmFavorites::SaveList() {
    if (current_.isEmpty()) {
        QString name;
        // Names are file names here: the folder separator is no more allowed than the rest.
        if (!askListName(QStringLiteral("Save Favorite Files"),
                         QStringLiteral("Enter a name for the Favorite Files list:"), name, 400,
                         ListNameChars()))
            return false;
        // The name is kept even if the write below fails, so another attempt does not ask again.
        current_ = name;
        ++updating_;
        int index = cmbFavorites->IndexOfText(name);
        if (index < 0) index = cmbFavorites->AddString(name);
        cmbFavorites->SelectIndex(index);
        --updating_;
    }
    QString error;
    if (!WriteFavoriteFile(FavoriteListPath(listsDir_, current_), Entries(), &error)) {
        ShowError(QStringLiteral("Error: ") + error);
        return false;
    }
    // Cleared only after a successful write, so that after a failure selectList, done and
    // UndoChangesClick still know of the changes.
    modified_ = false;
    return true;
}

// An unnamed list has neither a name to change nor a file to delete.
void TfrmFavorites::comboMenuOpening() {
    Rename1->setEnabled(!current_.isEmpty());
    Delete1->setEnabled(!current_.isEmpty());
}

// Entering a name the box already has opens that list instead of making a second one. No file is
// written here; selectList saves the list being left and loads the chosen one.
void TfrmFavorites::NewListClick() {
    QString name;
    if (!askListName(QStringLiteral("Favorite List Name"),
                     QStringLiteral("Enter a name for new list:"), name, 300, ListNameChars()))
        return;
    int index = cmbFavorites->IndexOfText(name);
    if (index < 0) index = cmbFavorites->AddString(name);
    ++updating_;
    cmbFavorites->SelectIndex(index);
    --updating_;
    selectList(cmbFavorites->ItemText(index));
}

void TfrmFavorites::RenameListClick() {
    if (current_.isEmpty()) return;
    QString name = current_;
    if (!askListName(QStringLiteral("Favorite List Name"), QStringLiteral("Rename list to:"), name,
                     300, ListNameChars()))
        return;
    // A name that differs only in letter case counts as the same, so renaming "work" to "Work"
    // does nothing.
    if (name.compare(current_, Qt::CaseInsensitive) == 0) return;
    if (cmbFavorites->IndexOfText(name) >= 0) {
        ShowError(QStringLiteral("Name is already used!"));
        return;
    }
    const QString oldPath = FavoriteListPath(listsDir_, current_);
    const QString newPath = FavoriteListPath(listsDir_, name);
    // A list that was not saved yet has no file, and then only its name changes. The file is
    // renamed before the box and current_, so a failure leaves all of them on the old name.
    if (QFileInfo::exists(oldPath)) {
        if (QFileInfo::exists(newPath) || !QFile::rename(oldPath, newPath)) {
            ShowError(QStringLiteral("Error: Cannot rename \"") + oldPath +
                      QStringLiteral("\" to \"") + newPath + QStringLiteral("\"!"));
            return;
        }
    }
    ++updating_;
    // Deleting and adding again lets the sorted box find the new name's place. The entries and
    // modified_ are untouched, so unsaved changes later go to the new file.
    const int old = cmbFavorites->IndexOfText(current_);
    if (old >= 0) cmbFavorites->DeleteString(old);
    cmbFavorites->SelectIndex(cmbFavorites->AddString(name));
    --updating_;
    current_ = name;
}

void TfrmFavorites::DeleteListClick() {
    if (current_.isEmpty()) return;
    const QString path = FavoriteListPath(listsDir_, current_);
    // A list without a file can be deleted as well; only a failed removal of an existing file
    // stops here, before anything has changed.
    if (QFileInfo(path).isFile() && !QFile::remove(path)) {
        ShowError(QStringLiteral("Error: Cannot delete \"") + path + QStringLiteral("\"!"));
        return;
    }
    // The deleted list's entries go with it; nothing writes them back under its name.
    ++updating_;
    const int index = cmbFavorites->IndexOfText(current_);
    if (index >= 0) cmbFavorites->DeleteString(index);
    cmbFavorites->SetText(QString());
    modified_ = false;
    current_.clear();
    --updating_;
    if (cmbFavorites->Count() > 0) {
        ++updating_;
        cmbFavorites->SelectIndex(0);
        --updating_;
        loadList(cmbFavorites->ItemText(0));
    } else {
        // Calls loadList, not selectList: current_ is already empty, so selectList would see no
        // change and leave the deleted list's entries on screen.
        loadList(QString());
    }
}

// ---------------------------------------------------------------------------------------------
// Entries

QList<int> TfrmFavorites::selectedRows() const {
    QList<int> rows;
    for (const QModelIndex& index : lbxFiles->selectionModel()->selectedRows())
        rows << index.row();
    // The selection model does not promise row order. btnOpenClick, btnRemoveClick and MoveClick
    // depend on ascending rows.
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Without multiple selection the answer is at most 1, matching the click handlers, which then use
// only the first row.
int TfrmFavorites::selectedCount() const {
    const int n = int(lbxFiles->selectionModel()->selectedRows().size());
    return multiSelect_ ? n : std::min(n, 1);
}

// Makes row the whole selection; a row out of range, such as -1, leaves nothing selected. The
// guard holds back the signals of the single steps, and one selectionChanged at the end updates
// the controls.
void TfrmFavorites::selectOnly(int row) {
    ++updating_;
    lbxFiles->clearSelection();
    if (row >= 0 && row < lbxFiles->count()) {
        lbxFiles->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
        lbxFiles->scrollToItem(lbxFiles->item(row));
    }
    --updating_;
    selectionChanged();
}

// Derives the buttons and the entry box from the selection. One selected entry shows its text for
// editing, three show "[3 files selected]" and none shows kNoFiles. Does nothing while updating_
// is raised, so guarded code must call it afterwards.
void TfrmFavorites::selectionChanged() {
    if (updating_ > 0) return;
    const int n = selectedCount();
    btnOpen->setEnabled(n > 0);
    btnRemove->setEnabled(n > 0);
    btnUp->setEnabled(n > 0);
    btnDown->setEnabled(n > 0);
    if (multiSelect_) btnOpenAll->setEnabled(lbxFiles->count() > 0);
    edtFileSpec->SetLoading(true);
    if (n == 1)
        edtFileSpec->SetText(lbxFiles->item(selectedRows().first())->text());
    else if (n > 1)
        edtFileSpec->SetText(QStringLiteral("[%1 files selected]").arg(n));
    else
        edtFileSpec->SetText(kNoFiles);
    edtFileSpec->SetLoading(false);
    // entryEdited and eventFilter also use the read-only state to tell whether the box stands for
    // exactly one entry.
    edtFileSpec->SetReadOnly(n != 1);
}

void TfrmFavorites::choose(const QStringList& entries) {
    // Set before accept, which ends the modal run through done.
    chosen_ = entries;
    accept();
}

// Passes on the selected entries in list order and closes the window; with nothing selected the
// window stays open. btnOpenAllClick and a double click also come here.
void TfrmFavorites::btnOpenClick() {
    const QList<int> rows = selectedRows();
    if (rows.isEmpty()) return;
    QStringList entries;
    if (multiSelect_)
        for (int row : rows)
            entries << lbxFiles->item(row)->text();
    else
        entries << lbxFiles->item(rows.first())->text();
    choose(entries);
}

// Opening all is selecting all and then opening the selection. On an empty list btnOpenClick finds
// no rows and the window stays open.
void TfrmFavorites::btnOpenAllClick() {
    ++updating_;
    lbxFiles->selectAll();
    --updating_;
    selectionChanged();
    btnOpenClick();
}

void TfrmFavorites::btnAddClick() {
    TFileDialogRequest request;
    request.title = QStringLiteral("Select Files");
    request.directory = DefPath;
    request.filter = Filter;
    request.allowMultiple = multiSelect_;
    SuspendTopMost(true);
    const TFileDialogResult result = RunFileDialog(request);
    SuspendTopMost(false);
    if (!result.accepted) return;
    // Looked up in a set: adding thousands of files to a long list stays quick.
    QSet<QString> listed;
    // Case-folded names are compared, so with "Notes.txt" in the list a chosen "notes.txt" is
    // skipped.
    for (int i = 0; i < lbxFiles->count(); ++i)
        listed.insert(lbxFiles->item(i)->text().toCaseFolded());
    bool added = false;
    ++updating_;
    for (const QString& file : result.files) {
        const QString key = file.toCaseFolded();
        if (listed.contains(key)) continue;
        // Names just added count as listed too, so a file that occurs twice in the result is added
        // once.
        listed.insert(key);
        lbxFiles->addItem(file);
        added = true;
    }
    --updating_;
    // When every chosen file was listed already, the list does not become modified.
    if (!added) return;
    setModified();
    if (multiSelect_) btnOpenAll->setEnabled(true);
    selectionChanged();
}

// Appends a placeholder entry, "NewSpecs.txt" when DefExt is "txt", and selects its text in the
// entry box so that typing replaces it. DefExt is expected without a dot.
void TfrmFavorites::btnNewClick() {
    const QString text = QStringLiteral("NewSpecs.") + DefExt;
    ++updating_;
    lbxFiles->clearSelection();
    lbxFiles->addItem(text);
    --updating_;
    // Set here because no focus event arrives when the entry box already has the focus. selectOnly
    // then makes the box editable before it is focused.
    editIndex_ = lbxFiles->count() - 1;
    selectOnly(editIndex_);
    setModified();
    edtFileSpec->setFocus();
    edtFileSpec->selectAll();
}

// Copies the box's text into row editIndex_ with each edit. Without a valid row, or while the box
// is read-only, there is no entry to change.
void TfrmFavorites::entryEdited() {
    if (editIndex_ < 0 || editIndex_ >= lbxFiles->count() || edtFileSpec->isReadOnly()) return;
    // Without the guard a selection signal could run selectionChanged and set the box's text again
    // while the user is typing.
    ++updating_;
    lbxFiles->item(editIndex_)->setText(edtFileSpec->Text());
    lbxFiles->setCurrentRow(editIndex_, QItemSelectionModel::ClearAndSelect);
    --updating_;
    editChanged_ = true;
    setModified();
}

// Removes an entry whose text was edited to nothing. An empty entry that was merely visited stays,
// since editChanged_ is set only by an edit.
void TfrmFavorites::entryLeft() {
    const bool remove = editChanged_ && edtFileSpec->Text().isEmpty() && editIndex_ >= 0 &&
                        editIndex_ < lbxFiles->count();
    editChanged_ = false;
    if (!remove) return;
    const int index = editIndex_;
    editIndex_ = -1;
    ++updating_;
    delete lbxFiles->takeItem(index);
    --updating_;
    setModified();
    // Selects the neighbour above: after row 3 goes, row 2. After row 0 goes it is the new row 0,
    // or -1 (nothing) when the list is empty.
    selectOnly(index > 0 ? index - 1 : (lbxFiles->count() > 0 ? 0 : -1));
}

// Keeps the focus on something usable, since selectionChanged disables btnRemove once nothing is
// selected.
void TfrmFavorites::focusListOrAdd() {
    if (lbxFiles->count() > 0)
        lbxFiles->setFocus();
    else
        btnAdd->setFocus();
}

void TfrmFavorites::btnRemoveClick() {
    const QList<int> rows = selectedRows();
    if (rows.isEmpty()) return;
    ++updating_;
    if (multiSelect_) {
        // Goes from the bottom up so that the remaining row numbers stay right: with rows 1 and 3,
        // removing 1 first would turn 3 into 2. takeItem hands over ownership, hence the delete.
        for (auto it = rows.rbegin(); it != rows.rend(); ++it)
            delete lbxFiles->takeItem(*it);
    } else {
        delete lbxFiles->takeItem(rows.first());
    }
    lbxFiles->clearSelection();
    --updating_;
    setModified();
    // The rows have shifted, so the old index could name a different entry.
    editIndex_ = -1;
    selectionChanged();
    focusListOrAdd();
}

// Moves the selected entries one row up (step -1) or down (step 1). If any selected entry is
// already at the end it would move towards, none of them moves, so their spacing is kept.
void TfrmFavorites::MoveClick(int step) {
    const int count = lbxFiles->count();
    if (count < 2) return;
    const QList<int> rows = selectedRows();
    bool moved = false;
    ++updating_;
    if (!multiSelect_) {
        if (!rows.isEmpty()) {
            const int from = rows.first();
            const int to = from + step;
            if (to >= 0 && to < count) {
                QListWidgetItem* item = lbxFiles->takeItem(from);
                lbxFiles->insertItem(to, item);
                lbxFiles->setCurrentRow(to, QItemSelectionModel::ClearAndSelect);
                moved = true;
            }
        }
    } else if (!rows.isEmpty() && !(step < 0 && rows.first() == 0) &&
               !(step > 0 && rows.last() == count - 1)) {
        // From the far end, so neighbouring selected entries move together.
        QList<int> order = rows;
        // Moving rows 1 and 2 of a, b, c, d down takes row 2 first: a, b, d, c, then a, d, b, c.
        // For a move up the ascending order is already right.
        if (step > 0) std::reverse(order.begin(), order.end());
        for (int from : order) {
            QListWidgetItem* item = lbxFiles->takeItem(from);
            lbxFiles->insertItem(from + step, item);
        }
        lbxFiles->clearSelection();
        for (int from : rows)
            lbxFiles->item(from + step)->setSelected(true);
        // NoUpdate moves the current item without touching the selection just rebuilt; taking
        // items out of the list had dropped it.
        lbxFiles->setCurrentItem(lbxFiles->item(rows.first() + step),
                                 QItemSelectionModel::NoUpdate);
        moved = true;
    }
    --updating_;
    if (moved) {
        setModified();
        editIndex_ = -1;
    }
    selectionChanged();
}

// Ends a drag: the entry takes the row it is dropped on. In a, b, c, d, dragging b onto d gives a,
// c, d, b, and dragging d onto b gives a, d, b, c. dragIndex_ is reset first, so every way out
// leaves no drag pending.
void TfrmFavorites::finishDrag(const QPoint& pos) {
    const int from = dragIndex_;
    dragIndex_ = -1;
    lbxFiles->viewport()->unsetCursor();
    if (from < 0 || from >= lbxFiles->count()) return;
    if (!lbxFiles->viewport()->rect().contains(pos)) return; // dropped outside: nothing moves
    QListWidgetItem* target = lbxFiles->itemAt(pos);
    // A drop on the empty space below the entries moves the entry to the end.
    const int to = target ? lbxFiles->row(target) : lbxFiles->count() - 1;
    if (to == from) return;
    ++updating_;
    QListWidgetItem* item = lbxFiles->takeItem(from);
    lbxFiles->insertItem(to, item);
    --updating_;
    setModified();
    editIndex_ = -1;
    selectOnly(to);
}

void TfrmFavorites::PopupListMenu(const QPoint& pos) {
    // Clicking an entry narrows a multiple selection to it, so the menu acts on what was clicked;
    // over empty space the selection is left alone.
    if (QListWidgetItem* item = lbxFiles->itemAt(pos)) selectOnly(lbxFiles->row(item));
    MnuListBox->popup(lbxFiles->viewport()->mapToGlobal(pos));
}

void TfrmFavorites::listMenuOpening() {
    OpenDirectory1->setEnabled(selectedCount() > 0);
    SortList1->setEnabled(lbxFiles->count() > 1);
    UndoChanges1->setEnabled(modified_);
}

// Closes the window with the entry's directory as the only choice. An entry without a directory
// part leaves the window open.
void TfrmFavorites::OpenDirectoryClick() {
    const QList<int> rows = selectedRows();
    if (rows.size() != 1) return;
    const QString dir = directoryOf(lbxFiles->item(rows.first())->text());
    if (dir.isEmpty()) return;
    choose({dir});
}

void TfrmFavorites::SortListClick() {
    if (lbxFiles->count() < 2) return;
    QStringList entries = Entries();
    // Ignores letter case, and being stable it keeps the order of entries that differ in nothing
    // else: "b", "A", "a" becomes "A", "a", "b".
    std::stable_sort(entries.begin(), entries.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    ++updating_;
    lbxFiles->Clear();
    lbxFiles->addItems(entries);
    --updating_;
    setModified();
    editIndex_ = -1;
    selectOnly(0);
}

// Reads the list again from its file. A list that has no file yet, named or not, becomes empty.
void TfrmFavorites::UndoChangesClick() {
    if (!modified_) return;
    loadList(current_);
}

// ---------------------------------------------------------------------------------------------
// Events

bool TfrmFavorites::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edtFileSpec) {
        if (event->type() == QEvent::FocusIn && !edtFileSpec->isReadOnly()) {
            const QList<int> rows = selectedRows();
            // Binds the box to the selected row before typing starts, as entryEdited writes to
            // editIndex_ and not to the selection.
            if (rows.size() == 1 && editIndex_ != rows.first()) editIndex_ = rows.first();
            editChanged_ = false;
        } else if (event->type() == QEvent::FocusOut) {
            entryLeft();
        }
    } else if (watched == lbxFiles->viewport()) {
        // Moves are swallowed during a drag; otherwise the list box would go on handling them and
        // could change the selection.
        if (event->type() == QEvent::MouseMove && dragIndex_ >= 0) return true;
        if (event->type() == QEvent::MouseButtonRelease) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton && dragIndex_ >= 0) {
                finishDrag(mouse->position().toPoint());
                // The release is consumed, so the list box does not handle the end of the drag as
                // well.
                return true;
            }
            if (mouse->button() == Qt::RightButton) {
                PopupListMenu(mouse->position().toPoint());
                return true;
            }
        }
    }
    return TProForm<QDialog>::eventFilter(watched, event);
}

// Accepting and rejecting both pass through here. If the modified list has no name, SaveList asks
// for one before the window goes away.
void TfrmFavorites::done(int result) {
    // A modified list is kept when the window closes, however it closes.
    if (modified_) SaveList();
    TProForm<QDialog>::done(result);
}
