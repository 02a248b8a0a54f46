// TfrmPrint: the controls of the four pages, their key filters, the unit conversion of the
// margins, the font page with its sizes and preview, and the flags the component reads.
#include "print/print_dialog.h"

#include "controls/input_box.h"
#include "controls/labelled_controls.h"
#include "dialogs/font_list.h"
#include "framework/wait_cursor.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Builds the print dialog's widgets, keeps them consistent with each other and leaves the results
// in fields. Changes made by code raise FUpdating, which makes several change handlers return
// early or skip their work, while NewValues records a change only when the dialog is visible. Font
// name and size may be set before the font list exists; they are then held until FormLoading
// builds the list and applies them. Print and Close both accept through btnOkClick, and only Print
// sets FPrintPressed.
constexpr const char* HintProperty = "quilloryHint";

// isDigit() also accepts decimal digits of other scripts, so the limit of 128 narrows the set to 0
// to 9.
bool IsIntegerKey(QChar c) {
    return c.isDigit() && c.unicode() < 128;
}

// Both decimal separators are accepted because MarginBoxValue turns a comma into a point before
// parsing. How many separators are typed is not checked here.
bool IsMarginKey(QChar c) {
    return IsIntegerKey(c) || c == QLatin1Char('.') || c == QLatin1Char(',');
}

const QStringList StandardSizes = {"8",  "9",  "10", "11", "12", "14", "16", "18", "20",
                                   "22", "24", "26", "28", "36", "48", "66", "72"};

// The first 10 characters of a margin box as a number (0 when not a number).
double MarginBoxValue(const QString& text) {
    QString t = text.left(10).trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0.0;
}

} // namespace

// The full hint is stored as a property so that HintOf can return it unchanged; the tool tip and
// status tip get just the long part.
void SetControlHint(QWidget* widget, const QString& hint) {
    widget->setProperty(HintProperty, hint);
    // A hint has the form "short|long": "|Print all document" shows "Print all document", and a
    // hint without a bar is shown whole.
    const QString longHint =
        hint.contains(QLatin1Char('|')) ? hint.section(QLatin1Char('|'), 1) : hint;
    widget->setToolTip(longHint);
    widget->setStatusTip(longHint);
}

QString TfrmPrint::HintOf(const QWidget* widget) {
    return widget->property(HintProperty).toString();
}

// Returning true swallows the key press before the control sees it. Control characters and keys
// without text, such as Backspace and the arrows, pass, so editing still works. One character
// outside the set drops the whole press. Only key presses are filtered, so code reading the box
// must still cope with other text.
bool TKeySetFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const QString text = static_cast<QKeyEvent*>(event)->text();
        for (const QChar c : text)
            if (c.unicode() >= 32 && c.unicode() != 127 && !allowed_(c)) return true;
    }
    return QObject::eventFilter(watched, event);
}

// The pages are built before any signal is connected: the connections need the widgets those
// functions create, and the initial values set while building then reach no handler of this
// dialog.
TfrmPrint::TfrmPrint(QWidget* owner)
    : TProForm<QDialog>(TNoMinimize{}, owner,
                        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                            Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("frmPrint"));
    setWindowTitle(QStringLiteral("Print"));
    SetControlHint(this, QStringLiteral("|Print..."));
    setModal(true);
    setSizeGripEnabled(false);

    pgcPrint = new QTabWidget(this);
    pgcPrint->setObjectName(QStringLiteral("pgcPrint"));
    pgcPrint->addTab(buildPrintPage(), QStringLiteral("&1. Print"));
    pgcPrint->addTab(buildMarginsPage(), QStringLiteral("&2. Margins"));
    pgcPrint->addTab(buildFontPage(), QStringLiteral("&3. Font"));
    pgcPrint->addTab(buildOtherPage(), QStringLiteral("&4. Other"));

    const auto button = [this](const char* name, const QString& text, const QString& hint) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        // With auto-default off, a focused button does not take over as the default, so Enter
        // keeps going to Print.
        b->setAutoDefault(false);
        SetControlHint(b, hint);
        return b;
    };
    btnOk = button("btnOk", QStringLiteral("Print"),
                   QStringLiteral("|Save settings and Start printing"));
    btnOk->setDefault(true);
    btnClose = button("btnClose", QStringLiteral("Close"),
                      QStringLiteral("|Save options and close dialog box without printing"));
    btnCancel = button("btnCancel", QStringLiteral("Cancel"),
                       QStringLiteral("|Cancel printing and changes to settings"));
    btnHelp = button("btnHelp", QStringLiteral("&Help"), QString());
    btnHelp->hide();

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(btnOk);
    buttons->addWidget(btnClose);
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnHelp);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(pgcPrint, 1);
    layout->addLayout(buttons);

    InputBoxMaster1 = new TInputBoxMaster(this, QStringLiteral("InputBoxMaster1"));
    InputBoxMaster1->SetUseContextMenu(true);

    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(true); });
    connect(btnClose, &QPushButton::clicked, this, [this] { btnOkClick(false); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
    // toggled fires for the button switched off as well as the one switched on, so one change of
    // range can call NewValues more than once.
    connect(rbtAll, &QRadioButton::toggled, this, [this] { NewValues(); });
    connect(rbtSelection, &QRadioButton::toggled, this, [this] { NewValues(); });
    connect(rbtPages, &QRadioButton::toggled, this, [this] { rbtPagesClick(); });
    connect(edtFrom, &TPliEdit::OnChange, this, [this] { SetPages(); });
    connect(edtTo, &TPliEdit::OnChange, this, [this] { SetPages(); });
    for (TLblEdit* e : {edtCopies, edtLeft, edtRight, edtTop, edtBottom, edtNumberFormat, edtTitle,
                        edtDateFilter})
        connect(e, &TPliEdit::OnChange, this, [this] { NewValues(); });
    for (QCheckBox* c : {cbxCollate, cbxPrintToFile, cbxLandscape, cbxWordWrap, cbxDocFont, cbxPdf})
        connect(c, &QCheckBox::toggled, this, [this] { NewValues(); });
    for (TLblComboBox* c : {cmbPageNumbers, cmbHeader, cmbFooter})
        connect(c, &TPliComboBox::OnListPick, this, [this] { NewValues(); });
    connect(cmbUnits, &TPliComboBox::OnListPick, this, [this] { cmbUnitsListPick(); });
    connect(cmbPrinterFont, &TPliComboBox::OnListPick, this, [this] { cmbPrinterFontListPick(); });
    // The size box can be typed in, so its text changes are followed; the unit and font boxes only
    // offer their lists and are followed by picks.
    connect(cmbFontSize, &TPliComboBox::OnChange, this, [this] { SizeChanged(); });
    // The numbers are the bits of FStyles: 1 for bold, 2 for italic. SetFontStyles takes the same
    // bits.
    connect(cbxBold, &QCheckBox::toggled, this, [this] { StyleClick(cbxBold, 1); });
    connect(cbxItalic, &QCheckBox::toggled, this, [this] { StyleClick(cbxItalic, 2); });

    // Key sets: integer keys for the page and copy boxes, margin keys (integer keys in pixels).
    auto* integers = new TKeySetFilter(this, IsIntegerKey);
    for (TLblEdit* e : {edtFrom, edtTo, edtCopies})
        e->installEventFilter(integers);
    // FUnits is read at each key press, so a change of units changes the allowed keys without
    // installing a new filter. Index 2 is pixels, which are whole numbers and need no separator.
    auto* margins = new TKeySetFilter(
        this, [this](QChar c) { return FUnits == 2 ? IsIntegerKey(c) : IsMarginKey(c); });
    for (TLblEdit* e : {edtLeft, edtRight, edtTop, edtBottom})
        e->installEventFilter(margins);
    auto* digits = new TKeySetFilter(this, IsIntegerKey);
    cmbFontSize->installEventFilter(digits);
    // Typing in an editable combo box goes to its inner line edit, so the filter has to sit there
    // as well as on the box.
    if (cmbFontSize->lineEdit()) cmbFontSize->lineEdit()->installEventFilter(digits);
}

TfrmPrint::~TfrmPrint() = default;

// A maxLength of 0 or less leaves the control's own limit in place. The bar put before the hint
// makes all of it the long part, so callers pass plain text.
TLblEdit* TfrmPrint::makeEdit(QWidget* parent, const char* name, const QString& label,
                              const QString& hint, int maxLength) {
    auto* e = new TLblEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->SetLabelText(label);
    e->SetLabelPos(lpLeft);
    if (maxLength > 0) e->setMaxLength(maxLength);
    SetControlHint(e, QStringLiteral("|") + hint);
    return e;
}

// With listOnly the user can only pick an item; otherwise the box also takes typed text, as the
// font size box needs.
TLblComboBox* TfrmPrint::makeCombo(QWidget* parent, const char* name, const QString& label,
                                   const QString& hint, const QStringList& items, bool listOnly) {
    auto* c = new TLblComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->SetLabelText(label);
    c->SetLabelPos(lpLeft);
    c->SetStyle(listOnly ? csDropDownList : csDropDown);
    for (const QString& item : items)
        c->AddString(item);
    SetControlHint(c, QStringLiteral("|") + hint);
    return c;
}

namespace {

// A grid row: the control's own label, then the control.
void AddRow(QGridLayout* grid, int row, QWidget* control, QLabel* label, int column = 0) {
    if (label) grid->addWidget(label, row, column);
    grid->addWidget(control, row, column + 1);
}

} // namespace

// Only All can be chosen at first: the Pages and Selection buttons and both page number boxes
// start disabled.
QWidget* TfrmPrint::buildPrintPage() {
    // Created without a parent: addTab in the constructor takes the page over, together with the
    // controls on it.
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tabPrint"));
    gbxPrintRange = new QGroupBox(QStringLiteral("Print Range"), page);
    gbxPrintRange->setObjectName(QStringLiteral("gbxPrintRange"));
    rbtAll = new QRadioButton(QStringLiteral("&All"), gbxPrintRange);
    rbtAll->setObjectName(QStringLiteral("rbtAll"));
    SetControlHint(rbtAll, QStringLiteral("|Print all document"));
    rbtAll->setChecked(true);
    rbtPages = new QRadioButton(QStringLiteral("&Pages"), gbxPrintRange);
    rbtPages->setObjectName(QStringLiteral("rbtPages"));
    SetControlHint(rbtPages, QStringLiteral("|Print selected page range"));
    rbtPages->setEnabled(false);
    edtFrom = makeEdit(gbxPrintRange, "edtFrom", QStringLiteral("&from:"),
                       QStringLiteral("Start printing from"), 5);
    edtFrom->SetText(QStringLiteral("1"));
    edtFrom->SetTextAlignment(Qt::AlignRight);
    edtFrom->setEnabled(false);
    edtTo = makeEdit(gbxPrintRange, "edtTo", QStringLiteral("t&o:"),
                     QStringLiteral("Last page to print (0 means till the end)"), 5);
    edtTo->setEnabled(false);
    rbtSelection = new QRadioButton(QStringLiteral("&Selection"), gbxPrintRange);
    rbtSelection->setObjectName(QStringLiteral("rbtSelection"));
    SetControlHint(rbtSelection, QStringLiteral("|Print only selected text"));
    rbtSelection->setEnabled(false);
    auto* range = new QGridLayout(gbxPrintRange);
    range->addWidget(rbtAll, 0, 0, 1, 5);
    range->addWidget(rbtPages, 1, 0);
    // The Pages button takes column 0, "from" columns 1 and 2, "to" columns 3 and 4, which is why
    // the other two buttons span 5 columns.
    AddRow(range, 1, edtFrom, edtFrom->LabelComponent(), 1);
    AddRow(range, 1, edtTo, edtTo->LabelComponent(), 3);
    range->addWidget(rbtSelection, 2, 0, 1, 5);

    gbxCopies = new QGroupBox(QStringLiteral("Copies"), page);
    gbxCopies->setObjectName(QStringLiteral("gbxCopies"));
    edtCopies = makeEdit(gbxCopies, "edtCopies", QStringLiteral("Number of &Copies:"),
                         QStringLiteral("Number of copies to print"), 4);
    edtCopies->SetText(QStringLiteral("1"));
    cbxCollate = new QCheckBox(QStringLiteral("Collat&e"), gbxCopies);
    cbxCollate->setObjectName(QStringLiteral("cbxCollate"));
    SetControlHint(cbxCollate, QStringLiteral("|Prints copies in page number order when checked"));
    auto* copies = new QGridLayout(gbxCopies);
    AddRow(copies, 0, edtCopies, edtCopies->LabelComponent());
    copies->addWidget(cbxCollate, 1, 0, 1, 2);

    cbxPrintToFile = new QCheckBox(QStringLiteral("Print To &File"), page);
    cbxPrintToFile->setObjectName(QStringLiteral("cbxPrintToFile"));
    SetControlHint(cbxPrintToFile, QStringLiteral("|Print to file instead of printer"));
    cbxLandscape = new QCheckBox(QStringLiteral("&Landscape"), page);
    cbxLandscape->setObjectName(QStringLiteral("cbxLandscape"));
    SetControlHint(cbxLandscape,
                   QStringLiteral("|When checked, the print job prints horizontally on the page"));

    cbxPdf = new QCheckBox(QStringLiteral("Print To P&DF File"), page);
    cbxPdf->setObjectName(QStringLiteral("cbxPdf"));
    SetControlHint(cbxPdf,
                   QStringLiteral("|Write a PDF file named like the document instead of printing"));
    // Hidden at first, because a PDF file is a separate choice only where a real printer exists
    // too.
    cbxPdf->hide();

    auto* layout = new QGridLayout(page);
    layout->addWidget(gbxPrintRange, 0, 0, 2, 1, Qt::AlignTop);
    layout->addWidget(gbxCopies, 0, 1, Qt::AlignTop);
    auto* checks = new QVBoxLayout;
    checks->addWidget(cbxPrintToFile);
    checks->addWidget(cbxLandscape);
    checks->addWidget(cbxPdf);
    layout->addLayout(checks, 1, 1, Qt::AlignTop);
    // An empty last row takes the spare height, so the groups stay at the top of the page.
    layout->setRowStretch(2, 1);
    return page;
}

QWidget* TfrmPrint::buildMarginsPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tabMargins"));
    // The order of the items matters: their indexes 0, 1 and 2 are the values of FUnits, which the
    // unit conversion and the margin key filter test by number.
    cmbUnits = makeCombo(
        page, "cmbUnits", QStringLiteral("&Units:"),
        QStringLiteral("Units of measurement used for margins"),
        {QStringLiteral("Inches"), QStringLiteral("Centimeters"), QStringLiteral("Pixels")}, true);
    cbxWordWrap = new QCheckBox(QStringLiteral("&Word Wrap"), page);
    cbxWordWrap->setObjectName(QStringLiteral("cbxWordWrap"));
    SetControlHint(cbxWordWrap, QStringLiteral("|Wrap long lines"));
    gbxMargins = new QGroupBox(QStringLiteral("Margins"), page);
    gbxMargins->setObjectName(QStringLiteral("gbxMargins"));
    const auto margin = [this](const char* name, const char* label, const char* hint) {
        TLblEdit* e = makeEdit(gbxMargins, name, QLatin1String(label), QLatin1String(hint), 6);
        e->SetTextAlignment(Qt::AlignRight);
        return e;
    };
    edtLeft = margin("edtLeft", "&Left:", "Size of left margin");
    edtRight = margin("edtRight", "&Right:", "Size of right margin");
    edtTop = margin("edtTop", "&Top:", "Size of top margin");
    edtBottom = margin("edtBottom", "&Bottom:", "Size of bottom margin");
    auto* grid = new QGridLayout(gbxMargins);
    AddRow(grid, 0, edtLeft, edtLeft->LabelComponent(), 0);
    AddRow(grid, 0, edtRight, edtRight->LabelComponent(), 2);
    AddRow(grid, 1, edtTop, edtTop->LabelComponent(), 0);
    AddRow(grid, 1, edtBottom, edtBottom->LabelComponent(), 2);

    auto* layout = new QGridLayout(page);
    AddRow(layout, 0, cmbUnits, cmbUnits->LabelComponent());
    layout->addWidget(cbxWordWrap, 0, 2);
    layout->addWidget(gbxMargins, 1, 0, 1, 3);
    layout->setRowStretch(2, 1);
    return page;
}

QWidget* TfrmPrint::buildFontPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tabFont"));
    cmbPrinterFont = makeCombo(page, "cmbPrinterFont", QStringLiteral("&Font Name:"),
                               QStringLiteral("Printer font name"), {}, true);
    // Sorting means a position in this box need not match the position in FFontList, so the picked
    // font is looked up by its name.
    cmbPrinterFont->SetSorted(true);
    // Starts without sizes: they depend on the font and are filled in by cmbPrinterFontListPick.
    cmbFontSize = makeCombo(page, "cmbFontSize", QStringLiteral("Font &Size:"),
                            QStringLiteral("Printer font size"), {}, false);
    cbxBold = new QCheckBox(QStringLiteral("&Bold"), page);
    cbxBold->setObjectName(QStringLiteral("cbxBold"));
    SetControlHint(cbxBold, QStringLiteral("|Set bold style"));
    cbxItalic = new QCheckBox(QStringLiteral("&Italic"), page);
    cbxItalic->setObjectName(QStringLiteral("cbxItalic"));
    SetControlHint(cbxItalic, QStringLiteral("|Set italic style"));
    cbxDocFont = new QCheckBox(QStringLiteral("&Use Document Font"), page);
    cbxDocFont->setObjectName(QStringLiteral("cbxDocFont"));
    SetControlHint(cbxDocFont, QStringLiteral("Use current document font instead of printer font"));
    edtFontPreview = new TLblMemo(page);
    edtFontPreview->setObjectName(QStringLiteral("edtFontPreview"));
    edtFontPreview->SetLabelText(QStringLiteral("Preview Printer Font:"));
    edtFontPreview->SetLabelPos(lpTop);
    edtFontPreview->SetText(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUWWXYZ\n1234567890\nTest Current Font"));
    edtFontPreview->setReadOnly(true);
    // Without wrapping, the sample keeps its three lines even in a large font.
    edtFontPreview->SetWordWrap(false);
    SetControlHint(edtFontPreview, QStringLiteral("|Preview printer font"));

    auto* layout = new QGridLayout(page);
    AddRow(layout, 0, cmbPrinterFont, cmbPrinterFont->LabelComponent());
    AddRow(layout, 1, cmbFontSize, cmbFontSize->LabelComponent());
    auto* styles = new QHBoxLayout;
    styles->addWidget(cbxBold);
    styles->addWidget(cbxItalic);
    styles->addWidget(cbxDocFont);
    layout->addLayout(styles, 2, 0, 1, 2);
    layout->addWidget(edtFontPreview->LabelComponent(), 3, 0, 1, 2);
    layout->addWidget(edtFontPreview, 4, 0, 1, 2);
    layout->setColumnStretch(1, 1);
    return page;
}

QWidget* TfrmPrint::buildOtherPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tabOther"));
    gbxOther = new QGroupBox(QStringLiteral("Header and Footer"), page);
    gbxOther->setObjectName(QStringLiteral("gbxOther"));
    cmbPageNumbers = makeCombo(gbxOther, "cmbPageNumbers", QStringLiteral("Page &Numbers:"),
                               QStringLiteral("Page numbers and their position"),
                               {QStringLiteral("[None]"), QStringLiteral("Top, left"),
                                QStringLiteral("Top, right"), QStringLiteral("Top, center"),
                                QStringLiteral("Bottom, left"), QStringLiteral("Bottom, right"),
                                QStringLiteral("Bottom, center")},
                               true);
    edtNumberFormat =
        makeEdit(gbxOther, "edtNumberFormat", QStringLiteral("N&umber Format:"),
                 QStringLiteral("Format of page number (%d indicates number position)"), 20);
    edtNumberFormat->SetText(QStringLiteral("%d"));
    const QStringList info = {QStringLiteral("[None]"), QStringLiteral("Date"),
                              QStringLiteral("Title"), QStringLiteral("Date + Title"),
                              QStringLiteral("Title + Date")};
    cmbHeader = makeCombo(gbxOther, "cmbHeader", QStringLiteral("&Header:"),
                          QStringLiteral("Information to print as header"), info, true);
    cmbFooter = makeCombo(gbxOther, "cmbFooter", QStringLiteral("&Footer:"),
                          QStringLiteral("Information to print as footer"), info, true);
    // A length of 0 sets no limit, so a long document name fits.
    edtTitle = makeEdit(gbxOther, "edtTitle", QStringLiteral("&Title:"),
                        QStringLiteral("Text used for header or footer (if enabled)"), 0);
    edtDateFilter =
        makeEdit(gbxOther, "edtDateFilter", QStringLiteral("&Date Filter:"),
                 QStringLiteral("Format the date and time string according to filter"), 80);
    auto* grid = new QGridLayout(gbxOther);
    AddRow(grid, 0, cmbPageNumbers, cmbPageNumbers->LabelComponent(), 0);
    AddRow(grid, 0, edtNumberFormat, edtNumberFormat->LabelComponent(), 2);
    AddRow(grid, 1, cmbHeader, cmbHeader->LabelComponent(), 0);
    AddRow(grid, 1, cmbFooter, cmbFooter->LabelComponent(), 2);
    AddRow(grid, 2, edtTitle, edtTitle->LabelComponent(), 0);
    // AddRow gave the box a single cell; adding it again moves it to span columns 1 to 3, the full
    // width beside its label.
    grid->addWidget(edtTitle, 2, 1, 1, 3);
    AddRow(grid, 3, edtDateFilter, edtDateFilter->LabelComponent(), 0);
    grid->addWidget(edtDateFilter, 3, 1, 1, 3);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(gbxOther);
    layout->addStretch();
    return page;
}

void TfrmPrint::SetupForm() {
    FScreenCentred = true;
    FAutoPlacement = false; // the dialog does not remember its position
}

// The order counts: the font list must be filled and FUpdating lowered before a stored name or
// size is applied, because SetFontName and SetFontSize return early otherwise.
void TfrmPrint::FormLoading() {
    TWaitCursor wait;
    TProForm<QDialog>::FormLoading();
    SetScalable(true);
    SetFixedSize(true);
    // Grows the dialog to at least 450 by 250 but keeps a larger size. The design size is taken
    // afterwards so that it includes this growth.
    resize(std::max(width(), 450), std::max(height(), 250));
    FDesignWidth = width();
    FDesignHeight = height();
    // Converting to or from pixels needs the device's resolution, so without one the units cannot
    // be changed.
    cmbUnits->setEnabled(ResolutionX > 0);
    FUpdating = true;
    // A font source supplied in fonts_ takes the place of the system's fonts.
    FFontList = std::make_unique<TFontList>(true, fonts_ ? *fonts_ : SystemFonts());
    for (int i = 0; i < FFontList->Count(); ++i)
        cmbPrinterFont->AddString(FFontList->Item(i)->FName);
    FUpdating = false;
    // The name goes before the size because picking a font refills the size list. A stored size of
    // 13 is not a standard size: applied first, it would be replaced by 10 when the list is
    // filled; applied last, it stays as typed text.
    if (fontSet_) {
        const QString name = fontName_;
        fontSet_ = false;
        SetFontName(name);
    }
    if (sizeSet_) {
        const int size = fontSize_;
        sizeSet_ = false;
        SetFontSize(size);
    }
    LoadedInputControls(this);
}

// Closing the window this way skips btnOkClick, so the font fields are not read from the controls
// and FAccepted and FPrintPressed keep their values.
void TfrmPrint::closeEvent(QCloseEvent* event) {
    hide();
    event->accept();
}

// Values filled in before the dialog is shown are not changes by the user, so they leave FChanged
// alone.
void TfrmPrint::NewValues() {
    if (isVisible()) FChanged = true;
}

void TfrmPrint::rbtPagesClick() {
    if (FUpdating) return;
    // The handler also runs when Pages is switched off; the focus moves just when it is switched
    // on, and not before the dialog is visible.
    if (rbtPages->isChecked() && isVisible()) edtFrom->setFocus();
    NewValues();
}

// Editing either page number selects the Pages range, so the user need not click it first. Numbers
// filled in while the dialog is hidden leave the range as it was, and a disabled Pages button is
// not selected.
void TfrmPrint::SetPages() {
    NewValues();
    if (isVisible() && !rbtPages->isChecked() && rbtPages->isEnabled()) rbtPages->setChecked(true);
}

// An index outside 0 to 2 is kept as -1, meaning no unit. The margin texts are not converted here:
// they must already be in the new unit. Only a pick from the list converts them.
void TfrmPrint::SetUnits(int index) {
    FUpdating = true;
    FUnits = index >= 0 && index <= 2 ? index : -1;
    cmbUnits->SelectIndexLoading(FUnits);
    FUpdating = false;
}

void TfrmPrint::cmbUnitsListPick() {
    if (FUpdating) return;
    const int to = cmbUnits->ItemIndex();
    if (to < 0 || to > 2) return;
    const int from = FUnits;
    // When the old unit is unknown (-1) or a resolution is missing there is nothing to convert
    // from, so the numbers stay and just the unit changes.
    if (ResolutionX > 0 && ResolutionY > 0 && from >= 0 && from != to) {
        NewValues();
        // The resolution is in pixels per inch. At 600, 1 inch becomes 2.54 cm or 600 pixels, and
        // 300 pixels become 300 / 600 = 0.5 inch or 300 * 2.54 / 600 = 1.27 cm. The old and new
        // units differ here, so each last branch has just one case left.
        const auto factor = [&](int resolution) {
            const double r = resolution;
            static constexpr double cm = 2.54;
            if (from == 0) return to == 1 ? cm : r;
            if (from == 1) return to == 0 ? 1 / cm : r / cm;
            return to == 0 ? 1 / r : cm / r;
        };
        // A printer can have different resolutions across and down the page, so left and right use
        // the horizontal one, top and bottom the vertical one.
        const double fx = factor(ResolutionX);
        const double fy = factor(ResolutionY);
        // Text that is no number counts as 0. Pixels are written whole, other units with two
        // decimals: at 300 pixels per inch, 1.25 cm is 147.64 and becomes "148", and going back
        // gives 1.253, shown as "1.25".
        const auto convert = [&](TLblEdit* box, double f) {
            double v = MarginBoxValue(box->Text());
            if (v > 0) v *= f;
            box->SetText(to == 2 ? QString::number(static_cast<qint64>(std::nearbyint(v)))
                                 : QString::number(v, 'f', 2));
        };
        convert(edtLeft, fx);
        convert(edtRight, fx);
        convert(edtTop, fy);
        convert(edtBottom, fy);
    }
    // Set last, because the conversion above still needs the old unit. From here on the margin key
    // filter follows the new one.
    FUnits = to;
}

// A size of 0 or less empties the box. A listed size is selected as an item; another one, such as
// 13 among the standard sizes, is put in as text.
void TfrmPrint::selectSize(int size) {
    const QString text = size > 0 ? QString::number(size) : QString();
    const int index = text.isEmpty() ? -1 : cmbFontSize->IndexOfText(text);
    if (index >= 0)
        cmbFontSize->SelectIndexLoading(index);
    else
        cmbFontSize->SetValueLoading(text);
}

// Refills the size list to suit the chosen font, then brings the preview in line. SetFontName
// calls it too, so a name set by code goes through the same steps as a pick.
void TfrmPrint::cmbPrinterFontListPick() {
    if (FUpdating) return;
    FUpdating = true;
    NewValues();
    const int index = cmbPrinterFont->ItemIndex();
    // Read before the list is cleared, because pick() tries to keep this size.
    const QString typed = cmbFontSize->Text();
    TFontObj* font =
        index >= 0 && FFontList ? FFontList->Find(cmbPrinterFont->ItemText(index)) : nullptr;
    // Keeps the current size if the new list has it, else takes 10, else the first entry. With
    // sizes 8, 13 and 16 and "14" in the box, neither 14 nor 10 is found, so 8 is selected.
    const auto pick = [&](const QStringList& sizes) {
        int i = sizes.indexOf(typed);
        if (i < 0) i = sizes.indexOf(QStringLiteral("10"));
        if (i < 0 && !sizes.isEmpty()) i = 0;
        if (i >= 0) cmbFontSize->SelectIndexLoading(i);
    };
    if (!font) {
        // With no font chosen there are no sizes to offer. Clearing the flag makes the next
        // scalable font fill the list again.
        cmbFontSize->ClearItems();
        FStandardSizes = false;
    } else if (!font->Scalable()) {
        // A font that does not scale offers just the sizes it contains.
        QStringList sizes;
        for (int s : font->FSizes)
            sizes << QString::number(s);
        cmbFontSize->ClearItems();
        for (const QString& s : sizes)
            cmbFontSize->AddString(s);
        FStandardSizes = false;
        pick(sizes);
    } else if (!FStandardSizes) {
        // Reached only when the standard sizes are not in the box yet. Going from one scalable
        // font to another leaves the list alone, and with it a typed size such as 13 that pick()
        // would replace.
        cmbFontSize->ClearItems();
        for (const QString& s : StandardSizes)
            cmbFontSize->AddString(s);
        FStandardSizes = true;
        pick(StandardSizes);
    }
    FUpdating = false;
    // Without a font the preview keeps its old family; refreshPreviewColor below hides its text
    // instead.
    if (font) {
        QFont f = edtFontPreview->font();
        f.setFamily(font->FName);
        edtFontPreview->setFont(f);
    }
    applySizeToPreview();
    refreshPreviewColor();
}

void TfrmPrint::SetFontName(const QString& name) {
    // Names are cut to 31 characters, as in btnOkClick, so the comparison below works on the cut
    // name.
    const QString n = name.left(31);
    // The shortcut applies only while the dialog is visible. A hidden one applies even the name it
    // already holds, as is needed for a name stored before the font list existed.
    if (n == fontName_ && isVisible()) return;
    fontName_ = n;
    if (!FFontList) {
        fontSet_ = true; // applied once the list is built
        return;
    }
    if (FUpdating) return;
    const int index = cmbPrinterFont->IndexOfText(n);
    // A name that is not in the list leaves no font selected, and the call below then empties the
    // size list.
    cmbPrinterFont->SelectIndexLoading(index);
    cmbPrinterFontListPick();
    refreshPreviewColor();
}

// A size of 0 or less leaves the size box empty: the preview then keeps its font size and its text
// is hidden. Before the font list exists the size is only stored, with sizeSet_ telling
// FormLoading to apply it.
void TfrmPrint::SetFontSize(int size) {
    if (size == 1) size = 2;
    if (size == fontSize_ && isVisible()) return;
    fontSize_ = size;
    if (!FFontList) {
        sizeSet_ = true;
        return;
    }
    if (FUpdating) return;
    // Keeps SizeChanged from updating the preview in the middle of the selection; it is updated
    // once below.
    FUpdating = true;
    selectSize(size);
    FUpdating = false;
    applySizeToPreview();
    refreshPreviewColor();
}

void TfrmPrint::SetFontStyles(int styles) {
    FStyles = styles;
    // Ticking the boxes fires their toggled signals. Without the flag StyleClick would take that
    // for the user's doing and set FChanged, which it does even in a hidden dialog.
    FUpdating = true;
    cbxBold->setChecked(styles & 1);
    cbxItalic->setChecked(styles & 2);
    FUpdating = false;
    QFont f = edtFontPreview->font();
    f.setBold(styles & 1);
    f.setItalic(styles & 2);
    edtFontPreview->setFont(f);
}

void TfrmPrint::SizeChanged() {
    NewValues();
    // While code is changing the boxes, or with no font chosen, the preview's size is left alone
    // and only the text's visibility is brought up to date.
    if (FUpdating || cmbPrinterFont->ItemIndex() < 0) {
        refreshPreviewColor();
        return;
    }
    applySizeToPreview();
    refreshPreviewColor();
}

// Text that is no number previews at 12 points, and an empty box leaves the preview as it is, so
// clearing the box to type a new size does not make the sample jump.
void TfrmPrint::applySizeToPreview() {
    const QString text = cmbFontSize->Text();
    if (text.isEmpty()) return;
    bool ok = false;
    int size = text.toInt(&ok);
    if (!ok) size = 12;
    // QFont takes only point sizes above 0, so "0" becomes 1, and the box is corrected to match.
    // FUpdating keeps that correction from running this method again through SizeChanged.
    if (size < 1) {
        size = 1;
        FUpdating = true;
        cmbFontSize->SetValueLoading(QStringLiteral("1"));
        FUpdating = false;
    }
    QFont f = edtFontPreview->font();
    if (f.pointSize() != size) {
        // The cap concerns the preview alone: with "1200" typed, the sample shows 999 points while
        // the box keeps 1200.
        f.setPointSize(std::min(size, 999));
        edtFontPreview->setFont(f);
    }
}

// Hides the sample while the font or the size is missing by drawing its text in the background
// colour, so the control keeps its place and its content.
void TfrmPrint::refreshPreviewColor() {
    QPalette p = edtFontPreview->palette();
    const bool visible = !cmbFontSize->Text().isEmpty() && cmbPrinterFont->ItemIndex() >= 0;
    p.setColor(QPalette::Text, visible ? QColor(Qt::black) : p.color(QPalette::Base));
    edtFontPreview->setPalette(p);
}

// Changes one bit and leaves the other: with both styles set FStyles is 3, and clearing italic
// gives 3 & ~2 = 1, bold alone.
void TfrmPrint::StyleClick(QCheckBox* box, int style) {
    if (FUpdating) return;
    if (box->isChecked())
        FStyles |= style;
    else
        FStyles &= ~style;
    QFont f = edtFontPreview->font();
    f.setBold(FStyles & 1);
    f.setItalic(FStyles & 2);
    edtFontPreview->setFont(f);
    FChanged = true;
}

// Shared by Print and Close. The font name, size and document font choice are read from the
// controls only here, whereas FStyles and FUnits are kept current while the user works.
void TfrmPrint::btnOkClick(bool print) {
    FUseDocFont = cbxDocFont->isChecked();
    FFontName = cmbPrinterFont->Text().left(31);
    bool ok = false;
    FFontSize = cmbFontSize->Text().toInt(&ok);
    // An empty or unreadable size is handed on as 0.
    if (!ok) FFontSize = 0;
    FAccepted = true;
    // Set before accept(), so the flag is ready when the dialog ends. Close does not clear it.
    if (print) FPrintPressed = true;
    accept();
}

// FAccepted stays as it was, which tells this ending from Close. FStyles and FUnits may already
// hold the user's changes, so they count only after an accepted dialog.
void TfrmPrint::btnCancelClick() {
    reject();
}
