// The Find and Replace dialog TfrmReplace.
#pragma once

#include "search/find_dialog.h"

// "Find and Replace": the search and the replacement box, criteria, direction, scope, and the
// buttons Find Next, Replace, Replace All and Close.
class TfrmReplace : public TSearchForm<TReplaceDialogView> {
    Q_OBJECT
public:
    explicit TfrmReplace(QWidget* owner = nullptr);

    TLblComboBox* cmbReplace = nullptr;
    QPushButton* btnReplace = nullptr;
    QPushButton* btnReplaceAll = nullptr;

    // TReplaceDialogView
    void ApplyOptions(TFindOptions options) override;
    void SetSearchAll(bool all) override;
    void SetReplaceText(const QString& text) override;
    QString ReplaceText() const override;
    void SetReplaceHistory(const QStringList& items) override;
    QStringList ReplaceHistory() const override;
    void SetReplaceEnabled(bool enabled) override;
    bool ReportNotFound() const override { return FReportNotFound; }
    // The form's hint (after Replace All the count), shown at once in the hint line.
    void SetHintText(const QString& text) override;
    QString HintText() const { return statusTip(); }
    void ActivateWindow() override;

protected:
    void cmbFindChange() override;
    void btnFindNextClick() override;
    void btnReplaceClick();
    void btnReplaceAllClick();
    // Ticking "All Documents" selects Down and disables the direction; unticking enables it.
    void cbxAllClick();
    // From the second activation on: when Replace is enabled but the document's selection is no
    // longer the search text (the user went there meanwhile), Replace is disabled.
    void FormActivate();
    // Fires OnClose; the dialog is destroyed afterwards unless it runs modally (it is then only
    // hidden). The options keep their state of the last button press.
    void FormClose() override;
    void FormResize() override;
    bool event(QEvent* event) override;

private:
    bool FReportNotFound = true;
    int activations_ = 0;
};
