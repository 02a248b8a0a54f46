// TfrmQuery and TfrmAskCombo: layout from the request, the character filter, the answer.
#include "dialogs/prompt_dialogs.h"

#include "framework/modal.h"

#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QValidator>

#include <algorithm>

namespace {

// Designed geometry of the prompts (pixels at 96 dots per inch).
constexpr int kClientWidth = 321;
// Together with the width of 321, this is a smallest size: BuildLayout widens the window for wide
// buttons, and placeVertically makes it taller when the prompt wraps.
constexpr int kClientHeight = 81;
constexpr int kEdge = 8;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
constexpr int kInputLeft = 16;
constexpr int kLabelTop = 14;
constexpr int kInputTop = 36;
// Captions and prompts are cut to this length without notice.
constexpr int kMaxText = 120;
constexpr int kDefaultMaxLength = 255;

// Accepts a text only when every character of it is allowed: a typed character outside the set
// is dropped, and so is a paste that holds one.
class TCharSetValidator : public QValidator {
public:
    // The validator holds its own copy of the set, so changing the request's set afterwards has no
    // effect on it.
    TCharSetValidator(const TCharSet& set, QObject* parent) : QValidator(parent), set_(set) {}
    // Never answers Intermediate, so a line edit refuses an edit at once instead of keeping it as
    // unfinished. An empty text passes, because there is no character to reject.
    State validate(QString& input, int&) const override {
        return set_.AllowsAll(input) ? Acceptable : Invalid;
    }

private:
    TCharSet set_;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// TCharSet

TCharSet TCharSet::Only(const QString& chars) {
    // With empty chars the result is the empty set, which allows every character rather than none.
    TCharSet set;
    for (QChar c : chars) {
        if (c.unicode() < 256)
            set.codes_.set(c.unicode());
        else
            set.above255_ = true; // characters beyond the 8-bit codes count as one group
    }
    return set;
}

TCharSet TCharSet::AllExcept(const QString& chars) {
    TCharSet set;
    // Starts from all 256 codes and clears the listed ones: AllExcept("/") leaves every code but
    // 47. Because above255_ is set, the result never counts as empty, even when all 256 codes are
    // cleared.
    set.codes_.set();
    set.above255_ = true;
    for (QChar c : chars)
        if (c.unicode() < 256) set.codes_.reset(c.unicode());
    return set;
}

bool TCharSet::Allows(QChar c) const {
    // This test comes first because an empty set has no bit set and would otherwise refuse
    // everything.
    if (IsEmpty()) return true;
    return c.unicode() < 256 ? codes_.test(c.unicode()) : above255_;
}

bool TCharSet::AllowsAll(const QString& text) const {
    if (IsEmpty()) return true;
    for (QChar c : text)
        if (!Allows(c)) return false;
    return true;
}

// ---------------------------------------------------------------------------------------------
// TPromptForm

TPromptForm::TPromptForm(QWidget* parent)
    : TProForm<QDialog>(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                    Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint) {
    // This title stays when the request brings no caption, as FormLoading replaces it only with a
    // non-empty one.
    setWindowTitle(QStringLiteral("Input"));
    setModal(true);
}

// Called from the constructors of the derived prompts, since the input has to exist first: its
// size hint is read here, and it becomes the label's buddy. Until this has run, input_ is null and
// both layout helpers return without doing anything.
void TPromptForm::BuildLayout(QWidget* input) {
    input_ = input;
    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameShape(QFrame::Box);
    Bevel1->setFrameShadow(QFrame::Sunken);
    // The input was created before the bevel and would lie beneath it, so the bevel goes to the
    // bottom of the stacking order.
    Bevel1->lower();

    BBOk = new QPushButton(QStringLiteral("OK"), this);
    BBOk->setObjectName(QStringLiteral("BBOk"));
    BBOk->setDefault(true);
    BBCancel = new QPushButton(QStringLiteral("Cancel"), this);
    BBCancel->setObjectName(QStringLiteral("BBCancel"));
    connect(BBOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(BBCancel, &QPushButton::clicked, this, &QDialog::reject);

    lbledUserInput = new TEnhLabel(this);
    lbledUserInput->setObjectName(QStringLiteral("lbledUserInput"));
    // Wrapping makes the label's height depend on its width, which placeVertically and stretchTo
    // rely on.
    lbledUserInput->setWordWrap(true);
    lbledUserInput->setBuddy(input);

    // Buttons at least as large as designed, larger when their text needs it.
    const int buttonWidth =
        qMax(kButtonWidth, qMax(BBOk->sizeHint().width(), BBCancel->sizeHint().width()));
    const int buttonHeight = qMax(kButtonHeight, BBOk->sizeHint().height());
    // Leaves the input at least 200 pixels wide. Buttons of 75 need 16 + 200 + 16 + 75 + 8 = 315,
    // so 321 wins; buttons of 90 need 330 and widen the window.
    const int width = qMax(kClientWidth, kInputLeft + 200 + 2 * kEdge + buttonWidth + kEdge);
    const int buttonLeft = width - kEdge - buttonWidth;
    BBOk->setGeometry(buttonLeft, kEdge, buttonWidth, buttonHeight);
    BBCancel->setGeometry(buttonLeft, kEdge + buttonHeight + 6, buttonWidth, buttonHeight);
    // At the designed width of 321, buttonLeft is 238 and the bevel ends at 230, which gives the
    // input 230 - 8 - 16 = 206 pixels.
    const int bevelRight = buttonLeft - kEdge;
    Bevel1->setGeometry(kEdge, kEdge, bevelRight - kEdge, kClientHeight - 2 * kEdge);
    const int inputWidth = bevelRight - kEdge - kInputLeft;
    input->setGeometry(kInputLeft, kInputTop, inputWidth, input->sizeHint().height());
    lbledUserInput->setGeometry(kInputLeft, kLabelTop, inputWidth, 16);
    lbledUserInput->SetCaption(QStringLiteral("&Question:"));
    setTabOrder(input, BBOk);
    setTabOrder(BBOk, BBCancel);
    resize(width, kClientHeight);
    // Records the width the controls are now placed for. The resize event, delivered when the
    // window is shown, then finds no difference and moves nothing.
    laidOutWidth_ = width;
    placeVertically();
    SetFirstFocus(input);
}

// Pushes everything down from the label. A label 32 pixels high puts the input at 14 + 32 + 4 =
// 50; an input 22 high then moves the bevel's bottom to 82 and the window's height to 90. A single
// line of 16 keeps the designed 36, 73 and 81.
void TPromptForm::placeVertically() {
    if (!input_) return;
    lbledUserInput->resize(input_->width(), lbledUserInput->heightForWidth(input_->width()));
    const int inputTop = qMax(kInputTop, lbledUserInput->y() + lbledUserInput->height() + 4);
    input_->move(input_->x(), inputTop);
    const int bevelBottom = qMax(kClientHeight - kEdge, input_->y() + input_->height() + 10);
    Bevel1->resize(Bevel1->width(), bevelBottom - Bevel1->y());
    // The lower end of Cancel counts too, as tall buttons can reach further down than the bevel.
    const int height =
        std::max({kClientHeight, bevelBottom + kEdge, BBCancel->y() + BBCancel->height() + kEdge});
    // The width stays the same, so the resize event this causes ends in stretchTo with a
    // difference of 0.
    if (height != this->height()) resize(this->width(), height);
}

void TPromptForm::SetupForm() {
    FFixedHeight = true;
    FMinDesignSize = true;
    FScreenCentred = true;
}

// Applies the request, which therefore has to be filled in before the form loads. The width comes
// first, because the wrapping of the prompt and so the final height depend on it.
void TPromptForm::FormLoading() {
    TProForm<QDialog>::FormLoading();
    LoadedInputControls(this);
    if (Request.clientWidth > 0 && Request.clientWidth != width()) {
        resize(Request.clientWidth, height());
        stretchTo(Request.clientWidth); // a window not shown yet gets no resize event
    }
    if (!Request.caption.isEmpty()) setWindowTitle(Request.caption.left(kMaxText));
    lbledUserInput->SetCaption(Request.prompt.left(kMaxText));
    ApplyToInput(Request.maxLength > 0 ? Request.maxLength : kDefaultMaxLength);
    // The input holds the initial text by now. Clearing it here means Request.text is non-empty
    // later only if StoreAnswer put an answer there.
    Request.text.clear();
    placeVertically();
    // Taken last, when the prompt's wrapping has settled the height.
    FDesignHeight = height();
}

void TPromptForm::resizeEvent(QResizeEvent* event) {
    TProForm<QDialog>::resizeEvent(event);
    stretchTo(width());
}

// Works with the difference from the last laid out width, so repeated calls with one width do
// nothing. Going from 321 to 421 moves the buttons right by 100 and widens the input from 206 to
// 306.
void TPromptForm::stretchTo(int width) {
    if (!input_) return;
    const int dx = width - laidOutWidth_;
    if (dx == 0) return;
    laidOutWidth_ = width;
    // OK keeps its distance from the right edge with Cancel under it; the rest stretches.
    BBOk->move(BBOk->x() + dx, BBOk->y());
    BBCancel->move(BBCancel->x() + dx, BBCancel->y());
    Bevel1->resize(Bevel1->width() + dx, Bevel1->height());
    input_->resize(input_->width() + dx, input_->height());
    lbledUserInput->resize(lbledUserInput->width() + dx,
                           lbledUserInput->heightForWidth(lbledUserInput->width() + dx));
}

// Null means no restriction. The validator is made on the first call from the set as it is then,
// is reused afterwards, and belongs to the dialog.
QValidator* TPromptForm::CharValidator() {
    if (Request.allowed.IsEmpty()) return nullptr;
    if (!validator_) validator_ = new TCharSetValidator(Request.allowed, this);
    return validator_;
}

// Both accept() and reject() end here, so the answer is stored before the dialog finishes, and
// cancelling leaves Request.text alone.
void TPromptForm::done(int result) {
    if (result == QDialog::Accepted) StoreAnswer();
    TProForm<QDialog>::done(result);
}

// ---------------------------------------------------------------------------------------------
// TfrmQuery

TfrmQuery::TfrmQuery(QWidget* parent) : TPromptForm(parent) {
    setObjectName(QStringLiteral("frmQuery"));
    edUserInput = new TLblEdit(this);
    edUserInput->setObjectName(QStringLiteral("edUserInput"));
    BuildLayout(edUserInput);
}

void TfrmQuery::ApplyToInput(int maxLength) {
    edUserInput->setMaxLength(maxLength);
    if (QValidator* validator = CharValidator()) edUserInput->setValidator(validator);
    edUserInput->SetOriginalText(Request.text);
    // Selected after the text is set, so that typing replaces the initial text.
    edUserInput->selectAll();
}

void TfrmQuery::StoreAnswer() {
    Request.text = edUserInput->Text();
}

// ---------------------------------------------------------------------------------------------
// TfrmAskCombo

TfrmAskCombo::TfrmAskCombo(QWidget* parent) : TPromptForm(parent) {
    setObjectName(QStringLiteral("frmAskCombo"));
    edUserInput = new TLblComboBox(this);
    edUserInput->setObjectName(QStringLiteral("edUserInput"));
    edUserInput->SetStyle(csDropDown);
    edUserInput->SetLimitToList(false);
    edUserInput->SetCaseSensitive(true);
    edUserInput->SetAddNewToList(true);
    edUserInput->SetAddNewToStart(true);
    edUserInput->setMaxVisibleItems(10);
    BuildLayout(edUserInput);
}

void TfrmAskCombo::ApplyToInput(int maxLength) {
    // Used without a null check, so the combo box must keep a style with an editable text.
    QLineEdit* edit = edUserInput->lineEdit();
    edit->setMaxLength(maxLength);
    if (QValidator* validator = CharValidator()) edit->setValidator(validator);
    edUserInput->SetText(Request.text);
    edit->selectAll();
}

void TfrmAskCombo::StoreAnswer() {
    const QString text = edUserInput->Text();
    // A new text goes to the top of the list.
    if (!text.isEmpty() && edUserInput->IndexOfText(text) < 0) edUserInput->AddItem(text);
    Request.text = text;
}

// ---------------------------------------------------------------------------------------------
// The calls

bool ExecQuery(QWidget* parent, TQueryRequest& request) {
    TfrmQuery dialog(parent);
    // The dialog works on a copy; only the text travels back to the caller.
    dialog.Request = request;
    dialog.Loaded();
    const bool ok = RunModal(dialog) == QDialog::Accepted;
    if (ok) dialog.StoreAnswer();
    // Cancelling also discards the caller's initial text. An empty text can come from OK as well,
    // so only the return value tells the two apart.
    request.text = ok ? dialog.Request.text : QString();
    return ok;
}

bool AskWithList(QWidget* parent, int clientWidth, int maxLength, QStringList* list, QString& text,
                 const QString& caption, const QString& prompt) {
    TfrmAskCombo dialog(parent);
    // The allowed set is left empty here, so this prompt accepts every character.
    dialog.Request.clientWidth = clientWidth;
    dialog.Request.maxLength = maxLength;
    dialog.Request.caption = caption;
    dialog.Request.prompt = prompt;
    dialog.Request.text = text;
    if (list)
        for (const QString& entry : *list)
            dialog.edUserInput->AddString(entry);
    dialog.Loaded();
    if (RunModal(dialog) != QDialog::Accepted) return false;
    dialog.StoreAnswer();
    // OK with an empty text counts as no answer, and returning before the assignments keeps the
    // caller's text and list unchanged.
    if (dialog.Request.text.isEmpty()) return false;
    text = dialog.Request.text;
    if (list) *list = dialog.edUserInput->Items();
    return true;
}
