// Help viewer over QTextBrowser; links to other places open in the desktop's browser.
#include "app/help_viewer.h"

#include "framework/message_boxes.h"
#include "platform/file_status.h"

#include <QFileInfo>
#include <QPalette>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>

THelpViewer::THelpViewer(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("THelpViewer"));
    setWindowTitle(QStringLiteral("Quillory Help"));
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    browser_ = new QTextBrowser(this);
    browser_->setOpenExternalLinks(true);
    layout->addWidget(browser_);
    resize(640, 560);
}

bool THelpViewer::ShowFile(const QString& helpFile) {
    const int status = FileStatus(helpFile);
    if (status != FileStatusCode::CanOpen) {
        ShowError(FileStatusMessage(helpFile, status));
        return false;
    }
    // The help files are HTML whatever their extension says.
    browser_->setSearchPaths({QFileInfo(helpFile).absolutePath()});
    // Headings and table heads in the palette's colours, readable on a dark palette too.
    const QPalette pal = browser_->palette();
    browser_->document()->setDefaultStyleSheet(
        QStringLiteral("body { color: %1; } a { color: %2; } h1, h2 { color: %2; }"
                       "th { background-color: %3; color: %1; }")
            .arg(pal.color(QPalette::Text).name(), pal.color(QPalette::Link).name(),
                 pal.color(QPalette::AlternateBase).name()));
    browser_->setSource(QUrl::fromLocalFile(helpFile), QTextDocument::HtmlResource);
    show();
    raise();
    activateWindow();
    return true;
}
