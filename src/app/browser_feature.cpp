// The browser link over the window host.
#include "app/browser_feature.h"

#include "app/command_ids.h"
#include "app/file_page.h"
#include "app/main_commands.h"
#include "app/settings.h"
#include "app/window_host.h"

#include <QWidget>

// Connects the browser commands to the window: two menu commands and Ctrl+double-clicks go to
// commands_, which can ask back through this host for the dialog parent, the current editor and
// the file to view. commands_ is built from link_, so link_ has to stay declared before it.
TBrowserFeature::TBrowserFeature(TWindowHost& window, std::function<QString()> settingsDir)
    : window_(window), link_(window.Settings().UseRegSettings, window.Settings().BrowserName,
                             std::move(settingsDir)),
      commands_(*this, link_) {}

void TBrowserFeature::RegisterHandlers() {
    TMainCommands& c = window_.Commands();
    c.SetHandler(TCommandId::ViewInBrowser, [this] { commands_.ViewInBrowser(); });
    c.SetHandler(TCommandId::OpenLink, [this] { commands_.OpenLink(); });
}

void TBrowserFeature::WatchPage(TPliRichEdit* page) {
    // With the window widget as context, Qt drops the connection when either it or the page is
    // destroyed.
    QObject::connect(page, &TPliRichEdit::OnDoubleClick, window_.WindowWidget(),
                     [this](TPliRichEdit* editor, Qt::KeyboardModifiers modifiers) {
                         if ((modifiers & Qt::ControlModifier) && editor == CurrentEditor())
                             commands_.LinkDoubleClicked();
                     });
}

QWidget* TBrowserFeature::DialogParent() const {
    return window_.WindowWidget();
}

TPliRichEdit* TBrowserFeature::CurrentEditor() const {
    return window_.CurrentPage();
}

QString TBrowserFeature::ViewableFile() {
    TFilePage* page = window_.CurrentPage();
    // Without a page the result is an empty string.
    return page ? page->TempCopyName(QStringLiteral("htm")) : QString();
}
