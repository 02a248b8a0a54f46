// TfrmReplace: the Find and Replace dialog's layout and buttons.
#include "search/replace_dialog.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

namespace {

// Designed geometry (pixels at 96 dots per inch).
constexpr int kEdge = 8;
constexpr int kButtonGap = 6;
constexpr int kComboGap = 6;
constexpr int kComboToButton = 15; // the boxes end this far before Find Next
constexpr int kMinComboWidth = 150;
constexpr int kReplaceWidth = 482;
constexpr int kReplaceHeight = 144;
constexpr int kCriteriaWidth = 145;
constexpr int kDirectionWidth = 90;
constexpr int kScopeWidth = 120;

// Reporting of not-found searches is off while a Replace or Replace All button runs.
class TReportOff {
public:
    // Restores reporting when the block is left, also by an exception on its way to Guarded. The
    // destructor sets true and not the earlier value, so two of these must not be nested on the
    // same flag.
    explicit TReportOff(bool& report) : report_(report) { report_ = false; }
    ~TReportOff() { report_ = true; }
    TReportOff(const TReportOff&) = delete;
    TReportOff& operator=(const TReportOff&) = delete;

private:
    bool& report_;
};

} // namespace

TfrmReplace::TfrmReplace(QWidget* owner)
    : TSearchForm(owner,
                  {QStringLiteral("Find and Replace"), QStringLiteral("|Find and Replace..."),
                   QStringLiteral("&Case sensitive"), QStringLiteral("All Docu&ments")}) {
    setObjectName(QStringLiteral("frmReplace"));
    cmbReplace = MakeComboBox(QStringLiteral("cmbReplace"), QStringLiteral("Re&place With:"),
                              QStringLiteral("|New text ") + TokenHint(), false);
    SetHint(gbxScope, QStringLiteral("|Search through all open documents"));

    btnReplace = new QPushButton(QStringLiteral("&Replace"), this);
    btnReplace->setObjectName(QStringLiteral("btnReplace"));
    SetHint(btnReplace, QStringLiteral("|Replace text selected in document"));
    // Stays off until a search has found something or SetReplaceEnabled turns it on.
    btnReplace->setEnabled(false);
    btnReplaceAll = new QPushButton(QStringLiteral("Replace &All"), this);
    btnReplaceAll->setObjectName(QStringLiteral("btnReplaceAll"));
    SetHint(btnReplaceAll, QStringLiteral("|Replace all occurences of the text without prompting "
                                          "(starts from caret position)"));
    btnReplaceAll->setEnabled(false);
    connect(btnReplace, &QPushButton::clicked, this,
            [this] { Guarded([this] { btnReplaceClick(); }); });
    connect(btnReplaceAll, &QPushButton::clicked, this,
            [this] { Guarded([this] { btnReplaceAllClick(); }); });
    // toggled fires only when the state changes, which is why SetSearchAll and ApplyOptions also
    // call cbxAllClick themselves.
    connect(cbxAll, &QCheckBox::toggled, this, [this] { cbxAllClick(); });

    // The two boxes across the top with their labels to the left; criteria, direction and
    // scope side by side below; the four buttons in a column at the right edge.
    const QSize button = ButtonSize({btnFindNext, btnReplace, btnReplaceAll, btnCancel});
    const int comboHeight = cmbFind->sizeHint().height();
    // The wider label decides for both rows, so the two boxes start at the same x.
    const int labelWidth =
        std::max(cmbFind->LabelComponent()->width(), cmbReplace->LabelComponent()->width());
    const int comboLeft = kEdge + labelWidth + cmbFind->LabelMargin();
    const int replaceTop = kEdge + comboHeight + kComboGap;
    const int groupsTop = replaceTop + comboHeight + kEdge;
    const QSize criteria = gbxCriteria->sizeHint().expandedTo(QSize(kCriteriaWidth, 0));
    const QSize direction = rdgDirection->sizeHint().expandedTo(QSize(kDirectionWidth, 0));
    const QSize scope = gbxScope->sizeHint().expandedTo(QSize(kScopeWidth, 0));
    const int directionLeft = kEdge + criteria.width() + kEdge;
    const int scopeLeft = directionLeft + direction.width() + kEdge;
    // Here the scope group stands beside the direction group, so the buttons must clear its right
    // edge. At the smallest sizes that limit is 259 + 120 + 8 = 387, below the designed 482 - 8 -
    // 75 = 399.
    const int buttonLeft =
        std::max({kReplaceWidth - kEdge - button.width(),
                  comboLeft + kMinComboWidth + kComboToButton, scopeLeft + scope.width() + kEdge});
    const int groupsHeight = std::max({criteria.height(), direction.height(), scope.height()});
    const int buttonsBottom = kEdge + 4 * button.height() + 3 * kButtonGap;
    // With 25 pixel buttons the column ends at 8 + 100 + 18 = 126, so the designed 144 - 8 = 136
    // applies unless the groups reach lower.
    const int bottom = std::max({groupsTop + groupsHeight, buttonsBottom, kReplaceHeight - kEdge});

    // With 25 pixel buttons the tops are 8, 39, 70 and 101.
    int top = kEdge;
    for (QPushButton* b : {btnFindNext, btnReplace, btnReplaceAll, btnCancel}) {
        b->setGeometry(buttonLeft, top, button.width(), button.height());
        top += button.height() + kButtonGap;
    }
    const int comboWidth = buttonLeft - kComboToButton - comboLeft;
    cmbFind->setGeometry(comboLeft, kEdge, comboWidth, comboHeight);
    cmbReplace->setGeometry(comboLeft, replaceTop, comboWidth, comboHeight);
    gbxCriteria->setGeometry(kEdge, groupsTop, criteria.width(), bottom - groupsTop);
    rdgDirection->setGeometry(directionLeft, groupsTop, direction.width(), bottom - groupsTop);
    gbxScope->setGeometry(scopeLeft, groupsTop, scope.width(), bottom - groupsTop);
    resize(kReplaceWidth, bottom + kEdge);
    // The margin is one pixel more than the edge: with Find Next at 399 and 75 wide, 483 pixels
    // are needed, so the designed 482 grows by one.
    WidenToFindNext(kEdge + 1);

    // The chain must run in this order, as each call places its second widget right after its
    // first.
    setTabOrder(cmbFind, cmbReplace);
    setTabOrder(cmbReplace, cbxWholeWord);
    setTabOrder(cbxWholeWord, cbxMatchCase);
    setTabOrder(cbxMatchCase, rdgDirectionUp);
    setTabOrder(rdgDirectionUp, rdgDirectionDown);
    setTabOrder(rdgDirectionDown, cbxAll);
    setTabOrder(cbxAll, btnFindNext);
    setTabOrder(btnFindNext, btnReplace);
    setTabOrder(btnReplace, btnReplaceAll);
    setTabOrder(btnReplaceAll, btnCancel);
    Loaded();
}

void TfrmReplace::ApplyOptions(TFindOptions options) {
    TSearchForm::ApplyOptions(options);
    // The base class has just set the direction from the option word, so a ticked "All Documents"
    // has to force Down again. The call is skipped when the box is clear, because that branch
    // would enable a direction group that frDisableUpDown had just disabled.
    if (cbxAll->isChecked()) cbxAllClick();
}

void TfrmReplace::SetSearchAll(bool all) {
    cbxAll->setChecked(all);
    // Needed when the box already had this state and setChecked therefore sent no signal. After a
    // real change it merely repeats the same settings.
    cbxAllClick();
}

void TfrmReplace::SetReplaceText(const QString& text) {
    cmbReplace->SetText(text);
}

QString TfrmReplace::ReplaceText() const {
    return cmbReplace->Text();
}

void TfrmReplace::SetReplaceHistory(const QStringList& items) {
    // Kept across the rebuild as in SetFindHistory. No button depends on the replacement text, so
    // nothing else is refreshed; an empty replacement is allowed.
    const QString text = cmbReplace->Text();
    cmbReplace->ClearItems();
    for (const QString& item : items)
        cmbReplace->AddString(item);
    if (cmbReplace->Text() != text) cmbReplace->SetText(text);
}

QStringList TfrmReplace::ReplaceHistory() const {
    return cmbReplace->Items();
}

void TfrmReplace::SetReplaceEnabled(bool enabled) {
    btnReplace->setEnabled(enabled);
}

void TfrmReplace::SetHintText(const QString& text) {
    // The status tip stays with the dialog for later hovering, while the next call shows the text
    // at once.
    setStatusTip(text);
    ShowStatusHint(text);
}

void TfrmReplace::ActivateWindow() {
    raise();
    activateWindow();
}

void TfrmReplace::cmbFindChange() {
    // Must come first: it sets the state of Find Next, which Replace All copies below. Replace
    // goes off because the last match belonged to the former search text.
    TSearchForm::cmbFindChange();
    if (!btnReplace) return; // while the dialog is being built
    btnReplace->setEnabled(false);
    btnReplaceAll->setEnabled(btnFindNext->isEnabled());
}

void TfrmReplace::btnFindNextClick() {
    ReadOptions();
    CommitHistory(cmbFind);
    CommitHistory(cmbReplace);
    // Stays false if no hook is set, which leaves Replace disabled. OnReplaceCheck runs last and
    // can overrule the result of the search.
    bool found = false;
    FReportNotFound = true;
    if (OnFind) OnFind(found);
    if (OnReplaceCheck) OnReplaceCheck(found);
    btnReplace->setEnabled(found);
}

void TfrmReplace::btnReplaceClick() {
    ReadOptions();
    CommitHistory(cmbFind);
    CommitHistory(cmbReplace);
    // Replaces the current match before searching on; the other order would move the selection and
    // replace the next occurrence instead.
    if (OnReplace) OnReplace();
    bool found = false;
    {
        // Quiet for the follow-up search only, since running out of matches is the normal end of
        // replacing one by one.
        TReportOff quiet(FReportNotFound);
        if (OnFind) OnFind(found);
    }
    // The focus moves before Replace is disabled; Qt would otherwise pass it from the disabled
    // button to the next control in the tab order.
    if (!found) btnFindNext->setFocus(Qt::OtherFocusReason);
    // Found: the next occurrence is selected and can be replaced in turn.
    btnReplace->setEnabled(found);
}

void TfrmReplace::btnReplaceAllClick() {
    ReadOptions();
    CommitHistory(cmbFind);
    CommitHistory(cmbReplace);
    {
        TReportOff quiet(FReportNotFound);
        if (OnReplaceAll) OnReplaceAll();
    }
    // No single match is waiting to be replaced after this, so Replace needs a new search.
    btnReplace->setEnabled(false);
}

void TfrmReplace::cbxAllClick() {
    // Searching all documents always goes down, so the choice is set and locked. Clearing the box
    // unlocks it but leaves Down selected.
    if (cbxAll->isChecked()) {
        rdgDirectionDown->setChecked(true);
        rdgDirection->setEnabled(false);
    } else {
        rdgDirection->setEnabled(true);
    }
}

// While the user was in another window the selection may have changed, so an enabled Replace is
// checked again. found starts as true: a hook that leaves it alone keeps the button on. Otherwise
// the focus goes to a usable control before the button is disabled.
void TfrmReplace::FormActivate() {
    if (!OnReplaceCheck || !btnReplace->isEnabled()) return;
    bool found = true;
    OnReplaceCheck(found);
    if (found) return;
    if (btnFindNext->isEnabled())
        btnFindNext->setFocus(Qt::OtherFocusReason);
    else
        cmbFind->setFocus(Qt::OtherFocusReason);
    btnReplace->setEnabled(false);
}

void TfrmReplace::FormClose() {
    // After a modal run the object must outlive this call, because RunModal still uses its
    // members; it then stays until something else deletes it, at the latest its Qt parent.
    if (!modal_) deleteLater();
    if (auto onClose = OnClose) onClose();
}

void TfrmReplace::FormResize() {
    // Replace All is the last created of the controls moved here, so once it exists the others do
    // too.
    if (!btnReplaceAll) return; // while the dialog is being built
    const int left = width() - kEdge - btnFindNext->width();
    for (QPushButton* b : {btnFindNext, btnReplace, btnReplaceAll, btnCancel})
        b->move(left, b->y());
    const int comboWidth = std::max(0, left - kComboToButton - cmbFind->x());
    cmbFind->resize(comboWidth, cmbFind->height());
    cmbReplace->resize(comboWidth, cmbReplace->height());
}

bool TfrmReplace::event(QEvent* event) {
    // The base class handles the event first, including the forwarding of status tips, and its
    // result is returned whatever the activation code does.
    const bool result = TSearchForm::event(event);
    if (event->type() == QEvent::WindowActivate) {
        // The first activation comes with showing the dialog.
        if (activations_++ > 0) Guarded([this] { FormActivate(); });
    } else if (event->type() == QEvent::Hide && !event->spontaneous()) {
        // Example: show, switch away and come back gives counts 0 and 1, so only the return runs
        // FormActivate. Minimizing is a spontaneous hide and keeps the count, so restoring the
        // window still triggers the check.
        activations_ = 0; // hidden by the program (not minimized): the next showing starts over
    }
    return result;
}
