// TfrmEditClipFile: the modal chooser of a Clipbook template file, to open one as a document
// or to save a template document under a name.
#pragma once

#include "controls/input_list_box.h"
#include "controls/labelled_controls.h"
#include "framework/forms.h"

#include <QDialog>

class QPushButton;

class TfrmEditClipFile : public TProForm<QDialog> {
    Q_OBJECT
public:
    TfrmEditClipFile(const QString& directory, QWidget* parent = nullptr);

    TLblEdit* edt_lbxClipbookFiles = nullptr;
    TInputListBox* lbxClipbookFiles = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;

    bool SaveMode() const { return saveMode_; }
    // Save mode: the caption says so and names that are not listed may be typed.
    void SetSaveMode(bool value);
    // The name chosen with OK; empty otherwise.
    QString TemplateName() const { return templateName_; }
    QString Directory() const { return directory_; }

    void btnOkClick();

protected:
    void SetupForm() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateOk();

    QString directory_;
    QString templateName_;
    bool saveMode_ = false;
};

// Shows the chooser on the directory; the chosen template's path, or empty when cancelled.
QString ChooseTemplate(QWidget* parent, const QString& directory, bool saveMode);
