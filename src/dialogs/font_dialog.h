// TfrmFontDialog, the program's font chooser (name, size, bold and italic, with a preview), and
// TMyFontDlg, the component that keeps the chosen font between uses and opens the dialog.
#pragma once

#include "framework/forms.h"

#include <QDialog>
#include <QObject>
#include <QString>

#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class TFontEnumerator;
class TFontList;
class TInputBoxMaster;
class TInputBoxMenu;
class TInputListBox;
class TLblEdit;
class TPliMemo;

// Font styles as a set of bits (the bits of TFontObj::FStyles).
enum TFontStyleBit : int { fsbBold = 1, fsbItalic = 2, fsbUnderline = 4, fsbStrikeOut = 8 };
using TFontStyleBits = int;

class TfrmFontDialog : public TEnhForm<QDialog> {
    Q_OBJECT
public:
    // `fonts`: where the font names come from (the font system unless a test gives others).
    explicit TfrmFontDialog(QWidget* owner, const TFontEnumerator* fonts = nullptr);
    ~TfrmFontDialog() override;

    QString FontName() const { return FName; }
    // Selects the name in the list and shows it in the preview (a name the list lacks selects
    // the family the font system shows for it).
    void SetFontName(const QString& name);
    int FontSize() const { return FSize; }
    // Selects the size in the size list and shows it (0 shows an empty box; 1 is taken as 2).
    void SetFontSize(int size);
    TFontStyleBits FontStyles() const { return FStyles; }
    void SetFontStyles(TFontStyleBits styles);
    bool Accepted() const { return FAccepted; }

    // The standard sizes offered for fonts that scale.
    static QStringList StandardSizes();

    TLblEdit* edt_lbxFont;
    TInputListBox* lbxFont;
    TLblEdit* edt_lbxSize;
    TInputListBox* lbxSize;
    QGroupBox* gbxStyle;
    QCheckBox* cbxBold;
    QCheckBox* cbxItalic;
    QLabel* Label1;
    TPliMemo* edtFontPreview;
    QPushButton* btnOk;
    QPushButton* btnCancel;
    TInputBoxMaster* zu_InputBoxMaster;
    TInputBoxMenu* zu_InputBoxMenu;

protected:
    void FormLoading() override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FontNameChanged();
    void SizeChanged();
    void cbxBoldClick();
    void cbxItalicClick();
    void btnOkClick();
    void btnCancelClick();

    void nameEdited();
    void selectName(const QString& name);
    void selectSize(int size);
    // Fills the size list and selects the size typed before, else (unless `anySize` keeps a
    // typed size the list lacks) "10", else the first.
    void fillSizes(const QStringList& sizes, bool anySize);
    // The preview in the selected name, the typed size (kept within 1 to 255) and the styles.
    void applyPreview();
    // OK and the preview text are enabled exactly when a name is selected and a size typed.
    void recheck();

    const TFontEnumerator* fonts_;
    std::unique_ptr<TFontList> FFontList;
    QString FName;
    int FSize = 10;
    TFontStyleBits FStyles = 0;
    bool FUpdating = false;
    bool FStandardSizes = false;
    bool FAccepted = false;
    bool nameSet_ = false;
    bool sizeSet_ = false;
    int handledName_ = -2; // the list entry FontNameChanged last ran for
    QColor previewText_;
};

// The component: the font it keeps, and Execute to let the user change it.
class TMyFontDlg : public QObject {
    Q_OBJECT
public:
    explicit TMyFontDlg(QObject* owner = nullptr) : QObject(owner) {}

    QString FontName = QStringLiteral("MS Sans Serif");
    int FontSize = 10;
    TFontStyleBits FontStyles = 0;
    // Where the dialog's font names come from (null: the font system).
    const TFontEnumerator* Fonts = nullptr;

    // Opens the dialog on the kept font (over `parent`); on OK the kept font takes the choice.
    bool Execute(QWidget* parent);
};
