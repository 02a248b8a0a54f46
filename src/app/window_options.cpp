// The preferences, document-properties and font commands.
#include "app/window_options.h"

#include "app/command_ids.h"
#include "app/file_page.h"
#include "app/main_commands.h"
#include "app/preferences.h"
#include "app/settings.h"
#include "app/window_host.h"
#include "dialogs/font_dialog.h"
#include "dialogs/options_dialog.h"
#include "framework/redraw.h"

#include <QStringList>
#include <QWidget>

namespace {

// Runs the preferences, document-properties and font dialogs and applies their results. The first
// two share a pattern: values are gathered into a TPreferencesRec, the dialog edits that copy, and
// only a confirmed dialog has it applied, so cancelling changes nothing. Document properties start
// from the general preferences and overlay the page's own values. FilterIndexAfterChange stands
// apart, carrying a chosen filter position over to an edited filter list.
int pixelsPerInch(const TWindowHost& host) {
    if (TFilePage* page = host.CurrentPage()) return page->logicalDpiX();
    return const_cast<TWindowHost&>(host).WindowWidget()->logicalDpiX();
}

} // namespace

void TWindowOptions::RegisterHandlers() {
    TMainCommands& c = host_.Commands();
    c.SetHandler(TCommandId::Preferences, [this] { Preferences(); });
    c.SetHandler(TCommandId::PageProperties, [this] { DocumentProperties(); });
    c.SetHandler(TCommandId::Font, [this] { Font1Click(); });
}

void TWindowOptions::Preferences() {
    TPreferencesRec r = GatherPreferences(host_);
    // Kept before the dialog edits r in place; it is needed later to tell whether the filter
    // changed.
    const QString oldFilter = r.FileFilter;
    if (TDlgOptions::Execute(host_.WindowWidget(), r, false, pixelsPerInch(host_))) {
        ApplyPreferences(host_, r);
        // The hooks get the values as stored by ApplyPreferences, not as typed. The filter hook
        // runs only on a change, the extension hook after any confirmed dialog.
        const TSettings& s = host_.Settings();
        if (s.FileBoxFilter != oldFilter && hooks_.filterChanged)
            hooks_.filterChanged(oldFilter, s.FileBoxFilter);
        if (hooks_.defaultExtension) hooks_.defaultExtension(s.FileBoxExt);
    }
    if (TFilePage* page = host_.CurrentPage()) page->setFocus();
}

void TWindowOptions::Font1Click() {
    TFilePage* page = host_.CurrentPage();
    if (!page) return;
    const QFont current = page->font();
    TMyFontDlg dialog;
    dialog.FontName = current.family();
    dialog.FontSize = current.pointSize();
    dialog.FontStyles = (current.bold() ? fsbBold : 0) | (current.italic() ? fsbItalic : 0) |
                        (current.underline() ? fsbUnderline : 0) |
                        (current.strikeOut() ? fsbStrikeOut : 0);
    if (dialog.Execute(host_.WindowWidget())) {
        // Holds repainting until the end of the block, so both font steps appear as one change.
        TRedrawSuspension lock(host_.WindowWidget());
        page->SetUseDefaultFont(false); // the page keeps a font of its own from now on
        page->SetFontOfPage(dialog.FontName, dialog.FontSize, dialog.FontStyles & fsbBold,
                            dialog.FontStyles & fsbItalic);
        host_.UpdateTabCaption(-1); // the ruler follows the document's font
    }
    page->setFocus();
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

// Indexes count from 1, and each filter is a description and wildcard pair. With
// "Text|*.txt|All|*.*" and index 2, "All" sits at position 2; if the new list puts a "C|*.c" pair
// in front, it is found at position 4 and the result is 3.
int FilterIndexAfterChange(const QString& oldFilter, const QString& newFilter, int index) {
    const QStringList before = oldFilter.split(QLatin1Char('|'));
    const QStringList after = newFilter.split(QLatin1Char('|'));
    const qsizetype at = qsizetype(index - 1) * 2;
    // Index 0 or one past the old list, such as 3 with two filters, falls back to the first
    // filter.
    if (index < 1 || at >= before.size()) return 1;
    const QString description = before[at];
    const QString wildCards = at + 1 < before.size() ? before[at + 1] : QString();
    int sameDescription = 0;
    for (qsizetype i = 0; i < after.size(); i += 2) {
        if (after[i] != description) continue;
        if ((i + 1 < after.size() ? after[i + 1] : QString()) == wildCards) return int(i / 2) + 1;
        // Remembers the first filter with the same description but other wildcards; it is used
        // only if no exact pair turns up later.
        if (sameDescription == 0) sameDescription = int(i / 2) + 1;
    }
    return sameDescription > 0 ? sameDescription : 1;
}

// Fields not overwritten below, such as TabUnits, keep the general preferences' values.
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
    // Unlike the rest, this goes to the shared settings, not the page. It is held within 0 to 2,
    // so 5 becomes 2.
    host.Settings().TabUnits = qBound(0, r.TabUnits, 2);
    // Following the defaults takes the default font again; the flag changes only when it differs.
    page.UseDefaultFont = !r.UseDefaults;
    page.SetUseDefaultFont(r.UseDefaults);
    host.UpdateTabCaption(-1); // the ruler follows the document's font
    host.UpdateCaption();
    host.UpdateButtons();
}
