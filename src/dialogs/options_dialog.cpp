// The preferences and document-properties dialog.
#include "dialogs/options_dialog.h"

#include "controls/pli_edit.h"
#include "framework/message_boxes.h"
#include "framework/modal.h"
#include "text/option_values.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// A hint "short|long": the short part is the tool tip, the long one the status line's text.
void setHint(QWidget* w, const QString& hint) {
    // "Search...|Browse disk" gives the tip "Search..." and the status text "Browse disk". With a
    // leading bar no tip is set, and without a bar the whole hint serves as both.
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    const QString shortHint = bar < 0 ? hint : hint.left(bar);
    const QString longHint = bar < 0 ? hint : hint.mid(bar + 1);
    if (!shortHint.isEmpty()) w->setToolTip(shortHint);
    w->setStatusTip(longHint);
}

QCheckBox* check(const QString& name, const QString& caption, QWidget* parent) {
    auto* c = new QCheckBox(caption, parent);
    c->setObjectName(name);
    return c;
}

QLineEdit* edit(const QString& name, QWidget* parent, int maxLength = 0) {
    auto* e = new TPliEdit(parent);
    e->setObjectName(name);
    // 0 leaves the edit box at its built-in limit.
    if (maxLength > 0) e->setMaxLength(maxLength);
    return e;
}

QPushButton* button(const QString& name, const QString& caption, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    // Otherwise a push button in a dialog becomes the default one when it has the focus, and Enter
    // would press it instead of OK.
    b->setAutoDefault(false);
    return b;
}

// A label whose mnemonic focuses the control.
QLabel* label(const QString& caption, QWidget* buddy, QWidget* parent) {
    auto* l = new QLabel(caption, parent);
    l->setBuddy(buddy);
    return l;
}

QColor systemWindowColor() {
    return QApplication::palette().color(QPalette::Base);
}

QColor toColor(int value) {
    // The two system values are tested before the general check for negative numbers, which would
    // turn either into the window colour if it were negative. Other values hold red in the lowest
    // byte: 0xFF8000 gives red 0, green 128 and blue 255.
    if (value == kColorWindow) return systemWindowColor();
    if (value == kColorWindowText) return QApplication::palette().color(QPalette::Text);
    if (value < 0) return systemWindowColor();
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

// The system window colour stays the system colour, so that it follows the desktop's theme.
int fromColor(const QColor& c) {
    if (c == systemWindowColor()) return kColorWindow;
    // The reverse packing of toColor: red 0, green 128 and blue 255 make 0xFF8000 again.
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

void showColors(QPlainTextEdit* memo, const QColor& page, const QColor& text) {
    QPalette p = memo->palette();
    p.setColor(QPalette::Base, page);
    p.setColor(QPalette::Text, text);
    memo->setPalette(p);
}

} // namespace

// Builds all four pages in both modes and then strips three of them for document properties, so
// the member pointers are valid whichever mode is used. Nothing is written to a record here;
// LoadRecord and StoreRecord carry the values in and out.
TDlgOptions::TDlgOptions(QWidget* parent, bool documentProperties, int pixelsPerInch,
                         const TPreferencesRec& defaults)
    : QDialog(parent), docProps_(false), ppi_(pixelsPerInch), defaults_(defaults) {
    setObjectName("DlgOptions");
    setWindowTitle("Preferences");
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName("PageControl");
    buildProgramPage();
    buildDocumentPage();
    buildFiltersPage();
    buildMiscPage();

    auto* box = new QDialogButtonBox(this);
    ok_ = box->addButton(QDialogButtonBox::Ok);
    ok_->setObjectName("OKBtn");
    box->addButton(QDialogButtonBox::Cancel)->setObjectName("CancelBtn");
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    layout->addWidget(box);
    ok_->setDefault(true);
    ok_->setFocus();
    if (documentProperties) switchToDocumentProperties();
}

void TDlgOptions::buildProgramPage() {
    programPage_ = new QWidget;
    auto* group = new QGroupBox("Options", programPage_);
    stayOnTop_ = check("CBStayOnTop", "Stay On &Top", group);
    largeButtons_ = check("CBLargeButtons", "Use L&arge Buttons", group);
    hideButtons_ = check("CBHideButtons", "&Hide Toolbar", group);
    hideStatus_ = check("CBHideStatus", "Hide Stat&us Line", group);
    autoLoad_ = check("CBAutoLoad", "Auto &Load Files", group);
    keepPos_ = check("CBKeepPos", "Auto Save &Position", group);
    hideMenu_ = check("CBHideMenu", "Hide &Menu", group);
    makeBackups_ = check("CBMakeBackups", "Make &Backups", group);
    useTray_ = check("CBUseSysTray", "Use System T&ray", group);
    autoSave_ = check("CBAutoSaveFile", "Auto &Save Files", group);
    autoLoadFavorites_ = check("CBAutoLoadFavorites", "Auto Load &Favorites", group);
    autoRefresh_ = check("CBAutoRefresh", "Aut&o Refresh", group);
    setHint(autoRefresh_,
            "|Set this if text disappears when you toggle word wrap or resize the window");
    QCheckBox* order[] = {stayOnTop_, largeButtons_, hideButtons_,       hideStatus_,
                          autoLoad_,  keepPos_,      hideMenu_,          makeBackups_,
                          useTray_,   autoSave_,     autoLoadFavorites_, autoRefresh_};
    auto* grid = new QGridLayout(group);
    // Fills column by column, six rows each: index 7 (makeBackups_) lands in row 1 of column 1.
    for (int i = 0; i < 12; ++i)
        grid->addWidget(order[i], i % 6, i / 6);
    // The editing options every page shares, below the others.
    manyUndoLevels_ = check("CBManyUndoLevels", "Many Undo Le&vels", group);
    setHint(manyUndoLevels_, "|Undo steps back through all changes of a document; Redo is "
                             "Ctrl+Shift+Z");
    showLineNumbers_ = check("CBShowLineNumbers", "Show Line &Numbers", group);
    setHint(showLineNumbers_, "|Show the number of each line in a margin left of the text");
    grid->addWidget(manyUndoLevels_, 6, 0);
    grid->addWidget(showLineNumbers_, 6, 1);
    defaultDir_ = edit("edtDefaultDir", programPage_);
    setHint(defaultDir_, "|Default directory for File Open/Save dialog box");
    auto* form = new QFormLayout;
    form->addRow(label("&Directory:", defaultDir_, programPage_), defaultDir_);
    auto* v = new QVBoxLayout(programPage_);
    v->addWidget(group);
    v->addLayout(form);
    v->addStretch();
    // The two auto-load choices exclude each other.
    connect(autoLoad_, &QCheckBox::toggled, this, [this](bool on) {
        if (on) autoLoadFavorites_->setChecked(false);
    });
    connect(autoLoadFavorites_, &QCheckBox::toggled, this, [this](bool on) {
        if (on) autoLoad_->setChecked(false);
    });
    tabs_->addTab(programPage_, "&1. Program");
}

void TDlgOptions::buildDocumentPage() {
    documentPage_ = new QWidget;
    auto* group = new QGroupBox("Options", documentPage_);
    wordWrap_ = check("CBWordWrap", "&Word Wrap", group);
    dosText_ = check("CBDosText", "Dos &ASCII", group);
    unixFormat_ = check("CBUnixFormat", "UNIX Format", group);
    // These two describe one document's file, so they stay disabled until
    // switchToDocumentProperties enables them.
    dosText_->setEnabled(false);
    unixFormat_->setEnabled(false);
    auto* gv = new QVBoxLayout(group);
    gv->addWidget(wordWrap_);
    gv->addWidget(dosText_);
    gv->addWidget(unixFormat_);
    font_ = button("BBFont", "&Font", documentPage_);
    sample_ = new QPlainTextEdit(documentPage_);
    sample_->setObjectName("edtSample");
    sample_->setReadOnly(true);
    sample_->setPlainText("ABCDEFGHIJKLMNOPQRSTUWWXYZ\n1234567890\nTest Current Font");
    tabWidth_ = edit("edtTabWidth", documentPage_);
    setHint(tabWidth_, "|Tab settings (use semi-colon to separate values)");
    // Limits the characters alone; text such as "1;;." passes here, and ConvertTabSettings has the
    // final say on whether it is a valid setting.
    tabWidth_->setValidator(
        new QRegularExpressionValidator(QRegularExpression("[0-9.;]*"), tabWidth_));
    units_ = new QComboBox(documentPage_);
    units_->setObjectName("cmbUnits");
    units_->addItems({"Inches", "Centimeters", "Pixels"});
    default_ = check("cbxDefault", "&Default", documentPage_);
    setHint(default_, "|When checked, uses settings from program preferences");
    default_->setVisible(false);

    auto* top = new QHBoxLayout;
    top->addWidget(group);
    auto* fontColumn = new QVBoxLayout;
    fontColumn->addWidget(font_);
    fontColumn->addWidget(default_);
    fontColumn->addStretch();
    top->addLayout(fontColumn);
    auto* form = new QFormLayout;
    form->addRow(new QLabel("Sample Font:", documentPage_), sample_);
    form->addRow(label("Tab &Settings:", tabWidth_, documentPage_), tabWidth_);
    form->addRow(label("Tab &Units:", units_, documentPage_), units_);
    auto* v = new QVBoxLayout(documentPage_);
    v->addLayout(top);
    v->addLayout(form);

    connect(font_, &QPushButton::clicked, this, &TDlgOptions::fontClick);
    // Connected after the items were added, as the first addItems moves the index from -1 to 0 and
    // would call unitsChanged during the build.
    connect(units_, &QComboBox::currentIndexChanged, this, &TDlgOptions::unitsChanged);
    // textEdited comes from the user's editing and not from setText, so converting the text to
    // another unit does not count as an edit.
    connect(tabWidth_, &QLineEdit::textEdited, this, [this] {
        tabEdited_ = true;
        clearDefault();
    });
    // toggled also fires when code changes the box, which is why clearDefault checks loading_.
    connect(wordWrap_, &QCheckBox::toggled, this, [this] { clearDefault(); });
    connect(default_, &QCheckBox::clicked, this, &TDlgOptions::defaultChecked);
    tabs_->addTab(documentPage_, "&2. Documents");
}

void TDlgOptions::buildFiltersPage() {
    filtersPage_ = new QWidget;
    description_ = edit("edtDescription", filtersPage_, 60);
    wildCards_ = edit("edtWildCards", filtersPage_, 60);
    filters_ = new QListWidget(filtersPage_);
    filters_->setObjectName("lbxFilters");
    setHint(filters_, "|List of file filters (total size must not exceed 255 characters)");
    filters_->setDragDropMode(QAbstractItemView::InternalMove);
    new_ = button("btnNew", "&New", filtersPage_);
    delete_ = button("btnDelete", "D&elete", filtersPage_);
    moveUp_ = button("btnMoveUp", "Move &Up", filtersPage_);
    moveDown_ = button("btnMoveDown", "Move D&own", filtersPage_);
    defaultExt_ = edit("edtDefaultExt", filtersPage_);

    auto* grid = new QGridLayout(filtersPage_);
    grid->addWidget(label("&Description:", description_, filtersPage_), 0, 0);
    grid->addWidget(description_, 0, 1);
    grid->addWidget(label("&Wild Cards:", wildCards_, filtersPage_), 1, 0);
    grid->addWidget(wildCards_, 1, 1);
    grid->addWidget(label("F&ilters:", filters_, filtersPage_), 2, 0, Qt::AlignTop);
    grid->addWidget(filters_, 2, 1);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {new_, delete_, moveUp_, moveDown_})
        buttons->addWidget(b);
    buttons->addStretch();
    grid->addLayout(buttons, 0, 2, 3, 1);
    grid->addWidget(label("Default E&xtension:", defaultExt_, filtersPage_), 3, 0);
    grid->addWidget(defaultExt_, 3, 1);

    connect(filters_, &QListWidget::currentRowChanged, this, &TDlgOptions::filterSelected);
    // Leaving either edit box, or pressing Enter in it, writes its text into the list entry, so
    // there is no separate apply button.
    connect(description_, &QLineEdit::editingFinished, this, &TDlgOptions::commitFilterEdits);
    connect(wildCards_, &QLineEdit::editingFinished, this, &TDlgOptions::commitFilterEdits);
    connect(new_, &QPushButton::clicked, this, &TDlgOptions::newFilter);
    connect(delete_, &QPushButton::clicked, this, &TDlgOptions::deleteFilter);
    connect(moveUp_, &QPushButton::clicked, this, [this] { moveFilter(-1); });
    connect(moveDown_, &QPushButton::clicked, this, [this] { moveFilter(1); });
    // After a drag the row being edited has a new number, and shownFilter_ must follow or the next
    // commit would write into a different entry. moveFilter takes and reinserts its item instead,
    // which does not signal rowsMoved, and so updates the number itself.
    connect(filters_->model(), &QAbstractItemModel::rowsMoved, this, [this] {
        shownFilter_ = filters_->currentRow();
        updateFilterButtons();
    });
    tabs_->addTab(filtersPage_, "&3. File Filters");
}

void TDlgOptions::buildMiscPage() {
    miscPage_ = new QWidget;
    dateFilter_ = edit("edtDateFilter", miscPage_, 80);
    setHint(dateFilter_, "|Format the date and time string according to filter");
    browser_ = edit("edtBrowser", miscPage_);
    searchBrowser_ = button("btnSearchBrowser", "...", miscPage_);
    setHint(searchBrowser_, "Search...|Browse disk to find program");
    // Two characters at most, so the indent cannot exceed 99; StoreRecord deals with an empty box
    // and with 0.
    indentWidth_ = edit("edtIndentWidth", miscPage_, 2);
    indentWidth_->setText("1");
    indentWidth_->setValidator(
        new QRegularExpressionValidator(QRegularExpression("[0-9]*"), indentWidth_));
    pageColor_Button_ = button("btnPageColor", "&Page Color...", miscPage_);
    textColorButton_ = button("brnTextColor", "&Text Color...", miscPage_);
    preview_ = new QPlainTextEdit(miscPage_);
    preview_->setObjectName("edtPreviewColors");
    preview_->setReadOnly(true);
    preview_->setPlainText("Preview page\nand text colors");
    colorTabs_ = check("CBColorTabs", "&Color Tabs", miscPage_);
    defColors_ = check("cbxDefColors", "Default", miscPage_);
    setHint(defColors_, "|When checked, uses Windows default colors");

    auto* form = new QFormLayout;
    form->addRow(label("Date &Filter:", dateFilter_, miscPage_), dateFilter_);
    auto* browserRow = new QHBoxLayout;
    browserRow->addWidget(browser_);
    browserRow->addWidget(searchBrowser_);
    form->addRow(label("Web &Browser:", browser_, miscPage_), browserRow);
    form->addRow(label("Indent &Size:", indentWidth_, miscPage_), indentWidth_);
    auto* colors = new QGridLayout;
    colors->addWidget(pageColor_Button_, 0, 0);
    colors->addWidget(textColorButton_, 1, 0);
    colors->addWidget(defColors_, 2, 0);
    colors->addWidget(preview_, 0, 1, 3, 1);
    colors->addWidget(colorTabs_, 3, 0);
    auto* v = new QVBoxLayout(miscPage_);
    v->addLayout(form);
    v->addLayout(colors);

    connect(searchBrowser_, &QPushButton::clicked, this, &TDlgOptions::searchBrowser);
    connect(pageColor_Button_, &QPushButton::clicked, this, [this] { pickColor(true); });
    connect(textColorButton_, &QPushButton::clicked, this, [this] { pickColor(false); });
    // clicked rather than toggled, so setChecked in LoadRecord, pickColor and the handler itself
    // does not call the handler.
    connect(defColors_, &QCheckBox::clicked, this, &TDlgOptions::defaultColorsChanged);
    tabs_->addTab(miscPage_, "&4. Miscellaneous");
}

void TDlgOptions::switchToDocumentProperties() {
    docProps_ = true;
    setWindowTitle("Current Document Properties");
    // The index is looked up anew for each page because removing one shifts the rest. The document
    // page is then the only tab left, which is why index 0 can be renamed below.
    for (QWidget* page : {miscPage_, filtersPage_, programPage_}) {
        tabs_->removeTab(tabs_->indexOf(page));
        page->setParent(this); // kept (hidden) so that their controls stay valid
        page->hide();
    }
    tabs_->setTabText(0, "Properties");
    dosText_->setEnabled(true);
    unixFormat_->setEnabled(true);
    default_->setVisible(true);
}

// Fills the controls for the current mode from the record. loading_ stays on throughout, since
// setting the word wrap box would otherwise untick Default just after it was loaded.
void TDlgOptions::LoadRecord(const TPreferencesRec& r) {
    loading_ = true;
    if (docProps_) {
        dosText_->setChecked(r.DosAscii);
        unixFormat_->setChecked(r.FileFormat == 1);
        default_->setChecked(r.UseDefaults);
    } else {
        useTray_->setChecked(r.UseTray);
        autoSave_->setChecked(r.AutoSaveFiles);
        autoRefresh_->setChecked(r.AutoRefresh);
        stayOnTop_->setChecked(r.StayOnTop);
        autoLoad_->setChecked(r.AutoLoadFiles);
        // If a record has both auto-load options set, loading files wins.
        autoLoadFavorites_->setChecked(r.AutoLoadFavorites && !r.AutoLoadFiles);
        keepPos_->setChecked(r.AutoSavePos);
        makeBackups_->setChecked(r.MakeBackups);
        largeButtons_->setChecked(r.LargeButtons);
        hideMenu_->setChecked(r.HideMenu);
        hideButtons_->setChecked(r.HideToolBar);
        hideStatus_->setChecked(r.HideStatusLine);
        manyUndoLevels_->setChecked(r.ManyUndoLevels);
        showLineNumbers_->setChecked(r.ShowLineNumbers);
        defaultDir_->setText(r.DefaultDirectory);
        // The running total starts as the length of the stored string. Later edits adjust it by
        // their differences instead of joining the list again.
        filterSize_ = int(r.FileFilter.size());
        // Clearing and filling the list can move its current row; the flag keeps filterSelected
        // from committing the edit boxes into a half-built list.
        updating_ = true;
        filters_->clear();
        for (const TFilterItem& f : ParseFilterString(r.FileFilter)) {
            auto* item = new QListWidgetItem(f.Description, filters_);
            item->setData(Qt::UserRole, f.WildCards);
        }
        updating_ = false;
        // No entry is being edited until the user picks one.
        shownFilter_ = -1;
        updateFilterButtons();
        defaultExt_->setText(r.DefaultExtension);
        // The box stands for one exact pair, the system window colour with black text (0); any
        // other pair leaves it unticked.
        defColors_->setChecked(r.PageColor == kColorWindow && r.TextColor == 0);
        colorTabs_->setChecked(r.ColorTabs);
        indentWidth_->setText(QString::number(r.IndentSize));
        dateFilter_->setText(r.DateFilter);
        browser_->setText(r.BrowserPath);
    }
    wordWrap_->setChecked(r.WordWrap);
    // Qt needs a positive point size, so 0 or less is shown as 10.
    QFont font(r.FontName, r.FontSize > 0 ? r.FontSize : 10);
    font.setBold(r.Bold);
    font.setItalic(r.Italic);
    setSampleFont(font);
    setColors(toColor(r.PageColor), toColor(r.TextColor));
    // Set before the combo box, so that unitsChanged sees an equal index and returns. Otherwise it
    // would try to convert the text left in the edit box from before.
    shownUnits_ = qBound(0, r.TabUnits, 2);
    units_->setCurrentIndex(shownUnits_);
    // The record holds tab settings in inches whatever unit is displayed. If the conversion fails,
    // the stored text is shown as it is, so that the user can see and correct it.
    tabWidth_->setText(
        ConvertTabSettings(r.TabSettings, TTabUnit::Inches, TTabUnit(shownUnits_), ppi_)
            .value_or(r.TabSettings));
    // As long as this stays false StoreRecord leaves the stored settings alone, so opening the
    // dialog and pressing OK does not push them through two conversions.
    tabEdited_ = false;
    loading_ = false;
}

// Writes back just the fields the current mode shows and leaves the rest of the record as it was.
// It works on the closed dialog, whose controls still hold their values.
void TDlgOptions::StoreRecord(TPreferencesRec& r) {
    ok_->setFocus(); // an edit box with pending changes commits them on losing the focus
    // Called directly as well, so that the commit does not depend on a focus change taking place.
    // A second run finds nothing modified and changes nothing. In document mode the filter boxes
    // are empty and it returns early.
    commitFilterEdits();
    if (docProps_) {
        r.DosAscii = dosText_->isChecked();
        r.FileFormat = unixFormat_->isChecked() ? 1 : 0;
        r.UseDefaults = default_->isChecked();
    } else {
        r.UseTray = useTray_->isChecked();
        r.AutoSaveFiles = autoSave_->isChecked();
        r.AutoLoadFavorites = autoLoadFavorites_->isChecked();
        r.AutoRefresh = autoRefresh_->isChecked();
        r.StayOnTop = stayOnTop_->isChecked();
        r.AutoLoadFiles = autoLoad_->isChecked();
        r.AutoSavePos = keepPos_->isChecked();
        r.LargeButtons = largeButtons_->isChecked();
        r.HideMenu = hideMenu_->isChecked();
        r.HideToolBar = hideButtons_->isChecked();
        r.HideStatusLine = hideStatus_->isChecked();
        r.ManyUndoLevels = manyUndoLevels_->isChecked();
        r.ShowLineNumbers = showLineNumbers_->isChecked();
        r.DefaultDirectory = defaultDir_->text();
        std::vector<TFilterItem> list;
        // Read from the list widget itself, so the saved order is the one on screen, after any
        // moves or drags. The wild cards travel as each item's user data.
        for (int i = 0; i < filters_->count(); ++i)
            list.push_back(
                {filters_->item(i)->text(), filters_->item(i)->data(Qt::UserRole).toString()});
        r.FileFilter = JoinFilterList(list);
        r.DefaultExtension = defaultExt_->text();
        r.MakeBackups = makeBackups_->isChecked();
        r.PageColor = defColors_->isChecked() ? kColorWindow : fromColor(pageColor_);
        r.TextColor = fromColor(textColor_);
        r.ColorTabs = colorTabs_->isChecked();
        const int indent = indentWidth_->text().toInt();
        // An empty box converts to 0, and both that and a typed 0 are stored as 1.
        r.IndentSize = indent > 0 ? indent : 1;
        r.DateFilter = dateFilter_->text().left(80);
        r.BrowserPath = browser_->text();
    }
    r.WordWrap = wordWrap_->isChecked();
    r.FontName = sampleFont_.family().left(31);
    r.FontSize = sampleFont_.pointSize();
    r.Bold = sampleFont_.bold();
    r.Italic = sampleFont_.italic();
    r.TabUnits = shownUnits_;
    // Invalid text is reported and the old settings stay in the record; the fields stored above
    // keep their new values.
    if (tabEdited_) {
        if (auto inches = ConvertTabSettings(tabWidth_->text(), TTabUnit(shownUnits_),
                                             TTabUnit::Inches, ppi_))
            r.TabSettings = *inches;
        else
            ShowError("Error: '" + tabWidth_->text() + "' is not a valid tab setting");
    }
}

bool TDlgOptions::Execute(QWidget* owner, TPreferencesRec& r, bool documentProperties,
                          int pixelsPerInch, const TPreferencesRec& defaults) {
    TDlgOptions dialog(owner, documentProperties, pixelsPerInch, defaults);
    dialog.LoadRecord(r);
    // The record is first written after OK, so a cancelled dialog leaves it untouched.
    if (RunModal(dialog) != QDialog::Accepted) return false;
    dialog.StoreRecord(r);
    return true;
}

void TDlgOptions::setSampleFont(const QFont& font) {
    // The member copy, not the sample box's font, is what StoreRecord saves.
    sampleFont_ = font;
    sample_->setFont(font);
    if (!docProps_) preview_->setFont(font);
}

// Updates the fields and both samples but not the Default box; callers decide about that, as
// LoadRecord has already set it from the record.
void TDlgOptions::setColors(const QColor& page, const QColor& text) {
    pageColor_ = page;
    textColor_ = text;
    showColors(sample_, page, text);
    showColors(preview_, page, text);
}

void TDlgOptions::clearDefault() {
    // Once the user changes a setting of the document it no longer follows the preferences.
    // Changes made by code under loading_ do not count, and in preferences mode the box is not in
    // use.
    if (docProps_ && !loading_) default_->setChecked(false);
}

void TDlgOptions::fontClick() {
    QFontDialog dialog(sampleFont_, this);
    if (RunModal(dialog) != QDialog::Accepted) return;
    const QFont chosen = dialog.selectedFont();
    if (chosen.family() == sampleFont_.family() && chosen.pointSize() == sampleFont_.pointSize())
        return;
    setSampleFont(chosen);
    clearDefault();
}

// The text is always in the unit shownUnits_, and this method keeps the two in step by converting
// the text before it moves the number.
void TDlgOptions::unitsChanged(int index) {
    if (index < 0 || index == shownUnits_) return;
    if (!tabWidth_->text().isEmpty()) {
        const auto converted =
            ConvertTabSettings(tabWidth_->text(), TTabUnit(shownUnits_), TTabUnit(index), ppi_);
        if (!converted) {
            ShowError("Error: '" + tabWidth_->text() + "' is not a valid tab setting");
            // Puts the old unit back. This calls the method again, but with an index equal to
            // shownUnits_, so the inner call returns at once.
            units_->setCurrentIndex(shownUnits_);
            return;
        }
        tabWidth_->setText(*converted);
    }
    shownUnits_ = index;
}

// Ticking Default copies word wrap, tab settings and font from the preferences; unticking changes
// nothing. The unit stays as chosen, and the tab text is converted to it.
void TDlgOptions::defaultChecked(bool on) {
    if (!on) return;
    loading_ = true; // the defaults loaded here must not clear the box again
    wordWrap_->setChecked(defaults_.WordWrap);
    tabWidth_->setText(
        ConvertTabSettings(defaults_.TabSettings, TTabUnit::Inches, TTabUnit(shownUnits_), ppi_)
            .value_or(defaults_.TabSettings));
    // setText does not mark an edit, so it is done by hand; without it StoreRecord would keep the
    // document's former tab settings.
    tabEdited_ = true;
    QFont font(defaults_.FontName, defaults_.FontSize > 0 ? defaults_.FontSize : 10);
    font.setBold(defaults_.Bold);
    font.setItalic(defaults_.Italic);
    setSampleFont(font);
    loading_ = false;
}

void TDlgOptions::defaultColorsChanged(bool on) {
    if (on)
        setColors(systemWindowColor(), QColor(Qt::black));
    else
        defColors_->setChecked(pageColor_ == systemWindowColor() && textColor_ == Qt::black);
}

void TDlgOptions::pickColor(bool page) {
    QColorDialog dialog(page ? pageColor_ : textColor_, this);
    if (RunModal(dialog) != QDialog::Accepted) return;
    if (page)
        setColors(dialog.selectedColor(), textColor_);
    else
        setColors(pageColor_, dialog.selectedColor());
    // Worked out from the result, so choosing the default pair by hand ticks the box too.
    defColors_->setChecked(pageColor_ == systemWindowColor() && textColor_ == Qt::black);
}

void TDlgOptions::searchBrowser() {
    TFileDialogRequest request;
    request.title = "Search for Web Browser";
    request.filter = "Program (*.exe)|*.exe|All Files (*.*)|*";
    request.fileName = browser_->text();
    const TFileDialogResult result = RunFileDialog(request);
    // After a cancelled search the path typed before stays.
    if (result.accepted && !result.files.isEmpty()) browser_->setText(result.files.first());
    browser_->setFocus();
}

// --- The filter list editor ---

int TDlgOptions::filterRow() const {
    // The number of the entry in the edit boxes, or -1 if there is none or the list has become too
    // short for it.
    return shownFilter_ >= 0 && shownFilter_ < filters_->count() ? shownFilter_ : -1;
}

void TDlgOptions::filterSelected() {
    if (updating_) return;
    // Must come before shownFilter_ changes: the edit boxes still hold the previous entry's text,
    // and the commit writes it to the row that number names.
    commitFilterEdits();
    shownFilter_ = filters_->currentRow();
    QListWidgetItem* item = filters_->currentItem();
    // These copies are the base for measuring how much an edit grows the list and the text to
    // return to if it is refused.
    committedDescription_ = item ? item->text() : QString();
    committedWildCards_ = item ? item->data(Qt::UserRole).toString() : QString();
    description_->setText(committedDescription_);
    wildCards_->setText(committedWildCards_);
    description_->setModified(false);
    wildCards_->setModified(false);
    updateFilterButtons();
}

void TDlgOptions::updateFilterButtons() {
    const int row = filters_->currentRow();
    delete_->setEnabled(row >= 0);
    moveUp_->setEnabled(row > 0);
    moveDown_->setEnabled(row >= 0 && row < filters_->count() - 1);
}

// Does more than check: an accepted size becomes the new running total, so call it once per change
// and then make that change. 253 is accepted and 254 refused. A refusal puts the committed texts
// back into the modified boxes and clears their flags.
bool TDlgOptions::sizeCheck(int newSize) {
    if (newSize > 253) {
        ShowMessageBox(kFilterSizeError, TMsgKind::Error, mbOK);
        if (description_->isModified()) description_->setText(committedDescription_);
        if (wildCards_->isModified()) wildCards_->setText(committedWildCards_);
        description_->setModified(false);
        wildCards_->setModified(false);
        return false;
    }
    filterSize_ = newSize;
    return true;
}

void TDlgOptions::commitFilterEdits() {
    if (updating_) return;
    const int row = filterRow();
    // No entry is being edited, so a typed description starts a new one; wild cards alone are not
    // enough. In an empty list "Text" and "*.txt" give 0 + 4 + 5 + 1 = 10.
    if (row < 0) {
        const QString d = description_->text();
        if (d.isEmpty()) return;
        const QString w = wildCards_->text();
        const int grown =
            filterSize_ + int(d.size() + w.size()) + 1 + (filters_->count() > 1 ? 1 : 0);
        if (!sizeCheck(grown)) return;
        // Making the new item current would run filterSelected in the middle of this; the flag
        // stops that, and the lines below do its bookkeeping instead.
        updating_ = true;
        auto* item = new QListWidgetItem(d, filters_);
        item->setData(Qt::UserRole, w);
        filters_->setCurrentItem(item);
        updating_ = false;
        shownFilter_ = filters_->row(item);
        committedDescription_ = d;
        committedWildCards_ = w;
        description_->setModified(false);
        wildCards_->setModified(false);
        updateFilterButtons();
        return;
    }
    QListWidgetItem* item = filters_->item(row);
    if (wildCards_->isModified()) {
        const QString w = wildCards_->text();
        // Counts just the difference: with a total of 40, changing "*.txt" to "*.txt;*.log" goes
        // from 5 to 11 characters and gives 46. If it is refused, sizeCheck has also reset a
        // changed description and its flag, so the next block is skipped.
        if (sizeCheck(filterSize_ + int(w.size() - committedWildCards_.size())) &&
            w != committedWildCards_) {
            item->setData(Qt::UserRole, w);
            committedWildCards_ = w;
        }
        wildCards_->setModified(false);
    }
    if (description_->isModified()) {
        const QString d = description_->text();
        if (sizeCheck(filterSize_ + int(d.size() - committedDescription_.size())) &&
            d != committedDescription_) {
            item->setText(d);
            committedDescription_ = d;
        }
        description_->setModified(false);
    }
}

void TDlgOptions::newFilter() {
    // Stops short of the 253 that sizeCheck allows, so that a nearly full list does not gain an
    // entry there is hardly room to fill in.
    if (filterSize_ >= 247) {
        ShowMessageBox(kFilterSizeError, TMsgKind::Error, mbOK);
        return;
    }
    // The entry shown is still blank, so the user is sent to it instead of getting a second one.
    if (filterRow() >= 0 && description_->text().isEmpty() && committedWildCards_.isEmpty()) {
        description_->setFocus();
        return;
    }
    commitFilterEdits();
    auto* item = new QListWidgetItem("New", filters_);
    item->setData(Qt::UserRole, QString());
    // This runs filterSelected, which loads "New" into the description box; selecting it all lets
    // the first key typed replace it.
    filters_->setCurrentItem(item);
    description_->setFocus();
    description_->selectAll();
}

void TDlgOptions::deleteFilter() {
    const int row = filters_->currentRow();
    if (row < 0) return;
    const int before = filters_->count();
    QListWidgetItem* item = filters_->item(row);
    const int parts = int(item->text().size() + item->data(Qt::UserRole).toString().size());
    // Takes off both texts and two separators: "Text" with "*.txt" lowers a total of 40 by 9 + 2
    // to 29. Removing the last entry sets 0 outright.
    filterSize_ = before == 1 ? 0 : filterSize_ - parts - 1 - 1;
    updating_ = true;
    // takeItem hands the item over to the caller, so it has to be deleted here. The flag is up
    // because the removal can change the current row.
    delete filters_->takeItem(row);
    updating_ = false;
    // Row and edit boxes are emptied before another entry is selected. Otherwise filterSelected's
    // commit would find the deleted entry's description with no row and add it again.
    shownFilter_ = -1;
    description_->clear();
    wildCards_->clear();
    description_->setModified(false);
    wildCards_->setModified(false);
    if (filters_->count() > 0) {
        filters_->setCurrentRow(qMax(0, row - 1));
        // Called directly because the wanted row may already be current after the removal, in
        // which case no signal comes. Deleting row 2 shows row 1; deleting row 0 shows the new row
        // 0.
        filterSelected();
    } else {
        new_->setFocus();
        updateFilterButtons();
    }
}

void TDlgOptions::moveFilter(int delta) {
    // Pending text goes into its entry while the row numbers still agree. A move past either end,
    // or without a selection, then does nothing.
    commitFilterEdits();
    const int row = filters_->currentRow();
    const int to = row + delta;
    if (row < 0 || to < 0 || to >= filters_->count()) return;
    updating_ = true;
    QListWidgetItem* item = filters_->takeItem(row);
    filters_->insertItem(to, item);
    filters_->setCurrentRow(to);
    updating_ = false;
    shownFilter_ = to;
    // At an end of the list the button just used is about to be disabled, so the focus goes to the
    // opposite one first and keyboard users keep their place.
    if (to == 0) moveDown_->setFocus();
    if (to == filters_->count() - 1) moveUp_->setFocus();
    updateFilterButtons();
}
