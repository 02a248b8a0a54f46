// TfrmPrint: the print dialog with its four pages of settings.
#pragma once

#include "framework/forms.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TFontEnumerator;
class TFontList;
class TInputBoxMaster;
class TInputBoxMenu;
class TLblComboBox;
class TLblEdit;
class TLblMemo;

// The keys an edit lets through: control characters and the allowed printable ones; any other
// key with a character is swallowed.
class TKeySetFilter : public QObject {
public:
    using TAllowed = std::function<bool(QChar)>;
    TKeySetFilter(QObject* parent, TAllowed allowed)
        : QObject(parent), allowed_(std::move(allowed)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TAllowed allowed_;
};

class TfrmPrint : public TProForm<QDialog> {
    Q_OBJECT
public:
    explicit TfrmPrint(QWidget* owner = nullptr);
    ~TfrmPrint() override;

    // Where the font names come from (before the dialog is shown; the system's by default).
    void SetFontEnumerator(const TFontEnumerator* fonts) { fonts_ = fonts; }
    // The printer's resolution; 0 when no printer is known (the units list is disabled).
    int ResolutionX = 0;
    int ResolutionY = 0;

    // Filled by the component before showing.
    void SetUnits(int index);
    int Units() const { return FUnits; }
    void SetFontName(const QString& name);
    void SetFontSize(int size);
    void SetFontStyles(int styles);
    int FontStyles() const { return FStyles; }

    // Read by the component after the run.
    bool FPrintPressed = false;
    bool FAccepted = false;
    bool FChanged = false;
    bool FUseDocFont = false;
    QString FFontName;
    int FFontSize = 0;

    QTabWidget* pgcPrint;
    // Page 1
    QGroupBox* gbxPrintRange;
    QRadioButton* rbtAll;
    QRadioButton* rbtPages;
    TLblEdit* edtFrom;
    TLblEdit* edtTo;
    QRadioButton* rbtSelection;
    QGroupBox* gbxCopies;
    TLblEdit* edtCopies;
    QCheckBox* cbxCollate;
    QCheckBox* cbxPrintToFile;
    QCheckBox* cbxLandscape;
    // Shown where a real printer exists: a PDF file instead of the printer.
    QCheckBox* cbxPdf;
    // Page 2
    TLblComboBox* cmbUnits;
    QCheckBox* cbxWordWrap;
    QGroupBox* gbxMargins;
    TLblEdit* edtLeft;
    TLblEdit* edtRight;
    TLblEdit* edtTop;
    TLblEdit* edtBottom;
    // Page 3
    TLblComboBox* cmbPrinterFont;
    TLblComboBox* cmbFontSize;
    QCheckBox* cbxBold;
    QCheckBox* cbxItalic;
    QCheckBox* cbxDocFont;
    TLblMemo* edtFontPreview;
    // Page 4
    QGroupBox* gbxOther;
    TLblComboBox* cmbPageNumbers;
    TLblEdit* edtNumberFormat;
    TLblComboBox* cmbHeader;
    TLblComboBox* cmbFooter;
    TLblEdit* edtTitle;
    TLblEdit* edtDateFilter;
    // Buttons
    QPushButton* btnOk;
    QPushButton* btnClose;
    QPushButton* btnCancel;
    QPushButton* btnHelp;

    TInputBoxMaster* InputBoxMaster1;

    // The hint of a control as the program writes it ("short|long").
    static QString HintOf(const QWidget* widget);

protected:
    void SetupForm() override;
    void FormLoading() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void NewValues();
    void rbtPagesClick();
    void SetPages();
    void cmbUnitsListPick();
    void cmbPrinterFontListPick();
    void SizeChanged();
    void StyleClick(QCheckBox* box, int style);
    void btnOkClick(bool print);
    void btnCancelClick();
    void applySizeToPreview();
    void refreshPreviewColor();
    void selectSize(int size);
    QWidget* buildPrintPage();
    QWidget* buildMarginsPage();
    QWidget* buildFontPage();
    QWidget* buildOtherPage();
    TLblEdit* makeEdit(QWidget* parent, const char* name, const QString& label, const QString& hint,
                       int maxLength);
    TLblComboBox* makeCombo(QWidget* parent, const char* name, const QString& label,
                            const QString& hint, const QStringList& items, bool listOnly);

    std::unique_ptr<TFontList> FFontList;
    const TFontEnumerator* fonts_ = nullptr;
    int FUnits = -1;
    int FStyles = 0;
    bool FUpdating = false;
    bool FStandardSizes = false;
    bool fontSet_ = false;
    bool sizeSet_ = false;
    QString fontName_;
    int fontSize_ = 0;
};

// Sets a control's hint ("short|long"): the long text is its tool tip and status text.
void SetControlHint(QWidget* widget, const QString& hint);
