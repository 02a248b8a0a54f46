// The preferences and document-properties commands.
#include "app/window_options.h"

#include "app/command_ids.h"
#include "app/file_page.h"
#include "app/main_commands.h"
#include "app/preferences.h"
#include "app/settings.h"
#include "app/window_host.h"
#include "dialogs/options_dialog.h"

#include <QWidget>

namespace {

int pixelsPerInch(const TWindowHost& host) {
    if (TFilePage* page = host.CurrentPage()) return page->logicalDpiX();
    return const_cast<TWindowHost&>(host).WindowWidget()->logicalDpiX();
}

} // namespace

void TWindowOptions::RegisterHandlers() {
    TMainCommands& c = host_.Commands();
    c.SetHandler(TCommandId::Preferences, [this] { Preferences(); });
    c.SetHandler(TCommandId::PageProperties, [this] { DocumentProperties(); });
}

void TWindowOptions::Preferences() {
    TPreferencesRec r = GatherPreferences(host_);
    if (TDlgOptions::Execute(host_.WindowWidget(), r, false, pixelsPerInch(host_)))
        ApplyPreferences(host_, r);
    if (TFilePage* page = host_.CurrentPage()) page->setFocus();
}

void TWindowOptions::DocumentProperties() {
    TFilePage* page = host_.CurrentPage();
    if (!page) return;
    const TPreferencesRec defaults = GatherPreferences(host_);
    TPreferencesRec r = GatherPageProperties(host_, *page);
    if (TDlgOptions::Execute(host_.WindowWidget(), r, true, pixelsPerInch(host_), defaults))
        ApplyPageProperties(host_, *page, r);
    page->setFocus();
}

TPreferencesRec GatherPageProperties(const TWindowHost& host, const TFilePage& page) {
    TPreferencesRec r = GatherPreferences(host);
    r.WordWrap = page.WordWrap();
    r.DosAscii = page.AsciiText;
    r.FileFormat = page.UnixFormat;
    r.UseDefaults = page.UseDefaultFont;
    const QFont f = page.font();
    r.FontName = f.family();
    r.FontSize = f.pointSize();
    r.Bold = f.bold();
    r.Italic = f.italic();
    r.TabSettings = page.TabSettings();
    return r;
}

void ApplyPageProperties(TWindowHost& host, TFilePage& page, const TPreferencesRec& r) {
    page.SetWordWrap(r.WordWrap);
    page.SetAsciiText(r.DosAscii);
    page.UnixFormat = r.FileFormat;
    page.SetFontOfPage(r.FontName.left(31), r.FontSize, r.Bold, r.Italic);
    page.SetTabSettings(r.TabSettings);
    host.Settings().TabUnits = qBound(0, r.TabUnits, 2);
    // Following the defaults takes the default font again; the flag changes only when it differs.
    page.UseDefaultFont = !r.UseDefaults;
    page.SetUseDefaultFont(r.UseDefaults);
    host.UpdateTabCaption(-1); // the ruler follows the document's font
    host.UpdateCaption();
    host.UpdateButtons();
}
