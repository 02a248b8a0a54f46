// RunModal and RunFileDialog with their test responders.
#include "framework/modal.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFileDialog>
#include <QGridLayout>

namespace {
TModalResponder& modalResponder() {
    static TModalResponder r;
    return r;
}
TFileDialogResponder& fileResponder() {
    static TFileDialogResponder r;
    return r;
}

// "Name|pattern|Name|pattern" to Qt's "Name (pattern);;…" entries.
QStringList qtFilters(const QString& filter) {
    QStringList out;
    const QStringList parts = filter.split(QLatin1Char('|'));
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        out << parts[i] + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return out;
}
} // namespace

void SetModalResponder(TModalResponder r) {
    modalResponder() = std::move(r);
}
void SetFileDialogResponder(TFileDialogResponder r) {
    fileResponder() = std::move(r);
}

int RunModal(QDialog& dialog) {
    if (modalResponder()) return modalResponder()(dialog);
    return dialog.exec();
}

TFileDialogResult RunFileDialog(const TFileDialogRequest& request) {
    if (fileResponder()) return fileResponder()(request);
    QFileDialog dialog(QApplication::activeWindow(), request.title, request.directory);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    const QStringList filters = qtFilters(request.filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        dialog.selectNameFilter(
            filters.value(qBound(1, request.filterIndex, int(filters.size())) - 1));
    }
    if (request.mode == TFileDialogRequest::Save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(request.allowMultiple ? QFileDialog::ExistingFiles
                                                 : QFileDialog::ExistingFile);
    }
    if (!request.fileName.isEmpty()) dialog.selectFile(request.fileName);
    QCheckBox* readOnlyBox = nullptr;
    if (request.showReadOnly) {
        if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
            readOnlyBox = new QCheckBox(QStringLiteral("Open as &read-only"), &dialog);
            readOnlyBox->setChecked(request.readOnly);
            grid->addWidget(readOnlyBox, grid->rowCount(), 0, 1, -1);
        }
    }
    TFileDialogResult result;
    result.accepted = dialog.exec() == QDialog::Accepted;
    if (result.accepted) {
        result.files = dialog.selectedFiles();
        result.filterIndex = int(filters.indexOf(dialog.selectedNameFilter())) + 1;
        result.readOnly = readOnlyBox && readOnlyBox->isChecked();
    }
    return result;
}
