// RunModal and RunFileDialog with their test responders.
#include "framework/modal.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFileDialog>
#include <QGridLayout>
#include <QRegularExpression>

namespace {
// A function-local static is built on first use, so a responder can be installed during another
// file's static initialization. An empty function means that none is installed.
TModalResponder& modalResponder() {
    static TModalResponder r;
    return r;
}
TFileDialogResponder& fileResponder() {
    static TFileDialogResponder r;
    return r;
}

// The patterns of one filter entry, "*.*" read as every file.
QStringList patternsOf(const QString& patterns) {
    QStringList out;
    for (const QString& p :
         patterns.split(QRegularExpression(QStringLiteral("[; ]+")), Qt::SkipEmptyParts))
        out << (p == QLatin1String("*.*") ? QStringLiteral("*") : p);
    // Rewriting "*.*" can create repeats: "*.*;*" becomes "*" twice and is reduced to one.
    out.removeDuplicates();
    return out;
}
} // namespace

void SetModalResponder(TModalResponder r) {
    modalResponder() = std::move(r);
}
void SetFileDialogResponder(TFileDialogResponder r) {
    fileResponder() = std::move(r);
}

// An installed responder's return value stands in for exec(), so the dialog is never shown.
int RunModal(QDialog& dialog) {
    if (modalResponder()) return modalResponder()(dialog);
    return dialog.exec();
}

// "Text files (*.txt)|*.txt|All files|*.*" gives "Text files (*.txt)" and "All files (*)".
QStringList DialogNameFilters(const QString& filter) {
    QStringList out;
    const QStringList parts = filter.split(QLatin1Char('|'));
    // A last name without patterns is dropped. An empty filter splits into one empty part, so the
    // result is an empty list.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        // The name may show its patterns already ("Text files (*.txt)"): they are shown once.
        QString name = parts[i].trimmed();
        // Anchored at the end, so only the last bracketed group goes: "Data (old) (*.dat)" keeps
        // "(old)".
        static const QRegularExpression shown(QStringLiteral("\\s*\\([^()]*\\)$"));
        name.remove(shown);
        out << name + QStringLiteral(" (") + patternsOf(parts[i + 1]).join(QLatin1Char(' ')) +
                   QLatin1Char(')');
    }
    return out;
}

bool FilterTakesEveryFile(const QString& filter, int index) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    // Filter 1 has its patterns in part 1, filter 2 in part 3.
    const int at = 2 * (index - 1) + 1;
    if (index < 1 || at >= parts.size()) return false;
    return patternsOf(parts[at]).contains(QStringLiteral("*"));
}

void SetUpFileDialog(QFileDialog& dialog, const TFileDialogRequest& request) {
    dialog.setWindowTitle(request.title);
    dialog.setDirectory(request.directory);
    // The check box below needs the layout of Qt's own dialog; a native one would not show it.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    const QStringList filters = DialogNameFilters(request.filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // The index is clamped first: with two filters, 0 selects the first and 5 the second.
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
    if (request.showReadOnly) {
        if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
            auto* readOnlyBox = new QCheckBox(QStringLiteral("Open as &read-only"), &dialog);
            readOnlyBox->setObjectName(QStringLiteral("ReadOnlyBox"));
            readOnlyBox->setChecked(request.readOnly);
            // rowCount() is the first row below the existing ones, and a column span of -1 reaches
            // the right edge.
            grid->addWidget(readOnlyBox, grid->rowCount(), 0, 1, -1);
        }
    }
}

// A responder gets the request itself, and no dialog is built. After a cancel the result keeps its
// defaults: no files, filter 1, not read-only.
TFileDialogResult RunFileDialog(const TFileDialogRequest& request) {
    if (fileResponder()) return fileResponder()(request);
    QFileDialog dialog(QApplication::activeWindow());
    SetUpFileDialog(dialog, request);
    const QStringList filters = DialogNameFilters(request.filter);
    // Null when the request did not ask for the box; the result then says not read-only.
    auto* readOnlyBox = dialog.findChild<QCheckBox*>(QStringLiteral("ReadOnlyBox"));
    TFileDialogResult result;
    result.accepted = dialog.exec() == QDialog::Accepted;
    if (result.accepted) {
        result.files = dialog.selectedFiles();
        // The selected text is mapped back to its 1-based position. Identical entries report the
        // first one's index, and text not in the list gives 0.
        result.filterIndex = int(filters.indexOf(dialog.selectedNameFilter())) + 1;
        result.readOnly = readOnlyBox && readOnlyBox->isChecked();
    }
    return result;
}
