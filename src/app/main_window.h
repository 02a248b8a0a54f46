// TQRM_FrmNotepad: the main window. A thin shell: the handlers keep their names and delegate
// to focused classes (pages and tabs, parameters, later the file layer and the settings).
#pragma once

#include "app/file_page.h"
#include "app/parameter_processor.h"
#include "app/settings.h"
#include "app/window_host.h"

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
class TDeferredActions;
class THandOverServer;
class TDocumentCommands;
class TFileOperations;
class THelpViewer;
class TSysTrayObj;
class TWindowClipbook;
class TWindowRecovery;
class TWindowSearch;
class TFavoritesFeature;
class TBrowserFeature;
class TWindowOptions;
class TWindowPrint;
class TMainCommands;
class TSettingsKeeper;
class TAuxWindows;
class TRuler;
class TSplash;
class TPageTabs;
struct TCommandState;

struct TStartupOptions {
    QString settingsFileName;
    QStringList words;
    bool multipleCopies = false;
    // The splash shown while the window is built (null: none); it closes once the window is up.
    TSplash* splash = nullptr;
};

class TQRM_FrmNotepad : public TProForm<QMainWindow>, public TWindowHost {
    Q_OBJECT
public:
    explicit TQRM_FrmNotepad(const TStartupOptions& options, QWidget* parent = nullptr);
    ~TQRM_FrmNotepad() override;

    // Listens for hand-overs from later starts; false when another instance already does.
    bool StartHandOverServer();

    // --- TWindowHost ---
    QWidget* WindowWidget() override { return this; }
    bool Activated() const override { return activated_; }
    TFilePage* CurrentPage() const override;
    TPageTabs& Pages() const override { return *pages_; }
    int FindPage(const QString& name) const override;
    void SelectPage(int index) override;
    bool NewPage(const QString& name, bool newPageWanted) override;
    bool ClosePage() override;
    void OpenDocument(const QString& name, bool readOnly, bool newPage) override;
    void OpenFiles(const QString& name, bool readOnly, bool newPage) override;
    bool SavePage(TFilePage* page) override;
    TFilePropRec PagePropertiesFor(const QString& name, bool* stored) const override;
    void RemoveFromHistory(const QString& name) override;
    QString LastDirectory() const override { return lastDirectory_; }
    void SetLastDirectory(const QString& directory) override { lastDirectory_ = directory; }
    bool PrintAfterOpen() const override { return parameters_.PrintAfterOpen; }
    TSettings& Settings() override { return settings_; }
    const TSettings& Settings() const override { return settings_; }
    TMainCommands& Commands() const override { return *commands_; }
    void UpdateCaption() override;
    void UpdateTabCaption(int index) override;
    void UpdateStatusHint() override;
    // The caret position of the current page in the status bar.
    void UpdateCaretPosition() override;
    void UpdateButtons() override;
    void SetHideMenu(bool value) override;
    void SetHideButtonBar(bool value) override;
    void SetUseLargeButtons(bool value) override;
    void SetHideStatusBar(bool value) override;
    bool StayOnTop() const override { return TProForm<QMainWindow>::StayOnTop(); }
    void SetStayOnTop(bool value) override { TProForm<QMainWindow>::SetStayOnTop(value); }
    void SetDefaultFont(const QFont& font) override;
    void ApplyPageColors() override;
    QString AskName(const QString& caption, const QString& prompt, const QString& initial) override;
    void ShowHelp(const QString& helpFile) override;

    // --- The window's own ---
    TEnhTabSet* Tabs() const { return tabPages_; }
    TParameterProcessor& Parameters() { return parameters_; }
    // The system is too old: the window showed why and closes at once.
    bool Refused() const { return refused_; }
    // A second start opens its own window instead of handing its files over.
    bool MultipleCopies() const { return multipleCopies_; }
    void ToggleMultipleCopies();
    // The settings file asked for at start (the path rule not yet applied).
    const QString& SettingsFileName() const { return settingsFileName_; }
    // A settings file existed before this run.
    bool SettingsFileExisted() const { return settingsFileExisted_; }
    // The close query allowed closing: the window is going away.
    bool ClosingDown() const { return closingDown_; }
    // The state the enabling rules look at.
    TCommandState CommandState() const;
    // Minimizing hides the window into the tray while this is on.
    void SetMinimizeToTray(bool value);

    void CloseAllPages();
    void ProcessParameter(const QString& word);
    bool AddFilePage(const QString& name, bool readOnly, const TFilePropRec& record, bool newPage);
    void OpenDialog();
    bool SavePageAs(TFilePage* page, bool whole);
    // The window's own file layer and helpers, for its start and for tests; helpers of the
    // window reach each other only through TWindowHost.
    TFileOperations& Files() const { return *files_; }
    TSettingsKeeper& Keeper() const { return *keeper_; }
    TDocumentCommands& Documents() const { return *documents_; }
    TWindowSearch& Search() const { return *search_; }
    TWindowRecovery& Recovery() const { return *recovery_; }
    // The settings' page and text colours on this platform.
    QColor PaperColor() const;
    QColor InkColor() const;

    // The banner shown in the status line at start.
    static QString Banner();

protected:
    bool event(QEvent* event) override;
    void SetupForm() override;
    void FirstActivate() override;
    void AppActivated() override;
    void MinimizeBlocked() override;
    void WindowStateSaved() override;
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
    // The bars' visibility from the settings' values.
    void showBars();
    void setupPage(TFilePage* page);
    void applyPageDefaults(TFilePage* page);
    void pageChanged(TFilePage* page);
    void currentPageChanged(TFilePage* page);
    void bringForward();
    // Shows the window again (from the tray or minimized) and takes the icon away.
    void restoreFromTray();
    // "Save Window State" is for when positions are not saved at exit anyway.
    void updateSystemMenu();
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
    QLabel* pCharSet_ = nullptr;
    QToolButton* pLineEnds_ = nullptr;
    TPageTabs* pages_ = nullptr;
    TMainCommands* commands_ = nullptr;
    std::unique_ptr<TFileOperations> files_;
    std::unique_ptr<TSettingsKeeper> keeper_;
    std::unique_ptr<TDocumentCommands> documents_;
    std::unique_ptr<TWindowSearch> search_;
    std::unique_ptr<TFavoritesFeature> favorites_;
    std::unique_ptr<TBrowserFeature> browser_;
    std::unique_ptr<TWindowClipbook> clipbook_;
    std::unique_ptr<TWindowPrint> print_;
    std::unique_ptr<TWindowRecovery> recovery_;
    std::unique_ptr<TWindowOptions> options_;
    THelpViewer* helpViewer_ = nullptr;
    TRuler* ruler_ = nullptr;
    TAuxWindows* aux_ = nullptr;
    TSysTrayObj* trayIcon_ = nullptr;
    THandOverServer* handOver_ = nullptr;
    // Hand-overs and the external-change check wait here while a modal window is open.
    TDeferredActions* Deferred();
    TDeferredActions* deferred_ = nullptr;
    bool externalCheckPosted_ = false;
    void PostExternalCheck();
    bool activated_ = false;
    bool refused_ = false;
    TSettings settings_;
    // What the pages share: the settings and the temporary copies.
    TPageContext pageContext_;
    bool multipleCopies_ = false;
    QString settingsFileName_;
    QString lastDirectory_;
    bool closingDown_ = false;
    bool settingsFileExisted_ = false;
    bool modifiedShown_ = false;
};
