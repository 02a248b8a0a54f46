// TfrmPageSelector: the stay-on-top list of the open documents' names; choosing one activates
// it while the focus stays in the list, so the arrow keys browse the documents.
#pragma once

#include "controls/pli_listbox.h"
#include "framework/forms.h"

#include <QMenu>
#include <QWidget>

class TSelectorHost;

class TfrmPageSelector : public TProForm<QWidget> {
    Q_OBJECT
public:
    // Fills the list from the host's documents and selects the current one. The window frees
    // itself when it closes.
    explicit TfrmPageSelector(TSelectorHost& host, QWidget* owner);
    ~TfrmPageSelector() override;

    TPliListbox* lbxPageNames;
    QMenu* MnuListBox;
    QAction* CloseDocument1;
    QAction* EraseDocument1;
    QAction* GoToDocument1;
    QAction* CloseSelectorWindow1;

    // Operations the main window calls as its documents change; none of them activates a
    // document.
    void SelectName(const QString& name);
    void AddName(const QString& name, bool select);
    void RemoveName(const QString& name, int newCurrentIndex);
    void Rename(const QString& oldName, const QString& newName);

    // While the program itself changes the selection.
    bool Muted() const { return muted_ > 0; }
    // Pops up the context menu at a point of the list (after selecting the entry there).
    void PopupAt(const QPoint& listPos);

protected:
    void SetupForm() override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class TMute;
    void updateCaption();
    void selectQuietly(const QString& name);
    void selectionChanged();
    void updateMenu();

    TSelectorHost& host_;
    int muted_ = 0;
    bool closing_ = false;
};
