// The template chooser: the directory's templates, a typed name, and the checks of OK.
#include "clipbook/template_chooser.h"

#include "clipbook/clip_template.h"
#include "framework/message_boxes.h"
#include "framework/modal.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QPushButton>
#include <QValidator>

namespace {
// Judges the name box's text. There is no Intermediate answer: QLineEdit rejects a typed or pasted
// change that turns the text Invalid. Empty text passes the loop and is Acceptable, so updateOk
// and btnOkClick test for it themselves.
class TChooserValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        // The whole text is tested and not just the last key, so a pasted name with one refused
        // character is refused as a whole.
        for (QChar c : input)
            if (!IsChooserNameChar(c)) return Invalid;
        return Acceptable;
    }
};
} // namespace

TfrmEditClipFile::TfrmEditClipFile(const QString& directory, QWidget* parent)
    : TProForm<QDialog>(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint),
      directory_(directory) {
    setObjectName(QStringLiteral("frmEditClipFile"));
    setWindowTitle(QStringLiteral("Open Clipbook File"));
    // The size follows from the geometry below: 8 + 195 + 8 makes the width 211, and the buttons
    // end at 219 + 27 = 246, which leaves 8 below them. Moving a control means recomputing it.
    setFixedSize(211, 254);

    // The list first: it lets go of its editor when it goes, which the editor outlives.
    lbxClipbookFiles = new TInputListBox(this);
    edt_lbxClipbookFiles = new TLblEdit(this);
    edt_lbxClipbookFiles->setObjectName(QStringLiteral("edt_lbxClipbookFiles"));
    edt_lbxClipbookFiles->SetLabelPos(lpTop);
    edt_lbxClipbookFiles->SetLabelMargin(2);
    edt_lbxClipbookFiles->SetLabelColon(false);
    edt_lbxClipbookFiles->SetLabelText(QStringLiteral("Clipbook Template:"));
    edt_lbxClipbookFiles->setAccessibleName(QStringLiteral("Clipbook Template"));
    edt_lbxClipbookFiles->setStatusTip(QStringLiteral("Clipbook template name"));
    edt_lbxClipbookFiles->setMaxLength(255);
    edt_lbxClipbookFiles->setValidator(new TChooserValidator(edt_lbxClipbookFiles));
    edt_lbxClipbookFiles->setGeometry(8, 24, 195, 23);

    lbxClipbookFiles->setObjectName(QStringLiteral("lbxClipbookFiles"));
    lbxClipbookFiles->setAccessibleName(QStringLiteral("Clipbook templates"));
    lbxClipbookFiles->setStatusTip(QStringLiteral("List of available clipbook templates"));
    lbxClipbookFiles->setGeometry(8, 53, 195, 156);
    lbxClipbookFiles->SetSorted(true);
    lbxClipbookFiles->SetCaseSensitive(false);
    lbxClipbookFiles->SetEditor(edt_lbxClipbookFiles);
    lbxClipbookFiles->SetEditorMargin(6);
    lbxClipbookFiles->SetShowEditor(true);
    // The dialog starts in open mode, where a name must come from the list; SetSaveMode lifts this
    // limit.
    lbxClipbookFiles->SetLimitToList(true);

    btnOk = new QPushButton(QStringLiteral("OK"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setGeometry(24, 219, 75, 27);
    btnOk->setDefault(true);
    // Starts disabled because in open mode updateOk can only enable it, never disable it.
    btnOk->setEnabled(false);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setGeometry(112, 219, 75, 27);
    setTabOrder(edt_lbxClipbookFiles, lbxClipbookFiles);
    setTabOrder(lbxClipbookFiles, btnOk);
    setTabOrder(btnOk, btnCancel);

    QStringList names;
    ListTemplates(directory_, names);
    for (const QString& name : names)
        lbxClipbookFiles->AddString(name);

    // The signals are connected after the list is filled, so loading the names does not run
    // updateOk.
    connect(btnOk, &QPushButton::clicked, this, &TfrmEditClipFile::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(lbxClipbookFiles, &TPliListbox::OnChange, this, [this](TPliListbox*) { updateOk(); });
    connect(lbxClipbookFiles, &QListWidget::currentRowChanged, this, [this](int) { updateOk(); });
    connect(lbxClipbookFiles, &TInputListBox::OnEdited, this,
            [this](TInputListBox*) { updateOk(); });
    connect(edt_lbxClipbookFiles, &QLineEdit::textChanged, this, [this] { updateOk(); });
    // A double click counts as OK only under the same condition as the button, so it can't get
    // round updateOk.
    connect(lbxClipbookFiles, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) {
        if (btnOk->isEnabled()) btnOkClick();
    });
    // Enter in the name box is the default button's (the list would only check the name).
    edt_lbxClipbookFiles->installEventFilter(this);
    // A name not in the list is checked by OK, which says what is wrong with it.
    connect(lbxClipbookFiles, &TInputListBox::OnNotInList, this,
            [](TInputListBox*, QString&, bool& accept, QObject*&) { accept = false; });
}

bool TfrmEditClipFile::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edt_lbxClipbookFiles && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            key->modifiers() == Qt::NoModifier) {
            if (btnOk->isEnabled()) btnOkClick();
            // Swallowed even while OK is disabled; otherwise the key would go on to the list's own
            // handling of its editor.
            return true;
        }
    }
    return TProForm<QDialog>::eventFilter(watched, event);
}

void TfrmEditClipFile::SetupForm() {
    FFixedSize = true;
    FScreenCentred = true;
}

// Changes the rule for OK as well as the caption, so updateOk runs at the end: with an empty name
// box, entering save mode leaves OK disabled.
void TfrmEditClipFile::SetSaveMode(bool value) {
    saveMode_ = value;
    setWindowTitle(value ? QStringLiteral("Save Clipbook File")
                         : QStringLiteral("Open Clipbook File"));
    lbxClipbookFiles->SetLimitToList(!value);
    updateOk();
}

void TfrmEditClipFile::updateOk() {
    if (saveMode_)
        btnOk->setEnabled(!edt_lbxClipbookFiles->text().isEmpty());
    else if (lbxClipbookFiles->ItemIndex() >= 0)
        btnOk->setEnabled(true); // stays enabled once an entry was chosen
}

// Takes the typed name and checks it against the disk, not the list, so a file deleted since the
// list was filled is noticed. A refusal clears templateName_ and leaves the dialog open, so the
// name is set only when the dialog is accepted. Saving as "Letter" asks first when that file
// exists; opening it reports when it does not.
void TfrmEditClipFile::btnOkClick() {
    templateName_ = edt_lbxClipbookFiles->text();
    if (templateName_.isEmpty()) return;
    const QString path = TemplatePath(directory_, templateName_);
    const QString quoted = u'"' + templateName_ + u'"';
    if (QFileInfo::exists(path)) {
        if (saveMode_ &&
            !AskYesNo(quoted + QStringLiteral(" already exists! Overwrite file?"), true)) {
            templateName_.clear();
            return;
        }
    } else if (!saveMode_) {
        ShowInfo(quoted + QStringLiteral(" does not exist!"), true);
        templateName_.clear();
        return;
    }
    accept();
}

// The mode is set before the dialog is loaded and run. The path is built by the same TemplatePath
// call that btnOkClick checked, so the caller gets exactly the file that was tested or confirmed.
QString ChooseTemplate(QWidget* parent, const QString& directory, bool saveMode) {
    TfrmEditClipFile dialog(directory, parent);
    if (saveMode) dialog.SetSaveMode(true);
    dialog.Loaded();
    if (RunModal(dialog) != QDialog::Accepted || dialog.TemplateName().isEmpty()) return QString();
    return TemplatePath(directory, dialog.TemplateName());
}
