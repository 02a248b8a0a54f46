// TDlgOptions: the preferences dialog (four pages of program options) and, in its other mode,
// the current document's properties. It edits a copy of one TPreferencesRec.
#pragma once

#include "dialogs/options_record.h"

#include <QColor>
#include <QDialog>
#include <QFont>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

class TDlgOptions : public QDialog {
    Q_OBJECT
public:
    // `defaults`: the program's current options, loaded by "&Default" in document-properties
    // mode. `pixelsPerInch`: the editor's screen resolution, for tab positions in pixels.
    TDlgOptions(QWidget* parent, bool documentProperties, int pixelsPerInch,
                const TPreferencesRec& defaults = {});

    void LoadRecord(const TPreferencesRec& r);
    // Writes the controls back into the record (only the fields of the current mode).
    void StoreRecord(TPreferencesRec& r);

    bool DocumentProperties() const { return docProps_; }
    int FilterSize() const { return filterSize_; }
    // Runs the dialog; on OK the record takes the controls' values.
    static bool Execute(QWidget* owner, TPreferencesRec& r, bool documentProperties,
                        int pixelsPerInch, const TPreferencesRec& defaults = {});

private:
    void buildProgramPage();
    void buildDocumentPage();
    void buildFiltersPage();
    void buildMiscPage();
    void switchToDocumentProperties();

    void setSampleFont(const QFont& font);
    void setColors(const QColor& page, const QColor& text);
    void clearDefault();
    void fontClick();
    void unitsChanged(int index);
    void defaultChecked(bool on);
    void defaultColorsChanged(bool on);
    void pickColor(bool page);
    void searchBrowser();

    // The filter list editor; the running size estimates the joined string's length.
    void filterSelected();
    void commitFilterEdits();
    bool sizeCheck(int newSize);
    void newFilter();
    void deleteFilter();
    void moveFilter(int delta);
    void updateFilterButtons();
    int filterRow() const;

    bool docProps_;
    int ppi_;
    TPreferencesRec defaults_;
    bool loading_ = false;
    bool updating_ = false;
    int shownFilter_ = -1;
    int filterSize_ = 0;
    int shownUnits_ = 0;
    bool tabEdited_ = false;
    QString committedDescription_;
    QString committedWildCards_;
    QFont sampleFont_;
    QColor pageColor_;
    QColor textColor_;

    QTabWidget* tabs_ = nullptr;
    QWidget* programPage_ = nullptr;
    QWidget* documentPage_ = nullptr;
    QWidget* filtersPage_ = nullptr;
    QWidget* miscPage_ = nullptr;
    QCheckBox *stayOnTop_, *largeButtons_, *hideButtons_, *hideStatus_, *autoLoad_, *keepPos_,
        *hideMenu_, *makeBackups_, *useTray_, *autoSave_, *autoLoadFavorites_, *autoRefresh_;
    QCheckBox *manyUndoLevels_, *showLineNumbers_; // the editing options of every page
    QLineEdit* defaultDir_;
    QCheckBox *wordWrap_, *dosText_, *unixFormat_, *default_;
    QPushButton* font_;
    QPlainTextEdit* sample_;
    QLineEdit* tabWidth_;
    QComboBox* units_;
    QLineEdit *description_, *wildCards_, *defaultExt_;
    QListWidget* filters_;
    QPushButton *new_, *delete_, *moveUp_, *moveDown_;
    QLineEdit *dateFilter_, *browser_, *indentWidth_;
    QPushButton *searchBrowser_, *pageColor_Button_, *textColorButton_, *ok_;
    QPlainTextEdit* preview_;
    QCheckBox *colorTabs_, *defColors_;
};

// The error shown when a filter edit would make the filter string too long.
inline const QString kFilterSizeError =
    QStringLiteral("Filter size is limited to 255 characters. This entry exceeds the limit!");
