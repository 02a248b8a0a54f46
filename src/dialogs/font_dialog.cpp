// The font dialog: the two input lists, the standard sizes, the preview and the OK rule.
#include "dialogs/font_dialog.h"

#include "controls/input_box.h"
#include "controls/input_list_box.h"
#include "controls/labelled_controls.h"
#include "controls/pli_memo.h"
#include "dialogs/font_list.h"
#include "framework/modal.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFontInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QStyle>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {

// The same cut that TFontObj makes on its names, so that a long name shortened here can still
// match its entry in the list.
constexpr int kNameLength = 31;
constexpr int kMaxSize = 255; // the settings keep a font size in one byte

// A hint "short|long": the long part is shown as the tool tip and in a status line.
void setHint(QWidget* w, const QString& hint) {
    // Takes everything after the first bar. A hint without a bar gives an empty text, and a short
    // part in front of the bar is not used in this dialog.
    const QString longHint = hint.section(QLatin1Char('|'), 1);
    w->setToolTip(longHint);
    w->setStatusTip(longHint);
}

TLblEdit* inputEdit(QWidget* parent, const char* name, const QString& caption) {
    auto* e = new TLblEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->SetLabelPos(lpTop);
    e->SetLabelMargin(2);
    e->SetLabelText(caption);
    if (QLabel* label = e->LabelComponent())
        label->setObjectName(QStringLiteral("lbl") + QLatin1String(name)); // lbledt_lbx...
    // The editor is in no layout, since its list moves it into place, so it needs a size of its
    // own here.
    e->resize(e->sizeHint());
    return e;
}

// The room above a list for its editor and the editor's label.
int roomAbove(TLblEdit* editor, int editorMargin) {
    // Adds up, from top to bottom, the label, the gap below it, the editor and the gap above the
    // list. Size hints are used because nothing has been laid out yet when the constructor asks.
    QLabel* label = editor->LabelComponent();
    return (label ? label->sizeHint().height() : 0) + editor->LabelMargin() +
           editor->sizeHint().height() + editorMargin;
}

} // namespace

// Builds the controls and connections but fills no font list; FormLoading does that. The
// enumerator is kept as a plain pointer and not owned, so it must live until FormLoading has read
// it; null means SystemFonts().
TfrmFontDialog::TfrmFontDialog(QWidget* owner, const TFontEnumerator* fonts)
    : TEnhForm<QDialog>(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                                   Qt::WindowStaysOnTopHint),
      fonts_(fonts) {
    setObjectName(QStringLiteral("frmFontDialog"));
    setWindowTitle(QStringLiteral("Font"));
    setStatusTip(QStringLiteral("Font")); // no tool tip: it would show over every label
    setSizeGripEnabled(false);

    // The lists first: each lets go of its editor when it goes, which the editor outlives.
    lbxFont = new TInputListBox(this);
    lbxSize = new TInputListBox(this);
    edt_lbxFont = inputEdit(this, "edt_lbxFont", QStringLiteral("&Font:"));
    edt_lbxFont->setMaxLength(kNameLength);
    edt_lbxSize = inputEdit(this, "edt_lbxSize", QStringLiteral("&Size:"));
    edt_lbxSize->setMaxLength(3);
    // The key filter in eventFilter stops typed letters, while this validator also covers text
    // that arrives without key presses, such as a paste. Both let an empty box through, which
    // recheck answers by disabling OK.
    edt_lbxSize->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));
    setHint(edt_lbxSize, QStringLiteral("|Enter a font size (True Type fonts can be any size)"));

    lbxFont->setObjectName(QStringLiteral("lbxFont"));
    lbxFont->SetEditor(edt_lbxFont);
    lbxFont->SetShowEditor(true);
    lbxFont->SetLimitToList(true);
    lbxFont->SetAutoCheckInput(false); // a name not in the list selects nothing: OK stays off
    setHint(lbxFont, QStringLiteral("|Available fonts"));
    lbxSize->setObjectName(QStringLiteral("lbxSize"));
    lbxSize->SetEditor(edt_lbxSize);
    lbxSize->SetShowEditor(true);
    lbxSize->SetAutoExpand(false); // "1" stays 1, not the first size starting with it
    lbxSize->SetAutoCheckInput(false);
    setHint(lbxSize,
            QStringLiteral("|Available sizes for current font (True Type fonts can be any size)"));
    // After the lists' own filters, so that these run first: edtSizeKeyPress, and Enter in
    // either box is the OK button's (the lists would only check the text).
    edt_lbxFont->installEventFilter(this);
    edt_lbxSize->installEventFilter(this);
    edt_lbxFont->setAccessibleName(QStringLiteral("Font"));
    lbxFont->setAccessibleName(QStringLiteral("Fonts"));
    edt_lbxSize->setAccessibleName(QStringLiteral("Size"));
    lbxSize->setAccessibleName(QStringLiteral("Sizes"));
    const int charWidth = fontMetrics().averageCharWidth();
    lbxFont->setMinimumSize(charWidth * 24, fontMetrics().height() * 6);
    lbxSize->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff); // sizes are short
    // Six average characters plus a vertical scroll bar and both frame edges, so that the sizes
    // stay readable when the list scrolls.
    lbxSize->setFixedWidth(charWidth * 6 +
                           lbxSize->style()->pixelMetric(QStyle::PM_ScrollBarExtent) +
                           2 * lbxSize->frameWidth());

    gbxStyle = new QGroupBox(QStringLiteral("Style"), this);
    gbxStyle->setObjectName(QStringLiteral("gbxStyle"));
    cbxBold = new QCheckBox(QStringLiteral("&Bold"), gbxStyle);
    cbxBold->setObjectName(QStringLiteral("cbxBold"));
    setHint(cbxBold, QStringLiteral("|Set bold style"));
    cbxItalic = new QCheckBox(QStringLiteral("&Italic"), gbxStyle);
    cbxItalic->setObjectName(QStringLiteral("cbxItalic"));
    setHint(cbxItalic, QStringLiteral("|Set italic style"));
    auto* styles = new QVBoxLayout(gbxStyle);
    styles->addWidget(cbxBold);
    styles->addWidget(cbxItalic);

    edtFontPreview = new TPliMemo(this);
    edtFontPreview->setObjectName(QStringLiteral("edtFontPreview"));
    edtFontPreview->SetText(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ\nabcdefghijklmnopqrstuvwxyz\n"
                       "1234567890\nPreview Font and Size"));
    edtFontPreview->setReadOnly(true);
    edtFontPreview->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Room for the four lines in a 12-point font; a larger preview font scrolls.
    QFont twelvePoints = font();
    twelvePoints.setPointSize(std::max(12, twelvePoints.pointSize()));
    // The height is four text lines plus the frame and document margin at top and bottom, with 6
    // pixels to spare. It is fixed, so choosing a large preview font does not push the dialog's
    // other controls around.
    edtFontPreview->setFixedHeight(QFontMetrics(twelvePoints).lineSpacing() * 4 +
                                   2 * edtFontPreview->frameWidth() +
                                   int(2 * edtFontPreview->document()->documentMargin()) + 6);
    setHint(edtFontPreview, QStringLiteral("|Shows currently selected font"));
    // Must be read before the first recheck, which may overwrite the palette's text colour to
    // blank the preview. This copy is what brings the text back.
    previewText_ = edtFontPreview->palette().color(QPalette::Text);
    Label1 = new QLabel(QStringLiteral("Font Preview:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setBuddy(edtFontPreview);

    btnOk = new QPushButton(QStringLiteral("OK"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    // Stays off until recheck finds both a selected font and a size.
    btnOk->setEnabled(false);
    setHint(btnOk, QStringLiteral("|Accept selected font and close dialog box"));
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    setHint(btnCancel, QStringLiteral("|Cancel font  dialog box"));

    // The lists are laid out; each places its editor (and the editor its label) above itself.
    auto* fontColumn = new QVBoxLayout;
    // The editor and label stand outside the layout, so an empty strip of their height is reserved
    // above the list. Without it they would be placed over whatever lies there.
    fontColumn->addSpacing(roomAbove(edt_lbxFont, lbxFont->EditorMargin()));
    fontColumn->addWidget(lbxFont, 1);
    auto* sizeColumn = new QVBoxLayout;
    sizeColumn->addSpacing(roomAbove(edt_lbxSize, lbxSize->EditorMargin()));
    sizeColumn->addWidget(lbxSize, 1);
    auto* buttonColumn = new QVBoxLayout;
    // Skips the height of the label and its margin, so that the OK button starts level with the
    // font editor rather than with its label.
    buttonColumn->addSpacing(
        edt_lbxFont->LabelMargin() +
        (edt_lbxFont->LabelComponent() ? edt_lbxFont->LabelComponent()->sizeHint().height() : 0));
    buttonColumn->addWidget(btnOk);
    buttonColumn->addWidget(btnCancel);
    buttonColumn->addSpacing(6);
    buttonColumn->addWidget(gbxStyle);
    buttonColumn->addStretch();
    auto* top = new QHBoxLayout;
    top->addLayout(fontColumn, 1);
    top->addLayout(sizeColumn);
    top->addLayout(buttonColumn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(Label1);
    layout->addWidget(edtFontPreview);

    setTabOrder(edt_lbxFont, lbxFont);
    setTabOrder(lbxFont, edt_lbxSize);
    setTabOrder(edt_lbxSize, lbxSize);
    setTabOrder(lbxSize, cbxBold);
    setTabOrder(cbxBold, cbxItalic);
    setTabOrder(cbxItalic, btnOk);
    setTabOrder(btnOk, btnCancel);
    setTabOrder(btnCancel, edtFontPreview);

    zu_InputBoxMenu = new TInputBoxMenu(this, QStringLiteral("zu_InputBoxMenu"));
    zu_InputBoxMaster = new TInputBoxMaster(this);
    zu_InputBoxMaster->SetInputBoxMenu(zu_InputBoxMenu);

    // One user action may raise both of the next two signals. They can share nameEdited because it
    // ignores a list entry it has already handled.
    connect(lbxFont, &TPliListbox::OnChange, this, [this](TPliListbox*) { nameEdited(); });
    connect(lbxFont, &TInputListBox::OnEdited, this, [this](TInputListBox*) { nameEdited(); });
    connect(lbxSize, &TPliListbox::OnChange, this, [this](TPliListbox*) { SizeChanged(); });
    // textChanged is also emitted when code sets the text, so each place in this file that writes
    // a size from code raises FUpdating first to keep SizeChanged from running inside it.
    connect(edt_lbxSize, &QLineEdit::textChanged, this, [this] { SizeChanged(); });
    connect(lbxFont, &QListWidget::itemDoubleClicked, this, [this] {
        if (btnOk->isEnabled()) btnOkClick();
    });
    // clicked, unlike toggled, is not emitted by setChecked, so these handlers run for the user's
    // own clicks.
    connect(cbxBold, &QCheckBox::clicked, this, [this] { cbxBoldClick(); });
    connect(cbxItalic, &QCheckBox::clicked, this, [this] { cbxItalicClick(); });
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
}

TfrmFontDialog::~TfrmFontDialog() = default; // FormDestroy: the font list goes with the dialog

QStringList TfrmFontDialog::StandardSizes() {
    return {QStringLiteral("8"),  QStringLiteral("9"),  QStringLiteral("10"), QStringLiteral("11"),
            QStringLiteral("12"), QStringLiteral("14"), QStringLiteral("16"), QStringLiteral("18"),
            QStringLiteral("20"), QStringLiteral("22"), QStringLiteral("24"), QStringLiteral("26"),
            QStringLiteral("28"), QStringLiteral("36"), QStringLiteral("48"), QStringLiteral("66"),
            QStringLiteral("72")};
}

// Fills the font list, fixes the window size and then applies the name and size that were set
// earlier. While FUpdating is on, nameEdited and SizeChanged return at once, so filling the list
// does not trigger the preview and leaves handledName_ at -2.
void TfrmFontDialog::FormLoading() {
    FUpdating = true;
    // The first argument leaves the printer's fonts out.
    FFontList = std::make_unique<TFontList>(false, fonts_ ? *fonts_ : SystemFonts());
    lbxFont->BeginUpdate();
    for (int i = 0; i < FFontList->Count(); ++i)
        lbxFont->AddString(FFontList->Item(i)->FName);
    lbxFont->EndUpdate();
    TEnhForm<QDialog>::FormLoading();
    // Fixed at its designed size, or larger where the system's font needs the room.
    resize(std::max(width(), 385), std::max(height(), 253));
    FDesignWidth = width();
    FDesignHeight = height();
    SetFixedSize(true);
    SetFirstFocus(edt_lbxFont);
    LoadedInputControls(this);
    FUpdating = false;
    // What was set before the dialog was built: the size first, then the name.
    if (sizeSet_) {
        sizeSet_ = false;
        SetFontSize(FSize);
    }
    if (nameSet_) {
        nameSet_ = false;
        SetFontName(FName);
    }
    recheck();
}

// Closing from the title bar leaves FAccepted untouched. It is false unless OK was pressed, so
// TMyFontDlg::Execute treats this like Cancel.
void TfrmFontDialog::closeEvent(QCloseEvent* event) {
    hide(); // FormClose
    event->accept();
}

bool TfrmFontDialog::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == edt_lbxSize || watched == edt_lbxFont) && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Enter is consumed even while OK is disabled, so it never goes on to the list's own
        // filter or the dialog's default handling.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (btnOk->isEnabled()) btnOkClick();
            return true;
        }
        // edtSizeKeyPress: digits and control keys only.
        const QString text = key->text();
        // The test is on printable characters, so Backspace, Tab and similar keys pass, as do
        // combinations with Ctrl or Alt. A "5" passes, an "a" or "-" is dropped.
        if (watched == edt_lbxSize && !text.isEmpty() && text.at(0).isPrint() &&
            !text.at(0).isDigit() && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            return true; // swallowed
    }
    return TEnhForm<QDialog>::eventFilter(watched, event);
}

// Before loading, the name is just recorded and flagged, since the list is still empty;
// FormLoading calls this again. Afterwards selecting comes first, because applyPreview and recheck
// read the list's selection and not FName.
void TfrmFontDialog::SetFontName(const QString& name) {
    FName = name.left(kNameLength);
    if (!IsLoaded()) {
        nameSet_ = true;
        return;
    }
    if (FUpdating) return;
    selectName(FName);
    applyPreview();
    recheck();
}

void TfrmFontDialog::selectName(const QString& name) {
    int index = lbxFont->IndexOfText(name);
    if (index < 0 && !name.isEmpty()) // an alias or a missing font: the family shown for it
        index = lbxFont->IndexOfText(QFontInfo(QFont(name)).family());
    if (index >= 0) {
        // Selecting the entry that is already current may bring no change signal, so the handler
        // is called directly. It does nothing if this entry was handled before.
        if (index == lbxFont->ItemIndex())
            nameEdited(); // the sizes still follow it
        else
            lbxFont->SelectIndex(index); // puts the name into the editor; FontNameChanged
        return;
    }
    // A missing name is shown in the editor with no entry selected. nameEdited then sees index -1,
    // which empties the size list, and recheck keeps OK disabled.
    lbxFont->SetItemIndex(-1);
    {
        const QSignalBlocker quiet(edt_lbxFont); // shown as set, not completed
        edt_lbxFont->SetText(name);
    }
    nameEdited();
}

// FSize takes the value before loading too, so FormLoading can replay it. The editor's text, not
// FSize, is what the preview and OK read later.
void TfrmFontDialog::SetFontSize(int size) {
    if (size == 1) size = 2;
    FSize = size;
    if (!IsLoaded()) {
        sizeSet_ = true;
        return;
    }
    if (FUpdating) return;
    selectSize(size);
    applyPreview();
    recheck();
}

// Writes the list and the editor as one step: with FUpdating on, neither change reaches
// SizeChanged halfway. The old flag is restored rather than cleared, so a caller that had already
// raised it stays protected. Zero or less gives an empty box and no selected row.
void TfrmFontDialog::selectSize(int size) {
    const QString text = size > 0 ? QString::number(size) : QString();
    const bool wasUpdating = FUpdating;
    FUpdating = true;
    lbxSize->SetItemIndex(text.isEmpty() ? -1 : lbxSize->IndexOfText(text));
    edt_lbxSize->SetText(text);
    FUpdating = wasUpdating;
}

void TfrmFontDialog::SetFontStyles(TFontStyleBits styles) {
    // The whole set is kept, including underline and strike-out, which have no check box here.
    // They show in the preview and come back from FontStyles() unchanged; a start value of 5 (bold
    // and underline) becomes 4 when Bold is unticked.
    FStyles = styles;
    const QSignalBlocker bold(cbxBold);
    const QSignalBlocker italic(cbxItalic);
    cbxBold->setChecked(styles & fsbBold);
    cbxItalic->setChecked(styles & fsbItalic);
    if (IsLoaded()) applyPreview();
}

// Gathers the list's signals into one FontNameChanged per newly selected entry. handledName_
// starts at -2, a value no selection has, so the first call runs even when nothing is selected
// (-1).
void TfrmFontDialog::nameEdited() {
    if (FUpdating) return;
    const int index = lbxFont->ItemIndex();
    if (index == handledName_) return;
    handledName_ = index;
    FontNameChanged();
}

// Rebuilds the size list for the selected font. It clears FUpdating at the end without saving it,
// so it must be entered with the flag off, which nameEdited ensures.
void TfrmFontDialog::FontNameChanged() {
    FUpdating = true;
    const int index = lbxFont->ItemIndex();
    // Looked up by text rather than by row, so the list box need not keep the same order as
    // FFontList.
    const TFontObj* font = index >= 0 ? FFontList->Find(lbxFont->ItemText(index)) : nullptr;
    if (!font) {
        // With FStandardSizes off, the next scalable font fills the list again instead of trusting
        // what was cleared here.
        lbxSize->Clear();
        FStandardSizes = false;
    } else if (!font->Scalable()) {
        QStringList sizes;
        for (int size : font->FSizes)
            sizes << QString::number(size);
        fillSizes(sizes, false);
        FStandardSizes = false;
    } else if (!FStandardSizes) {
        fillSizes(StandardSizes(), true);
        FStandardSizes = true;
    }
    FUpdating = false;
    applyPreview();
    recheck();
}

void TfrmFontDialog::fillSizes(const QStringList& sizes, bool anySize) {
    // Read before the list is touched, because SelectIndex below writes a new size into the
    // editor. With "13" typed, a scalable font keeps 13 and leaves the list without a selection; a
    // font with sizes 8, 10 and 12 changes to 10; one with 7 and 9 changes to 7.
    const QString typed = edt_lbxSize->text();
    lbxSize->BeginUpdate();
    lbxSize->Clear();
    for (const QString& size : sizes)
        lbxSize->AddString(size);
    lbxSize->EndUpdate();
    int index = typed.isEmpty() ? -1 : lbxSize->IndexOfText(typed);
    // A font that scales takes the typed size as it is, listed or not.
    if (index < 0 && anySize && !typed.isEmpty()) return;
    if (index < 0) index = lbxSize->IndexOfText(QStringLiteral("10"));
    if (index < 0 && lbxSize->Count() > 0) index = 0;
    if (index >= 0) lbxSize->SelectIndex(index); // copies the size into the editor
}

void TfrmFontDialog::SizeChanged() {
    if (FUpdating) return;
    // The list shows the typed size where it offers it.
    const QString typed = edt_lbxSize->text();
    const int entry = typed.isEmpty() ? -1 : lbxSize->IndexOfText(typed);
    if (entry != lbxSize->ItemIndex()) {
        FUpdating = true;
        lbxSize->SetItemIndex(entry);
        FUpdating = false;
    }
    // Without a selected font the preview is left alone, and so is the typed text, since
    // applyPreview is what brings it into range.
    if (lbxFont->ItemIndex() >= 0) applyPreview();
    recheck();
}

void TfrmFontDialog::applyPreview() {
    // Starts from the font now shown, so a missing name or an empty size box keeps the family or
    // size of the last preview.
    QFont font = edtFontPreview->font();
    const int index = lbxFont->ItemIndex();
    if (index >= 0) font.setFamily(lbxFont->ItemText(index));
    const QString typed = edt_lbxSize->text();
    if (!typed.isEmpty()) {
        // Also corrects what was typed: "0" becomes 1, "999" becomes 255 and "012" is rewritten as
        // 12. An empty box is skipped so that the user can clear it and type anew.
        const int size = std::clamp(typed.toInt(), 1, kMaxSize);
        font.setPointSize(size);
        const QString shown = QString::number(font.pointSize());
        if (shown != typed) {
            // Rewriting the editor emits textChanged, and without the flag SizeChanged would call
            // back into this method. The earlier state is restored because the caller may be in an
            // update of its own.
            const bool wasUpdating = FUpdating;
            FUpdating = true;
            edt_lbxSize->SetText(shown);
            lbxSize->SetItemIndex(lbxSize->IndexOfText(shown));
            FUpdating = wasUpdating;
        }
    }
    font.setBold(FStyles & fsbBold);
    font.setItalic(FStyles & fsbItalic);
    font.setUnderline(FStyles & fsbUnderline);
    font.setStrikeOut(FStyles & fsbStrikeOut);
    edtFontPreview->setFont(font);
}

void TfrmFontDialog::recheck() {
    const bool ready = !edt_lbxSize->text().isEmpty() && lbxFont->ItemIndex() >= 0;
    btnOk->setEnabled(ready);
    QPalette p = edtFontPreview->palette();
    // Painting the text in the background colour makes the preview look empty while its contents
    // stay in place, ready for when the choice is complete again.
    p.setColor(QPalette::Text, ready ? previewText_ : p.color(QPalette::Base));
    edtFontPreview->setPalette(p);
}

void TfrmFontDialog::cbxBoldClick() {
    if (FUpdating) return;
    // Changes the one bit and keeps the others, so styles without a check box survive.
    FStyles = cbxBold->isChecked() ? FStyles | fsbBold : FStyles & ~fsbBold;
    applyPreview();
}

void TfrmFontDialog::cbxItalicClick() {
    if (FUpdating) return;
    FStyles = cbxItalic->isChecked() ? FStyles | fsbItalic : FStyles & ~fsbItalic;
    applyPreview();
}

// Reached from the button, Enter and a double click in the font list, the last two after checking
// that OK is enabled. The results are stored before accept() closes the dialog, since Execute
// reads them afterwards.
void TfrmFontDialog::btnOkClick() {
    // The selected entry's name: a name typed in another letter case selects it too.
    const int index = lbxFont->ItemIndex();
    FName = (index >= 0 ? lbxFont->ItemText(index) : edt_lbxFont->text()).left(kNameLength);
    bool number = false;
    const int size = edt_lbxSize->text().toInt(&number);
    // An empty box would give 10; a number is held to the same 1 to 255 as in the preview.
    FSize = number ? std::clamp(size, 1, kMaxSize) : 10;
    FAccepted = true;
    accept();
}

void TfrmFontDialog::btnCancelClick() {
    FAccepted = false;
    reject();
}

bool TMyFontDlg::Execute(QWidget* parent) {
    // The dialog lives on the stack for this one call. Name and size set before Loaded() are
    // recorded and then applied in FormLoading, which puts them in the right order. The kept font
    // is written after an accepted run, so a cancelled one changes nothing.
    TfrmFontDialog dialog(parent, Fonts);
    dialog.SetFontSize(FontSize);
    dialog.SetFontName(FontName);
    dialog.SetFontStyles(FontStyles);
    dialog.Loaded();
    RunModal(dialog);
    if (!dialog.Accepted()) return false;
    FontName = dialog.FontName();
    FontSize = dialog.FontSize();
    FontStyles = dialog.FontStyles();
    return true;
}
