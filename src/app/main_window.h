// TQRM_FrmNotepad: the main window. A thin shell: the handlers keep their names and delegate
// to focused classes (pages and tabs, parameters, later the file layer and the settings).
#pragma once

#include "app/file_page.h"
#include "app/parameter_processor.h"
#include "app/settings.h"

#include "framework/forms.h"

#include <QMainWindow>
#include <QStringList>

#include <memory>

class QLabel;
class QMenu;
class QStackedWidget;
class QToolButton;
class TEnhTabSet;
class TFilePage;
class THandOverServer;
class TDocumentCommands;
class TFileOperations;
class THelpViewer;
class TSysTrayObj;
class TWindowSearch;
class TMainCommands;
class TSettingsKeeper;
class TPageTabs;
struct TCommandState;

struct TStartupOptions {
    QString settingsFileName;
    QStringList words;
    bool multipleCopies = false;
};

class TQRM_FrmNotepad : public TProForm<QMainWindow> {
    Q_OBJECT
public:
    explicit TQRM_FrmNotepad(const TStartupOptions& options, QWidget* parent = nullptr);
    ~TQRM_FrmNotepad() override;

    // Listens for hand-overs from later starts; false when another instance already does.
    bool StartHandOverServer();

    TFilePage* CurrentPage() const;
    TPageTabs& Pages() const { return *pages_; }
    TEnhTabSet* Tabs() const { return tabPages_; }
    TParameterProcessor& Parameters() { return parameters_; }
    bool Activated() const { return activated_; }
    // The system is too old: the window showed why and closes at once.
    bool Refused() const { return refused_; }

    bool MultipleCopies = false;
    QString SettingsFileName;
    QString LastDirectory;
    bool ClosingDown = false;
    bool SettingsFileExisted = false;
    bool ModifiedShown = false;
    // What the pages share: the settings and the temporary copies.
    TPageContext PageContext;
    bool UseLargeButtons = false;
    bool HideMenu = false;
    bool HideButtonBar = false;
    bool HideStatusBar = false;

    TMainCommands& Commands() const { return *commands_; }
    // The state the enabling rules look at.
    TCommandState CommandState() const;
    void SetHideMenu(bool value);
    void SetHideButtonBar(bool value);
    void SetUseLargeButtons(bool value);
    void SetHideStatusBar(bool value);
    // Minimizing hides the window into the tray while this is on.
    void SetMinimizeToTray(bool value);
    void ToggleMultipleCopies();

    bool NewPage(const QString& name, bool newPageWanted);
    bool ClosePage();
    void CloseAllPages();
    int FindPage(const QString& name) const;
    void SelectPage(int index);
    void UpdateCaption();
    void UpdateTabCaption(int index);
    void UpdateStatusHint();
    // The caret position of the current page in the status bar.
    void UpdateCaretPosition();
    void UpdateButtons();
    void ProcessParameter(const QString& word);

    void OpenDocument(const QString& name, bool readOnly, bool newPage);
    void OpenFiles(const QString& name, bool readOnly, bool newPage);
    bool AddFilePage(const QString& name, bool readOnly, const TFilePropRec& record, bool newPage);
    void OpenDialog();
    bool SavePage(TFilePage* page);
    bool SavePageAs(TFilePage* page, bool whole);
    TFileOperations& Files() const { return *files_; }
    TSettingsKeeper& Keeper() const { return *keeper_; }
    TDocumentCommands& Documents() const { return *documents_; }
    TWindowSearch& Search() const { return *search_; }
    // The default document font: the document area's, taken by every page that uses defaults.
    void SetDefaultFont(const QFont& font);
    // Page and text colours of the settings on the document area, the tab bar and every page.
    void ApplyPageColors();
    // The settings' page and text colours on this platform.
    QColor PaperColor() const;
    QColor InkColor() const;

    // The options of this run, as read from the settings file.
    TSettings Settings;

    // The banner shown in the status line at start.
    static QString Banner();

protected:
    bool event(QEvent* event) override;
    void SetupForm() override;
    void FirstActivate() override;
    void AppActivated() override;
    void MinimizeBlocked() override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void buildLayout();
    void registerHandlers();
    void menuOpening(QMenu* menu);
    void rebuildReopenCopy();
    void repaintIfAutoRefresh();
    void MoveToPage(int step);
    void CopyAll();
    void FocusedEdit(const char* member);
    void IncreaseBuffer();
    QString askName(const QString& caption, const QString& prompt, const QString& initial);
    void showHelp(const QString& helpFile);
    void setupPage(TFilePage* page);
    void applyPageDefaults(TFilePage* page);
    void pageChanged(TFilePage* page);
    void currentPageChanged(TFilePage* page);
    void bringForward();
    bool FormCloseQuery();

    TParameterProcessor parameters_;
    QWidget* pButtonBar_ = nullptr;
    QWidget* pSpeedButtonBar_ = nullptr;
    QToolButton* sbClosePage_ = nullptr;
    QWidget* pnlDesktop_ = nullptr;
    QStackedWidget* pageStack_ = nullptr;
    TEnhTabSet* tabPages_ = nullptr;
    QWidget* pBottomBar_ = nullptr;
    QLabel* pStatus_ = nullptr;
    QLabel* pInsert_ = nullptr;
    QLabel* pCaretPos_ = nullptr;
    TPageTabs* pages_ = nullptr;
    TMainCommands* commands_ = nullptr;
    std::unique_ptr<TFileOperations> files_;
    std::unique_ptr<TSettingsKeeper> keeper_;
    std::unique_ptr<TDocumentCommands> documents_;
    std::unique_ptr<TWindowSearch> search_;
    THelpViewer* helpViewer_ = nullptr;
    TSysTrayObj* trayIcon_ = nullptr;
    THandOverServer* handOver_ = nullptr;
    bool activated_ = false;
    bool refused_ = false;
};
