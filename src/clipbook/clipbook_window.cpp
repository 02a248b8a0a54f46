// The Clipbook window: templates, items, pasting, launching and word expansion.
#include "clipbook/clipbook_window.h"

#include "clipbook/clip_paste.h"
#include "clipbook/clipbook_host.h"
#include "editor/rich_edit.h"
#include "framework/message_boxes.h"
#include "framework/shell_calls.h"
#include "platform/clock.h"
#include "platform/file_paths.h"
#include "platform/shell_command.h"
#include "platform/system_paths.h"
#include "text/case_change.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QDrag>
#include <QDropEvent>
#include <QFile>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <QValidator>

namespace {

// One text serves every failed launch: launch() shows it whether the browser, the shell or a
// started program reported the failure.
const QString kLaunchFailed = QStringLiteral(
    "Error: could not launch application!\r\nApplication not found or incorrect command.");

// Drops the characters a predicate refuses from what is typed.
class TNameValidator : public QValidator {
public:
    TNameValidator(bool (*allowed)(QChar), QObject* parent)
        : QValidator(parent), allowed_(allowed) {}
    // Invalid makes the line edit refuse the edit and keep its former text, so a pasted text with
    // a single refused character is refused as a whole. Empty input is Acceptable, which lets the
    // user clear the box.
    State validate(QString& input, int&) const override {
        for (QChar c : input)
            if (!allowed_(c)) return Invalid;
        return Acceptable;
    }

private:
    bool (*allowed_)(QChar);
};

// Turns a predicate into a character set by asking it about codes 0 to 255 and excluding those it
// refuses. Characters from 256 up are not put to the predicate, so its verdict on them does not
// reach the set.
TCharSet charSetOf(bool (*allowed)(QChar)) {
    QString refused;
    for (int code = 0; code < 256; ++code)
        if (!allowed(QChar(code))) refused += QChar(code);
    return TCharSet::AllExcept(refused);
}

// The status tip of the paste entry also serves as state: MnuListBoxPopup() reads its first letter
// to tell which caption the entry now carries.
void setHint(QAction* action, const QString& hint) {
    action->setStatusTip(hint);
    action->setToolTip(hint);
}

// The part before the first bar becomes the tool tip, the rest the status tip and the accessible
// description. "|List of items" thus gives no tool tip; a hint without a bar gives nothing but a
// tool tip.
void setHint(QWidget* widget, const QString& hint) {
    widget->setToolTip(hint.section(u'|', 0, 0));
    widget->setStatusTip(hint.section(u'|', 1));
    widget->setAccessibleDescription(hint.section(u'|', 1));
}

// A prompt's initial text without a leading "^!".
QString withoutCommandMark(const QString& text) {
    // One mark at most is removed: "^!notepad" gives "notepad", and "^!^!a" gives "^!a".
    return text.startsWith(QLatin1String("^!")) ? text.mid(2) : text;
}

// The drag data of an item: this process and the item's index, so the list takes only its own.
QByteArray ownDragData(int index) {
    // Process 4711 dragging item 3 writes "4711:3". The receiving side tests the process part
    // alone; dropItem() takes the source row from the list's current item, not from these bytes.
    return QByteArray::number(QCoreApplication::applicationPid()) + ':' + QByteArray::number(index);
}

// The colon belongs to the compared prefix: without it process 47 would take "4711:3" for its own
// drag. A null pointer or a foreign format counts as not ours.
bool isOwnDrag(const QMimeData* data) {
    if (!data || !data->hasFormat(QLatin1String(kClipItemMimeType))) return false;
    const QByteArray bytes = data->data(QLatin1String(kClipItemMimeType));
    return bytes.startsWith(QByteArray::number(QCoreApplication::applicationPid()) + ':');
}

// The document takes the focus, its window becoming the active one.
void focusEditor(TPliRichEdit* editor) {
    // The Clipbook is a window of its own and may be the active one; setFocus() alone would take
    // effect only once the editor's window became active.
    editor->window()->activateWindow();
    editor->setFocus(Qt::OtherFocusReason);
}

} // namespace

// The host is kept as a reference and is still called from closeEvent(), so it must outlive this
// window.
TfrmClipBook::TfrmClipBook(TClipbookHost& host, QWidget* parent)
    : TProForm<QWidget>(parent, Qt::Tool | Qt::WindowStaysOnTopHint), host_(host) {
    setObjectName(QStringLiteral("frmClipBook"));
    setWindowTitle(QStringLiteral("Clipbook"));
    // Closing destroys the object, so it must be created with new, and no plain pointer to it may
    // be used after the close. What the host needs to know is passed on in closeEvent().
    setAttribute(Qt::WA_DeleteOnClose);
    resize(134, 222);
    buildControls();
    buildMenus();
}

TfrmClipBook::~TfrmClipBook() = default;

TPliRichEdit* TfrmClipBook::TargetEditor() const {
    return target_;
}

// Null is allowed and means there is no document to work on; the methods that use the target test
// it first. The window does not take ownership here.
void TfrmClipBook::SetTargetEditor(TPliRichEdit* editor) {
    target_ = editor;
}

void TfrmClipBook::SetupForm() {
    FAutoPlacement = true;
    FScreenCentred = true;
    FSysMenuItems = smiSaveWindowState | smiHideWindow;
    FPlacementParts = ppAll;
}

// Builds the template combo above the item list and wires both. The handlers hold little logic of
// their own: picks go to pickTemplate(), double-clicks to the paste entry, and the list's keys,
// right clicks and drops to eventFilter().
void TfrmClipBook::buildControls() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    pnlTop = new QFrame(this);
    pnlTop->setObjectName(QStringLiteral("pnlTop"));
    auto* top = new QVBoxLayout(pnlTop);
    top->setContentsMargins(0, 0, 0, 0);
    cbxTemplate = new TPliComboBox(pnlTop);
    cbxTemplate->setObjectName(QStringLiteral("cbxTemplate"));
    cbxTemplate->setAccessibleName(QStringLiteral("Clipbook template"));
    cbxTemplate->SetStyle(csDropDown);
    cbxTemplate->SetSorted(true);
    cbxTemplate->SetLimitToList(true);
    cbxTemplate->SetCaseSensitive(false);
    // lineEdit() is null for a combo that cannot be edited. The validator is a child of the combo
    // and goes with it.
    if (QLineEdit* edit = cbxTemplate->lineEdit())
        edit->setValidator(new TNameValidator(&IsTemplateNameChar, cbxTemplate));
    // With this policy Qt emits customContextMenuRequested, which is answered below, instead of
    // showing a menu by itself.
    cbxTemplate->setContextMenuPolicy(Qt::CustomContextMenu);
    setHint(cbxTemplate,
            QStringLiteral("|List of available clipbook templates (click right button for "
                           "shortcut menu)"));
    top->addWidget(cbxTemplate);
    layout->addWidget(pnlTop);

    lbxClipList = new TPliListbox(this);
    lbxClipList->setObjectName(QStringLiteral("lbxClipList"));
    lbxClipList->setAccessibleName(QStringLiteral("Clipbook items"));
    lbxClipList->setProperty("Tag", kClipListTag);
    lbxClipList->SetCaseSensitive(true);
    // This colour marks the commands: the OnAskItemAttr handler below sets iaCustomColor for them.
    lbxClipList->SetCustomColor(Qt::red);
    lbxClipList->SetDestroyObjects(true);
    lbxClipList->SetAllowNull(true);
    // The list's menu is opened from eventFilter(), for the right button and for the menu key.
    lbxClipList->setContextMenuPolicy(Qt::NoContextMenu);
    // Items are dragged by hand (OnMouseDrag); the list takes drops of its own items only.
    lbxClipList->setAcceptDrops(true);
    // In a scrolling view, drag and mouse events arrive at the viewport, so it has to accept drops
    // as well as the list itself.
    lbxClipList->viewport()->setAcceptDrops(true);
    setHint(lbxClipList,
            QStringLiteral("|List of clipbook items (double-click to paste or launch)"));
    // Large fonts: every item the same height, the font's character height plus 2.
    if (lbxClipList->fontMetrics().averageCharWidth() >= 9) lbxClipList->setUniformItemSizes(true);
    layout->addWidget(lbxClipList, 1);

    // Both filters are needed: eventFilter() expects keys and the menu key from the list, but
    // mouse releases and drags from its viewport.
    lbxClipList->installEventFilter(this);
    lbxClipList->viewport()->installEventFilter(this);

    connect(cbxTemplate, &TPliComboBox::OnListPick, this, [this](TPliComboBox*) {
        // Typing a text no entry starts with picks nothing.
        const int index = cbxTemplate->ItemIndex();
        // While listFilling_ is set the code itself is changing the combo, and a pick raised by
        // that must not start a save or a load.
        if (!listFilling_ && index >= 0) pickTemplate(cbxTemplate->ItemText(index));
    });
    connect(cbxTemplate, &TPliComboBox::OnNotInList, this,
            [](TPliComboBox*, QString& text, QObject*&, bool& accept) {
                // An empty text is refused without asking, since the && stops there; any other
                // unknown name becomes an entry only if the user says yes.
                accept =
                    !text.isEmpty() && AskYesNo(QStringLiteral("Create new Clipbook template \"") +
                                                    text + QStringLiteral("\"?"),
                                                true);
            });
    // The entries are enabled or disabled just before the menu appears. The menu is created later,
    // in buildMenus(), which works because the handler looks it up only when it runs.
    connect(cbxTemplate, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        MnuComboBoxPopup();
        MnuComboBox->popup(cbxTemplate->mapToGlobal(at));
    });
    // The index is checked against the template because rows and items can differ for a while:
    // LoadTemplate() changes the items first and refills the list afterwards.
    connect(lbxClipList, &TPliListbox::OnAskItemAttr, this,
            [this](TPliListbox*, int index, TItemAttr& attr) {
                if (index >= 0 && index < template_.Count() &&
                    template_.Item(index).block.IsCommand())
                    attr |= iaCustomColor;
            });
    connect(lbxClipList, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem*) { PastetoDocument1Click(); });
    connect(lbxClipList, &TPliListbox::OnMouseDrag, this,
            [this](TPliListbox*, int, int) { startDrag(); });
}

void TfrmClipBook::buildMenus() {
    MnuListBox = new QMenu(this);
    MnuListBox->setObjectName(QStringLiteral("MnuListBox"));
    // The action parameter is a reference to a pointer, so each call also fills the matching
    // member, which the popup methods use later to enable or rename the entry.
    auto add = [this](QMenu* menu, QAction*& action, const char* name, const char* caption,
                      const char* hint, void (TfrmClipBook::*handler)()) {
        action = menu->addAction(QString::fromUtf8(caption));
        action->setObjectName(QString::fromLatin1(name));
        setHint(action, QString::fromUtf8(hint));
        connect(action, &QAction::triggered, this, handler);
    };
    add(MnuListBox, PastetoDocument1, "PastetoDocument1", "&Paste to Document",
        "Paste selected item to document", &TfrmClipBook::PastetoDocument1Click);
    add(MnuListBox, AddfromDocument1, "AddfromDocument1", "&Add from Document",
        "Add text selected in document to Clipbook", &TfrmClipBook::AddfromDocument1Click);
    MnuListBox->addSeparator();
    add(MnuListBox, CopytoClipboard1, "CopytoClipboard1", "&Copy to Clipboard",
        "Copy selected item to Window's clipboard", &TfrmClipBook::CopytoClipboard1Click);
    add(MnuListBox, AddfromClipboard1, "AddfromClipboard1", "A&dd from Clipboard",
        "Add a new item from Window's clipboard", &TfrmClipBook::AddfromClipboard1Click);
    MnuListBox->addSeparator();
    add(MnuListBox, EditHeader1, "EditHeader1", "&Edit Title...", "Edit item's title (or header)",
        &TfrmClipBook::EditHeader1Click);
    add(MnuListBox, Delete1, "Delete1", "&Remove Item", "Remove current item from the template",
        &TfrmClipBook::Delete1Click);
    MnuListBox->addSeparator();
    add(MnuListBox, Sorted1, "Sorted1", "&Sorted", "When checked, items in list are always sorted",
        &TfrmClipBook::Sorted1Click);
    // Qt flips the check mark by itself on a click. MnuListBoxPopup() sets it anew from
    // template_.Sorted(), which is what counts.
    Sorted1->setCheckable(true);
    add(MnuListBox, SaveNow1, "SaveNow1", "Save &Now",
        "Save changes made to the template (optional)", &TfrmClipBook::SaveNow1Click);
    MnuListBox->addSeparator();
    add(MnuListBox, UndoAllChanges1, "UndoAllChanges1", "&Undo All Changes",
        "Undo all changes made to the template since last save",
        &TfrmClipBook::UndoAllChanges1Click);

    MnuComboBox = new QMenu(this);
    MnuComboBox->setObjectName(QStringLiteral("MnuComboBox"));
    add(MnuComboBox, New1, "New1", "&New...", "Create a new template", &TfrmClipBook::New1Click);
    add(MnuComboBox, Rename1, "Rename1", "&Rename...", "Rename current template",
        &TfrmClipBook::Rename1Click);
    add(MnuComboBox, Delete2, "Delete2", "&Delete", "Delete current template",
        &TfrmClipBook::Delete2Click);
}

// Uses the same predicate as the validator of the combo, so that the prompts for new names and
// renaming follow the rule for typed names.
TCharSet TfrmClipBook::TemplateNameChars() {
    return charSetOf(&IsTemplateNameChar);
}

TCharSet TfrmClipBook::SaveNameChars() {
    return charSetOf(&IsSaveNameChar);
}

// ---------------------------------------------------------------------------------------------
// Templates

void TfrmClipBook::OpenTemplate(const QString& templateReference) {
    // The directory comes first because FillTemplateList() reads it. With an empty reference the
    // method ends after the fill, leaving whatever template that settled on.
    template_.Directory = ClipbookDirectory(templateReference, SettingsDir(), QDir::currentPath());
    FillTemplateList();
    if (templateReference.isEmpty()) return;
    const int index = cbxTemplate->IndexOfText(NameNoExt(templateReference));
    // No load is called here: loading is the work of pickTemplate(), which the OnListPick handler
    // calls. A name not in the list changes nothing.
    if (index >= 0) cbxTemplate->SelectIndex(index, true);
}

// Rebuilds the combo from the template directory and keeps the open template if its name is still
// listed. Otherwise the window falls back to having no template, and then opens the entry the
// combo shows, if there is one.
void TfrmClipBook::FillTemplateList() {
    listFilling_ = true;
    QStringList names;
    ListTemplates(template_.Directory, names);
    cbxTemplate->ClearItems();
    for (const QString& name : names)
        cbxTemplate->AddString(name);
    if (!template_.Name.isEmpty()) {
        const int index = names.indexOf(template_.Name);
        // The index in names only proves that the name is there. The combo sorts its entries, so
        // its own index must be asked for separately.
        if (index >= 0) {
            cbxTemplate->SelectIndexLoading(cbxTemplate->IndexOfText(template_.Name));
        } else {
            // The open template has vanished from the directory listing. Its items, its name and
            // the modified flag are all reset, so that a later close does not save under the
            // vanished name.
            template_.Clear();
            template_.Name.clear();
            template_.SetModified(false);
            refillItems();
        }
    }
    // The guard must be lifted before the end, but picks raised during the fill were ignored. If
    // no template is open while the combo shows an entry, that entry is opened now so that both
    // agree.
    listFilling_ = false;
    if (template_.Name.isEmpty() && cbxTemplate->ItemIndex() >= 0)
        pickTemplate(cbxTemplate->Text());
}

// The one way from one template to another: save the old one if it changed, then set the name and
// load. Picking the open template again returns at once, so its unsaved changes are not
// overwritten by a reload.
void TfrmClipBook::pickTemplate(const QString& name) {
    if (name == template_.Name) return;
    if (template_.Modified() && !SaveTemplate()) {
        // The changes could not be written: the template stays, so nothing is lost.
        listFilling_ = true;
        // The combo already shows the new choice, so it is set back to the template still open,
        // under the guard so that this does not count as another pick.
        cbxTemplate->SelectIndexLoading(cbxTemplate->IndexOfText(template_.Name));
        listFilling_ = false;
        return;
    }
    // The name has to be set first, since LoadTemplate() takes no argument and works on the
    // template named in template_.
    template_.Name = name;
    LoadTemplate();
}

// After a failed load the name stays but the items are emptied and marked unmodified, so that
// switching or closing does not write an empty template over the unreadable file.
void TfrmClipBook::LoadTemplate() {
    try {
        template_.Load();
    } catch (const EClipFile& error) {
        template_.Clear();
        template_.SetModified(false);
        ShowError(QStringLiteral("Error: ") + error.Message());
    }
    refillItems();
}

// False means that writing failed and the user was told. True means the caller may go on, which
// includes the case where there was no name and nothing was written.
bool TfrmClipBook::SaveTemplate() {
    if (cbxTemplate->Text() != template_.Name && cbxTemplate->TextModified()) {
        // Text typed into the combo but not yet accepted is settled first. This can change
        // template_.Name through the pick handler, so the name is tested again before saving.
        cbxTemplate->Validate(false);
    } else if (template_.Name.isEmpty()) {
        const QString name =
            askTitle(QStringLiteral("Save Clipbook Template"),
                     QStringLiteral("Enter a name for the Clipbook template:"), QString());
        if (name.isEmpty()) return true; // nothing to write without a name
        template_.Name = name;
        // The new name is shown in the combo under the guard; a pick here would load the template
        // in place of the items about to be saved.
        listFilling_ = true;
        if (cbxTemplate->IndexOfText(name) < 0) cbxTemplate->AddString(name);
        cbxTemplate->SelectIndexLoading(cbxTemplate->IndexOfText(name));
        listFilling_ = false;
    }
    if (template_.Name.isEmpty()) return true;
    try {
        template_.Save();
    } catch (const EClipFile& error) {
        ShowError(QStringLiteral("Error: ") + error.Message());
        return false;
    }
    return true;
}

// Changes the name and the list, not the file. The new name must already be among those
// ListTemplates() returns, or FillTemplateList() will treat the template as vanished and empty it.
void TfrmClipBook::RenameCurrentEntry(const QString& newName) {
    template_.Name = newName;
    FillTemplateList();
}

// Directories are compared as text without regard to case, so a relative path does not match an
// absolute one. The name must match exactly. Gives -1 for another directory or an unlisted name.
int TfrmClipBook::IndexOfTemplateFile(const QString& path) const {
    if (QString::compare(ExtractDir(path), template_.Directory, Qt::CaseInsensitive) != 0)
        return -1;
    const QString name = NameNoExt(path);
    for (int i = 0; i < cbxTemplate->Count(); ++i)
        if (cbxTemplate->ItemText(i) == name) return i;
    return -1;
}

// Looks the entry up by template_.Name, so it must be called before the name is changed or
// cleared; Rename1Click() and Delete2Click() depend on that order.
int TfrmClipBook::CurrentTemplateIndex() const {
    if (template_.Name.isEmpty()) return -1;
    for (int i = 0; i < cbxTemplate->Count(); ++i)
        if (cbxTemplate->ItemText(i) == template_.Name) return i;
    return -1;
}

// ---------------------------------------------------------------------------------------------
// Items

void TfrmClipBook::refillItems(int select) {
    // Keeps the rule the other methods build on: row i of the list is item i of template_. The
    // list must therefore not be sorted on its own, and each change to the items needs a refill.
    lbxClipList->BeginUpdate();
    lbxClipList->Clear();
    for (const TClipItem& item : template_.Items())
        lbxClipList->AddString(item.title);
    lbxClipList->EndUpdate();
    // The selection waits until the rows exist. An index out of range, such as -1, selects
    // nothing.
    if (select >= 0 && select < lbxClipList->Count()) {
        lbxClipList->SetItemIndex(select);
        lbxClipList->scrollToItem(lbxClipList->item(select));
    }
}

// Sets no modified flag; it only brings the list back in step with template_ and selects a row.
void TfrmClipBook::markChanged(int select) {
    refillItems(select);
}

// The caption doubles as a key: it decides the width and which characters are allowed, so
// rewording it at a call changes the rules of that prompt. Cancelling and confirming an empty text
// both return an empty string, which the callers treat as a cancel.
QString TfrmClipBook::askTitle(const QString& caption, const QString& prompt,
                               const QString& initial) {
    TQueryRequest request;
    request.caption = caption;
    request.prompt = prompt;
    request.maxLength = 255;
    request.text = withoutCommandMark(initial);
    if (caption == QLatin1String("Clipbook Item Title")) {
        request.clientWidth = 400;
    } else if (caption == QLatin1String("Save Clipbook Template")) {
        request.clientWidth = 400;
        request.allowed = SaveNameChars();
    } else {
        request.clientWidth = 300;
        request.allowed = TemplateNameChars();
    }
    if (!ExecQuery(this, request)) return QString();
    return request.text;
}

// The template proposes a title and gets the user's answer through the callback. The result is the
// new item's index, negative when nothing was added. The refill selects no row; the callers do
// that with the index.
int TfrmClipBook::AddText(const QString& text) {
    const int index = template_.AddText(text, [this](const QString& proposed) {
        return askTitle(QStringLiteral("Clipbook Item Title"),
                        QStringLiteral("Enter a descriptive title for new Clipbook item:"),
                        proposed);
    });
    refillItems();
    return index;
}

// With commandSwitch false even a command is pasted as text; with true a command is launched and
// other items are pasted.
void TfrmClipBook::PasteOrLaunch(bool commandSwitch) {
    const int index = lbxClipList->ItemIndex();
    if (index < 0 || index >= template_.Count()) return;
    // A copy, so the text stays valid even if the template changes while a dialog or a launch is
    // under way.
    const TClipBlock block = template_.Item(index).block;
    const bool launching = commandSwitch && block.IsCommand();
    TPliRichEdit* editor = target_;
    if (!editor) return;
    // A read-only document stops pasting but not launching, which leaves its text alone.
    if (!launching && editor->ReadOnly()) return;
    if (launching) {
        lbxClipList->releaseMouse();
        launch(block.Text());
        return;
    }
    focusEditor(editor);
    // The selected text is read for the expansion before SetSelText() replaces it, because
    // arguments are evaluated before the call.
    editor->SetSelText(ExpandClipText(block.Text(), editor->SelText(), CurrentDateTime()));
}

void TfrmClipBook::launch(const QString& text) {
    QString file;
    // The document is written to a file only for a command that refers to it. An empty name ends
    // the launch without a message, as the host has already given one.
    if (LaunchNeedsDocument(text)) {
        file = host_.DocumentFileName(target_);
        if (file.isEmpty()) return;
    }
    const TClipLaunch what = ParseClipLaunch(text, file);
    bool ok = true;
    switch (what.kind) {
    case TClipLaunch::None:
        return;
    case TClipLaunch::Url:
        ok = host_.OpenAddress(what.target);
        break;
    case TClipLaunch::ShellOpen:
        ok = OpenWithShell(what.target, ExtractDir(what.target)) >= 32;
        break;
    case TClipLaunch::Program:
        ok = StartCommand(what.words);
        break;
    }
    if (!ok) ShowError(kLaunchFailed);
}

// Replaces the word at the caret, or the selected words, by the item whose title equals them. True
// only when text was replaced; the case between separators fails silently, the others with a beep.
bool TfrmClipBook::ExpandWord() {
    TPliRichEdit* editor = target_;
    if (!editor) {
        WarningBeep();
        return false;
    }
    int start = 0, length = 0;
    editor->GetSel(start, length);
    // Only the lines the selection touches matter: both ends stay within their line.
    const int firstLine = editor->LineFromChar(start);
    const int lastLine = editor->LineFromChar(start + length);
    // Only these lines are fetched, so positions within text are relative to base. The last line
    // has no following line to give its end, hence the text length.
    const int base = editor->LineIndex(firstLine);
    const int end =
        lastLine + 1 < editor->LineCount() ? editor->LineIndex(lastLine + 1) : editor->TextLength();
    const QString text = editor->TextRange(base, end - base);
    // Say the line "see sig now" starts at 100 and the caret is at 107, just after "sig". The
    // range is then {7, 0}.
    TTextRange range{start - base, length};
    if (range.length == 0) {
        // A bare caret takes the character after it, else the one before it, as a start for the
        // word. In the example position 7 is a space, a separator, so the "g" before it gives {6,
        // 1}.
        const qsizetype at = range.start;
        if (at < text.size() && !IsWordSeparator(text[at].unicode()))
            range = {at, 1};
        else if (at > 0 && at - 1 < text.size() && !IsWordSeparator(text[at - 1].unicode()))
            range = {at - 1, 1};
        else
            return false; // between separators: nothing to expand, no beep
    }
    // The example grows from {6, 1} to the whole word, {4, 3}. Adding base again selects 104 to
    // 107 in the document, and "sig" is the title looked up.
    range = ExtendSelectionToWords(text, range, true);
    editor->SetSel(int(base + range.start), int(range.length));
    const int index = template_.IndexOfTitle(text.mid(range.start, range.length));
    // The test follows the selection, so the word stays selected when no item matches or the
    // document is read-only.
    if (editor->ReadOnly() || index < 0) {
        WarningBeep();
        return false;
    }
    if (!editor->hasFocus()) focusEditor(editor);
    // The stored text goes in as it is: unlike PasteOrLaunch(), this neither calls
    // ExpandClipText() nor launches commands.
    editor->SetSelText(template_.Item(index).block.Text());
    return true;
}

// ---------------------------------------------------------------------------------------------
// Menu entries

void TfrmClipBook::MnuListBoxPopup() {
    // Must run before each popup, as it derives the captions and states from the current item,
    // document, clipboard and template.
    const int index = lbxClipList->ItemIndex();
    const bool selected = index >= 0 && index < template_.Count();
    const bool command = selected && template_.Item(index).block.IsCommand();
    // The first letter tells the present wording, E for Execute and P for Paste, so the entry is
    // rewritten only on a change. New wordings of these hints must keep their initials.
    const QString hint = PastetoDocument1->statusTip();
    if (command && !hint.startsWith(u'E')) {
        PastetoDocument1->setText(QStringLiteral("E&xecute Command"));
        setHint(PastetoDocument1, QStringLiteral("Execute selected item command"));
    } else if (!command && !hint.startsWith(u'P')) {
        PastetoDocument1->setText(QStringLiteral("&Paste to Document"));
        setHint(PastetoDocument1, QStringLiteral("Paste selected item to document"));
    }
    PastetoDocument1->setEnabled(command || (selected && target_ && !target_->ReadOnly()));
    AddfromDocument1->setEnabled(target_ && target_->HasSelection());
    CopytoClipboard1->setEnabled(selected);
    const QClipboard* clipboard = QApplication::clipboard();
    AddfromClipboard1->setEnabled(clipboard && !clipboard->text().isEmpty());
    EditHeader1->setEnabled(selected);
    Delete1->setEnabled(selected);
    Sorted1->setChecked(template_.Sorted());
    SaveNow1->setEnabled(template_.Modified());
    UndoAllChanges1->setEnabled(template_.Modified());
}

void TfrmClipBook::MnuComboBoxPopup() {
    const bool current = !template_.Name.isEmpty();
    Rename1->setEnabled(current);
    Delete2->setEnabled(current);
}

// Shared by the menu entry, a double-click and the Enter keys, so all of them launch a command and
// paste anything else.
void TfrmClipBook::PastetoDocument1Click() {
    commandSwitch_ = true;
    PasteOrLaunch(true);
    commandSwitch_ = false;
}

void TfrmClipBook::AddfromDocument1Click() {
    if (!target_) return;
    const int index = AddText(target_->SelText());
    if (index >= 0) lbxClipList->SetItemIndex(index);
}

void TfrmClipBook::CopytoClipboard1Click() {
    const int index = lbxClipList->ItemIndex();
    if (index < 0 || index >= template_.Count()) return;
    // Copies the stored text unexpanded; for a command this is its text, and nothing is launched.
    QApplication::clipboard()->setText(template_.Item(index).block.Text());
}

void TfrmClipBook::AddfromClipboard1Click() {
    const int index = AddText(QApplication::clipboard()->text());
    if (index >= 0) lbxClipList->SetItemIndex(index);
}

void TfrmClipBook::EditHeader1Click() {
    const int index = lbxClipList->ItemIndex();
    if (index < 0 || index >= template_.Count()) return;
    const QString title =
        askTitle(QStringLiteral("Clipbook Item Title"),
                 QStringLiteral("Edit Clipbook item's title:"), template_.Item(index).title);
    if (title.isEmpty()) return;
    // SetTitle() returns the index to select, since a new title may give the item another place.
    markChanged(template_.SetTitle(index, title));
}

void TfrmClipBook::Delete1Click() {
    const int index = lbxClipList->ItemIndex();
    if (index < 0 || index >= template_.Count()) return;
    template_.Remove(index);
    // The count is taken after the removal. Deleting item 2 selects 1; deleting item 0 selects the
    // new item 0, or nothing if the list is now empty.
    markChanged(index > 0 ? index - 1 : (template_.Count() > 0 ? 0 : -1));
}

void TfrmClipBook::Sorted1Click() {
    const int index = lbxClipList->ItemIndex();
    const bool selected = index >= 0 && index < template_.Count();
    // The item is copied before the order changes, because its index may mean another item
    // afterwards. It is found again by title and text; of identical items the first is selected.
    const TClipItem item = selected ? template_.Item(index) : TClipItem{QString(), TClipBlock()};
    template_.SetSorted(!template_.Sorted());
    int select = -1;
    if (selected)
        for (int i = 0; i < template_.Count() && select < 0; ++i)
            if (template_.Item(i).title == item.title &&
                template_.Item(i).block.Text() == item.block.Text())
                select = i;
    markChanged(select);
}

void TfrmClipBook::SaveNow1Click() {
    // The result can be ignored: SaveTemplate() reports a failed write itself.
    SaveTemplate();
}

void TfrmClipBook::UndoAllChanges1Click() {
    // Undoing is a fresh load of the template, not a step back through edits; the flag is dropped
    // because the changes are being given up.
    template_.SetModified(false);
    LoadTemplate();
}

void TfrmClipBook::New1Click() {
    const QString name = askTitle(QStringLiteral("Clipbook Template"),
                                  QStringLiteral("Enter a name for new template:"), QString());
    if (name.isEmpty()) return;
    // A listed name is chosen rather than listed twice.
    int index = -1;
    for (int i = 0; i < cbxTemplate->Count() && index < 0; ++i)
        if (cbxTemplate->ItemText(i) == name) index = i;
    if (index < 0) {
        listFilling_ = true;
        index = cbxTemplate->AddString(name);
        listFilling_ = false;
    }
    // No file is created here; the new name is so far just an entry in the combo.
    cbxTemplate->SelectIndex(index, true);
}

void TfrmClipBook::Rename1Click() {
    if (template_.Name.isEmpty()) return;
    const QString name = askTitle(QStringLiteral("Clipbook Template"),
                                  QStringLiteral("Rename template to:"), template_.Name);
    // A name differing only in case counts as unchanged. The clash test below ignores case too, as
    // two such names would mean one file where the file system ignores case.
    if (name.isEmpty() || QString::compare(name, template_.Name, Qt::CaseInsensitive) == 0) return;
    for (int i = 0; i < cbxTemplate->Count(); ++i)
        if (QString::compare(cbxTemplate->ItemText(i), name, Qt::CaseInsensitive) == 0) {
            ShowError(QStringLiteral("Name is already used!"));
            return;
        }
    // Path() depends on the name, so the old path is taken before the name changes.
    const QString oldPath = template_.Path();
    const QString newPath = TemplatePath(template_.Directory, name);
    // A template never saved has no file, and then only the name changes. QFile::rename() does not
    // overwrite an existing file. On failure the method ends with the list and the name untouched.
    if (QFile::exists(oldPath) && !QFile::rename(oldPath, newPath)) {
        ShowError(QStringLiteral("Error: Cannot rename \"") + oldPath + QStringLiteral("\"!"));
        return;
    }
    listFilling_ = true;
    const int index = CurrentTemplateIndex();
    // The entry is removed and added again so that the sorted combo puts it in its new place;
    // AddString() gives that index.
    if (index >= 0) cbxTemplate->DeleteString(index);
    template_.Name = name;
    cbxTemplate->SelectIndexLoading(cbxTemplate->AddString(name));
    listFilling_ = false;
}

void TfrmClipBook::Delete2Click() {
    if (template_.Name.isEmpty()) return;
    const QString path = template_.Path();
    // A template without a file can be deleted too; it merely leaves the list. If the file cannot
    // be removed, template and entry both stay.
    if (QFile::exists(path) && !QFile::remove(path)) {
        ShowError(QStringLiteral("Error: Cannot delete \"") + path + QStringLiteral("\"!"));
        return;
    }
    // The deleted template's items go with it: a later save must not write them back.
    listFilling_ = true;
    const int index = CurrentTemplateIndex();
    if (index >= 0) cbxTemplate->DeleteString(index);
    cbxTemplate->SelectIndexLoading(-1);
    cbxTemplate->SetText(QString());
    listFilling_ = false;
    template_.Clear();
    template_.Name.clear();
    // With the flag left set and no name, the next pick or close would ask for a name to save the
    // emptied template.
    template_.SetModified(false);
    refillItems();
    if (cbxTemplate->Count() > 0) cbxTemplate->SelectIndex(0, true);
}

// ---------------------------------------------------------------------------------------------
// Keys, mouse, dragging, closing

void TfrmClipBook::startDrag() {
    const int index = lbxClipList->ItemIndex();
    if (index < 0) return;
    auto* data = new QMimeData; // owned by the drag
    data->setData(QLatin1String(kClipItemMimeType), ownDragData(index));
    auto* drag = new QDrag(lbxClipList); // deletes itself after exec
    drag->setMimeData(data);
    // exec() returns only when the drag is over. A drop on this list is therefore handled by
    // eventFilter() and dropItem() while this call is still running.
    drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
    lbxClipList->releaseMouse();
}

// Moves the current item to the row under the pointer; below the last row it goes to the end, so
// with five items to becomes 4. A drop on itself succeeds without marking a change.
bool TfrmClipBook::dropItem(const QPoint& point) {
    const int from = lbxClipList->ItemIndex();
    if (from < 0 || template_.Count() == 0) return false;
    const QModelIndex under = lbxClipList->indexAt(point);
    const int to = under.isValid() ? under.row() : template_.Count() - 1;
    if (to == from) return true;
    template_.Move(from, to);
    markChanged(to);
    return true;
}

bool TfrmClipBook::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lbxClipList->viewport()) {
        switch (event->type()) {
        case QEvent::MouseButtonRelease: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // Other buttons go on to the list as usual. The row under the pointer is selected
            // before the menu opens, since its entries act on the current item; a click on empty
            // space leaves the selection alone.
            if (mouse->button() != Qt::RightButton) break;
            const QModelIndex under = lbxClipList->indexAt(mouse->position().toPoint());
            if (under.isValid()) lbxClipList->SetItemIndex(under.row());
            MnuListBoxPopup();
            MnuListBox->popup(mouse->globalPosition().toPoint());
            return true;
        }
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both cases.
            // Returning true keeps the list's own drop handling out of it.
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (isOwnDrag(drag->mimeData()))
                drag->acceptProposedAction();
            else
                drag->ignore();
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            if (isOwnDrag(drop->mimeData()) && dropItem(drop->position().toPoint()))
                drop->acceptProposedAction();
            else
                drop->ignore();
            return true;
        }
        default:
            break;
        }
    } else if (watched == lbxClipList && event->type() == QEvent::ContextMenu) {
        // The menu key: the menu at the selected item.
        const QRect at = lbxClipList->visualItemRect(lbxClipList->currentItem());
        MnuListBoxPopup();
        // visualItemRect() gives viewport coordinates, so the viewport, not the list, must map
        // them to the screen.
        MnuListBox->popup(lbxClipList->viewport()->mapToGlobal(at.bottomLeft()));
        return true;
    } else if (watched == lbxClipList && event->type() == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        // With Shift, Ctrl or Alt held the key is left to the list, so Ctrl+Insert, for one, does
        // not act as plain Insert.
        if (key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))
            return false;
        const bool selected = lbxClipList->ItemIndex() >= 0;
        switch (key->key()) {
        case Qt::Key_Escape:
            // Returning after close() works despite WA_DeleteOnClose, because Qt defers that
            // deletion to the event loop.
            close();
            return true;
        case Qt::Key_Insert:
            if (selected) CopytoClipboard1Click();
            return selected;
        case Qt::Key_Delete:
            if (selected) Delete1Click();
            return selected;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (selected) PastetoDocument1Click();
            return selected;
        default:
            break;
        }
    }
    return TProForm<QWidget>::eventFilter(watched, event);
}

void TfrmClipBook::closeEvent(QCloseEvent* event) {
    lbxClipList->releaseMouse();
    if (template_.Modified()) SaveTemplate();
    // Comes after the save, which may have given a nameless template its name.
    host_.ClipbookClosed(template_.Name);
    TProForm<QWidget>::closeEvent(event);
}
