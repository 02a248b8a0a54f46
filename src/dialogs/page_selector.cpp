// TfrmPageSelector: the list kept in step with the documents, browsing, keys and context menu.
#include "dialogs/page_selector.h"

#include "dialogs/selector_host.h"
#include "platform/file_paths.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace {

// The hint splits at its first bar: the part before it becomes the tooltip, and everything after
// it, further bars included, the status text. "|Close current document" therefore gives an empty
// tooltip and the status text "Close current document". An action gets only the status text.
void setHint(QObject* object, const QString& hint) {
    const QString tip = hint.section(QLatin1Char('|'), 0, 0);
    const QString status = hint.section(QLatin1Char('|'), 1);
    if (auto* widget = qobject_cast<QWidget*>(object)) {
        widget->setToolTip(tip);
        widget->setStatusTip(status);
    } else if (auto* action = qobject_cast<QAction*>(object)) {
        action->setStatusTip(status);
    }
}

// Other modifier bits are dropped, notably the keypad bit, so Enter on the numeric pad still
// compares equal to Qt::NoModifier in eventFilter.
Qt::KeyboardModifiers plainModifiers(const QKeyEvent* key) {
    return key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
}

} // namespace

// Marks the program's own changes of the selection for the lifetime of the object.
class TfrmPageSelector::TMute {
public:
    // A count rather than a flag lets scopes nest: Rename holds one, AddName a second and
    // selectQuietly a third, and the inner ones ending must not unmute the outer.
    explicit TMute(TfrmPageSelector& form) : form_(form) { ++form_.muted_; }
    ~TMute() { --form_.muted_; }

private:
    TfrmPageSelector& form_;
};

TfrmPageSelector::TfrmPageSelector(TSelectorHost& host, QWidget* owner)
    : TProForm<QWidget>(owner, Qt::Tool | Qt::WindowStaysOnTopHint), host_(host) {
    setObjectName(QStringLiteral("frmPageSelector"));
    // Closing also destroys the object, so the host must drop its pointer when SelectorClosed
    // arrives.
    setAttribute(Qt::WA_DeleteOnClose);
    setProperty("HelpContext", 19);

    lbxPageNames = new TPliListbox(this);
    lbxPageNames->setObjectName(QStringLiteral("lbxPageNames"));
    // Because the list is sorted, a row number is not a document index. The two sides are matched
    // by name throughout.
    lbxPageNames->SetSorted(true);
    // Names are the same document when the file system takes them for the same name.
    lbxPageNames->SetCaseSensitive(kFileNameCase == Qt::CaseSensitive);
    setHint(lbxPageNames, QStringLiteral("|Activate selected document (Enter returns to editor)"));
    // The menu is the program's to pop up: on the right button's release and the menu key.
    lbxPageNames->setContextMenuPolicy(Qt::PreventContextMenu);
    // Both objects need the filter: key events reach the list itself, while mouse events go to its
    // viewport.
    lbxPageNames->installEventFilter(this);
    lbxPageNames->viewport()->installEventFilter(this);
    connect(lbxPageNames, &TPliListbox::OnChange, this, &TfrmPageSelector::selectionChanged);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(lbxPageNames);

    MnuListBox = new QMenu(this);
    MnuListBox->setObjectName(QStringLiteral("MnuListBox"));
    CloseDocument1 = MnuListBox->addAction(QStringLiteral("&Close Document"));
    setHint(CloseDocument1, QStringLiteral("|Close current document"));
    EraseDocument1 = MnuListBox->addAction(QStringLiteral("&Erase Document"));
    setHint(EraseDocument1,
            QStringLiteral("|Delete current document (erases file if it exists on disk)"));
    MnuListBox->addSeparator();
    GoToDocument1 = MnuListBox->addAction(QStringLiteral("&Go to Document"));
    setHint(GoToDocument1, QStringLiteral("|Shift focus to document"));
    MnuListBox->addSeparator();
    CloseSelectorWindow1 = MnuListBox->addAction(QStringLiteral("Close Selector &Window"));
    setHint(CloseSelectorWindow1, QStringLiteral("|Close selector window and return to editor"));
    connect(MnuListBox, &QMenu::aboutToShow, this, &TfrmPageSelector::updateMenu);
    connect(CloseDocument1, &QAction::triggered, this, [this] { host_.CloseCurrentDocument(); });
    connect(EraseDocument1, &QAction::triggered, this, [this] { host_.EraseCurrentDocument(); });
    connect(GoToDocument1, &QAction::triggered, this, [this] { host_.FocusMainWindow(); });
    connect(CloseSelectorWindow1, &QAction::triggered, this, [this] {
        // With WA_DeleteOnClose, close() only schedules the deletion, so host_ can still be used
        // on the next line.
        close();
        host_.FocusMainWindow();
    });

    resize(220, 177);
    {
        // OnChange is already connected here, so filling the list and setting the first selection
        // are muted.
        TMute mute(*this);
        const QStringList names = host.DocumentNames();
        for (const QString& name : names)
            if (lbxPageNames->IndexOfText(name) < 0) lbxPageNames->AddString(name);
        // This index counts in the host's order, so it is turned into a name before the row is
        // looked up.
        const int current = host.CurrentDocument();
        if (current >= 0 && current < names.size()) selectQuietly(names[current]);
    }
    updateCaption();
}

// Covers destruction without an accepted close, for example by the owner. After an accepted close
// closing_ is set and the host has already been told.
TfrmPageSelector::~TfrmPageSelector() {
    if (!closing_) host_.SelectorClosed();
}

void TfrmPageSelector::SetupForm() {
    FAutoPlacement = true;
    FSysMenuItems = smiSaveWindowState;
    FPlacementParts = ppSize | ppPosition | ppWindowState;
    FScreenCentred = true;
}

void TfrmPageSelector::updateCaption() {
    setWindowTitle(QStringLiteral("Document Selector [%1]").arg(lbxPageNames->Count()));
}

// A null name clears the selection. A name that isn't listed selects nothing either, as the lookup
// then gives a negative index.
void TfrmPageSelector::selectQuietly(const QString& name) {
    TMute mute(*this);
    lbxPageNames->SetItemIndex(name.isNull() ? -1 : lbxPageNames->IndexOfText(name));
}

void TfrmPageSelector::SelectName(const QString& name) {
    selectQuietly(name);
}

// A name already in the list is not added twice, but it is still selected when asked.
void TfrmPageSelector::AddName(const QString& name, bool select) {
    TMute mute(*this);
    if (lbxPageNames->IndexOfText(name) < 0) {
        lbxPageNames->AddString(name);
        updateCaption();
    }
    if (select) selectQuietly(name);
}

// newCurrentIndex counts in the host's document list as it stands during this call, not in the
// rows here. A negative or too large value requests no new selection.
void TfrmPageSelector::RemoveName(const QString& name, int newCurrentIndex) {
    TMute mute(*this);
    const int index = lbxPageNames->IndexOfText(name);
    if (index >= 0) {
        lbxPageNames->DeleteString(index);
        updateCaption();
    }
    if (newCurrentIndex >= 0) {
        const QStringList names = host_.DocumentNames();
        if (newCurrentIndex < names.size()) selectQuietly(names[newCurrentIndex]);
    }
}

void TfrmPageSelector::Rename(const QString& oldName, const QString& newName) {
    TMute mute(*this);
    const int index = lbxPageNames->IndexOfText(oldName);
    if (index >= 0) lbxPageNames->DeleteString(index);
    AddName(newName, true);
    // Needed when newName was already listed: with three entries, the deletion leaves two and
    // AddName adds nothing, so it doesn't refresh the count.
    updateCaption();
}

// Turns a user's choice into an activation. Muted changes and those made while the window is
// hidden never reach the host.
void TfrmPageSelector::selectionChanged() {
    if (Muted() || !isVisible()) return;
    const QString name = lbxPageNames->SelectedText();
    if (name.isEmpty()) return;
    const QStringList names = host_.DocumentNames();
    for (int i = 0; i < names.size(); ++i) {
        if (SameFileName(names[i], name)) {
            // If the host answers the activation by selecting a name here, that change must not
            // start another activation.
            TMute mute(*this);
            host_.ActivateDocument(i);
            break;
        }
    }
    // Browsing keeps the focus here, whatever the activation did with it.
    activateWindow();
    lbxPageNames->setFocus(Qt::OtherFocusReason);
}

void TfrmPageSelector::updateMenu() {
    const bool selected = lbxPageNames->ItemIndex() >= 0;
    CloseDocument1->setEnabled(selected);
    GoToDocument1->setEnabled(selected);
    // The menu's commands act on the host's current document, not on the selected row. PopupAt
    // activates the clicked entry first so that the two agree.
    EraseDocument1->setEnabled(selected && host_.CurrentHasFileName());
}

// listPos is in the list's coordinates, while itemAt expects the viewport's. A click below the
// last entry leaves the selection alone and just opens the menu.
void TfrmPageSelector::PopupAt(const QPoint& listPos) {
    const QPoint viewportPos = lbxPageNames->viewport()->mapFrom(lbxPageNames, listPos);
    if (QListWidgetItem* item = lbxPageNames->itemAt(viewportPos)) {
        // As the user's choice; the button's press may have selected the entry already.
        const int before = host_.CurrentDocument();
        lbxPageNames->SelectIndex(lbxPageNames->row(item));
        // If the row was already selected, selecting it again may signal no change. An unchanged
        // current document shows that nothing was activated, so the handler is called directly.
        if (host_.CurrentDocument() == before) selectionChanged();
    }
    MnuListBox->popup(lbxPageNames->mapToGlobal(listPos));
}

bool TfrmPageSelector::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lbxPageNames && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape && plainModifiers(key) == Qt::NoModifier) {
            close();
            return true;
        }
        if (key->key() == Qt::Key_Menu) {
            const int index = lbxPageNames->ItemIndex();
            // With no selection the null rectangle's center is (0, 0), the viewport's top left
            // corner.
            const QRect row =
                index >= 0 ? lbxPageNames->visualItemRect(lbxPageNames->item(index)) : QRect();
            PopupAt(lbxPageNames->viewport()->mapTo(lbxPageNames, row.center()));
            return true;
        }
    } else if (watched == lbxPageNames && event->type() == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Skipping auto-repeat means that holding Delete down closes one document, not a series of
        // them.
        if (!key->isAutoRepeat() && plainModifiers(key) == Qt::NoModifier) {
            if (key->key() == Qt::Key_Delete && lbxPageNames->ItemIndex() >= 0) {
                host_.CloseCurrentDocument();
                return true;
            }
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                host_.FocusMainWindow();
                return true;
            }
        }
    } else if (watched == lbxPageNames->viewport() &&
               event->type() == QEvent::MouseButtonDblClick) {
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            host_.FocusMainWindow();
            return true;
        }
    } else if (watched == lbxPageNames->viewport() && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton) {
            PopupAt(lbxPageNames->viewport()->mapTo(lbxPageNames, mouse->position().toPoint()));
            return true;
        }
    }
    return TProForm<QWidget>::eventFilter(watched, event);
}

// The base class decides first, since a refused close must not be reported. closing_ is set before
// the host is called, so the destructor doesn't report a second time.
void TfrmPageSelector::closeEvent(QCloseEvent* event) {
    TProForm<QWidget>::closeEvent(event);
    if (event->isAccepted() && !closing_) {
        closing_ = true;
        host_.SelectorClosed();
    }
}
