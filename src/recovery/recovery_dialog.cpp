// Recovery question and the side-by-side comparison.
#include "recovery/recovery_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTreeWidget>
#include <QVBoxLayout>

// Builds two dialogs: one asks what to do with each kept document, the other shows two texts side
// by side. In the first, the list items, the combo boxes in choices_ and the entries of rows_
// share one index, which is also the number passed to the compare callback. The buttons only set
// all_ and the dialog result; Choices() turns these and the combo boxes into an answer after the
// dialog has closed. The second finds the first differing line while it is being built and selects
// it in both panes.
TRecoveryDialog::TRecoveryDialog(const std::vector<TRow>& rows, std::function<void(int)> compare,
                                 QWidget* parent)
    : QDialog(parent), rows_(rows) {
    setObjectName(QStringLiteral("RecoveryDialog"));
    setWindowTitle(QStringLiteral("Recover Unsaved Documents"));
    auto* column = new QVBoxLayout(this);
    auto* intro = new QLabel(
        QStringLiteral("Quillory did not end normally last time. These documents had unsaved "
                       "changes, which were kept:"),
        this);
    intro->setWordWrap(true);
    column->addWidget(intro);

    list_ = new QTreeWidget(this);
    list_->setObjectName(QStringLiteral("RecoveryList"));
    list_->setColumnCount(3);
    list_->setHeaderLabels({QStringLiteral("Document"), QStringLiteral("File on disk"),
                            QStringLiteral("Unsaved version")});
    list_->setRootIsDecorated(false);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    for (size_t i = 0; i < rows.size(); ++i) {
        auto* item = new QTreeWidgetItem(list_, {rows[i].name, rows[i].onDisk});
        auto* choice = new QComboBox(list_);
        // The order must match TChoice, because SetChoice and Choices cast between the enum and
        // the combo index: Restore is 0, Keep 1, Discard 2. An untouched box stands at index 0,
        // Restore.
        choice->addItems({QStringLiteral("Restore"), QStringLiteral("Keep for later"),
                          QStringLiteral("Discard")});
        // The tree takes ownership of the box; choices_ only points to it.
        list_->setItemWidget(item, 2, choice);
        choices_.push_back(choice);
    }
    list_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    list_->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    list_->header()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    // With a stretched last section the combo column would take up spare width that is meant for
    // the document names.
    list_->header()->setStretchLastSection(false);
    column->addWidget(list_, 1);

    auto* note = new QLabel(QStringLiteral("Restored documents open as pages with unsaved "
                                           "changes; their files stay as they are until you "
                                           "save. \"Later\" keeps every version for the next "
                                           "start."),
                            this);
    note->setWordWrap(true);
    column->addWidget(note);

    auto* buttons = new QHBoxLayout;
    compareButton_ = new QPushButton(QStringLiteral("&Compare with File..."), this);
    buttons->addWidget(compareButton_);
    buttons->addStretch(1);
    restoreAll_ = new QPushButton(QStringLiteral("Restore &All"), this);
    apply_ = new QPushButton(QStringLiteral("&Do as Chosen"), this);
    auto* later = new QPushButton(QStringLiteral("&Later"), this);
    buttons->addWidget(restoreAll_);
    buttons->addWidget(apply_);
    buttons->addWidget(later);
    column->addLayout(buttons);

    // Buttons in a dialog are auto-default unless told otherwise, and would become the default on
    // getting the focus. With that turned off for the others, Enter on them still means "Restore
    // All".
    restoreAll_->setDefault(true);
    restoreAll_->setAutoDefault(true);
    apply_->setAutoDefault(false);
    later->setAutoDefault(false);
    compareButton_->setAutoDefault(false);
    connect(restoreAll_, &QPushButton::clicked, this, [this] {
        all_ = true;
        accept();
    });
    connect(apply_, &QPushButton::clicked, this, [this] {
        all_ = false;
        accept();
    });
    connect(later, &QPushButton::clicked, this, &QDialog::reject);
    connect(compareButton_, &QPushButton::clicked, this, [this, compare] {
        // The index is -1 when no item is current, and the callback may be empty; in both cases
        // the click does nothing.
        const int row = list_->indexOfTopLevelItem(list_->currentItem());
        if (row >= 0 && compare) compare(row);
    });
    connect(list_, &QTreeWidget::currentItemChanged, this, [this] { updateCompare(); });
    if (!rows.empty()) SelectRow(0);
    // With an empty list no current item changes and no signal comes, so the button is disabled by
    // this call.
    updateCompare();
    resize(640, 320);
    restoreAll_->setFocus();
}

void TRecoveryDialog::updateCompare() {
    const int row = list_->indexOfTopLevelItem(list_->currentItem());
    compareButton_->setEnabled(row >= 0 && rows_[size_t(row)].comparable);
}

void TRecoveryDialog::SetChoice(int row, TChoice choice) {
    // A row outside the list throws std::out_of_range here, since at() checks the index.
    choices_.at(size_t(row))->setCurrentIndex(int(choice));
}

void TRecoveryDialog::SelectRow(int row) {
    list_->setCurrentItem(list_->topLevelItem(row));
}

std::vector<TRecoveryDialog::TChoice> TRecoveryDialog::Choices() const {
    std::vector<TChoice> result;
    for (const QComboBox* choice : choices_) {
        // The dialog's own result() is meant, which the local vector hides. It is Rejected until
        // one of the accepting buttons is clicked, so "Later", Escape and a dialog never run all
        // give Keep, whatever the boxes show.
        if (this->result() != QDialog::Accepted)
            result.push_back(TChoice::Keep);
        else if (all_)
            result.push_back(TChoice::Restore);
        else
            result.push_back(TChoice(choice->currentIndex()));
    }
    return result;
}

namespace {
QPlainTextEdit* textPane(const QString& text, QWidget* parent) {
    auto* pane = new QPlainTextEdit(parent);
    pane->setReadOnly(true);
    // Without wrapping, a row on screen is a whole line of the text, which selectLine relies on
    // when it selects the line under the cursor.
    pane->setLineWrapMode(QPlainTextEdit::NoWrap);
    pane->setPlainText(text);
    pane->setFont(QFont(QStringLiteral("Monospace")));
    return pane;
}

int firstDifferentLine(const QString& a, const QString& b) {
    const qsizetype n = std::min(a.size(), b.size());
    qsizetype i = 0;
    while (i < n && a[i] == b[i])
        ++i;
    if (i == a.size() && i == b.size()) return 0;
    return int(QStringView(a).left(i).count(QLatin1Char('\n'))) + 1;
}

void selectLine(QPlainTextEdit* pane, int line) {
    // Blocks count from 0, lines from 1. The block exists in both panes, because the line feeds
    // counted lie in the part the texts share.
    QTextCursor cursor(pane->document()->findBlockByNumber(line - 1));
    cursor.select(QTextCursor::LineUnderCursor);
    pane->setTextCursor(cursor);
    pane->centerCursor();
}
} // namespace

TCompareDialog::TCompareDialog(const QString& title, const QString& left,
                               const QString& leftCaption, const QString& right,
                               const QString& rightCaption, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("CompareDialog"));
    setWindowTitle(title);
    // The panes show the lines without their CR.
    QString l = left, r = right;
    // Done before the comparison, so texts that differ only in CR LF against LF count as the same.
    l.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    r.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    firstDifference_ = firstDifferentLine(l, r);
    auto* column = new QVBoxLayout(this);
    column->addWidget(
        new QLabel(firstDifference_ == 0
                       ? QStringLiteral("The texts are the same.")
                       : QStringLiteral("The texts differ from line %1 on.").arg(firstDifference_),
                   this));
    auto* panes = new QHBoxLayout;
    for (const auto& [text, caption] : {std::pair{l, leftCaption}, std::pair{r, rightCaption}}) {
        auto* side = new QVBoxLayout;
        side->addWidget(new QLabel(caption, this));
        QPlainTextEdit* pane = textPane(text, this);
        // For equal texts the line is 0, which has no block, so nothing is selected.
        if (firstDifference_ > 0) selectLine(pane, firstDifference_);
        side->addWidget(pane, 1);
        panes->addLayout(side, 1);
    }
    column->addLayout(panes, 1);
    auto* close = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // The Close button has the reject role, so the box reports it through rejected.
    connect(close, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(close);
    resize(900, 560);
}
