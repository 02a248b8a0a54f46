// The browser commands of the main window.
#include "browser/browser_commands.h"

#include "browser/browser_host.h"
#include "dialogs/prompt_dialogs.h"
#include "editor/rich_edit.h"

// Opens the current document or a link from its text in the browser. Links come from the selection
// or a double click, are widened to the whole run on their line and turned into an address; one
// that cannot be used directly goes to a prompt. The host supplies the editor and the file to
// view, and the link object does the opening.
TBrowserCommands::TBrowserCommands(TBrowserHost& host, TBrowserLink& link)
    : host_(host), link_(link) {}

// An untitled document with text qualifies whatever its content; a named one needs an HTML type.
bool TBrowserCommands::CanViewInBrowser(int lines, const QString& fileName,
                                        const QString& displayName) {
    return lines > 0 && (fileName.isEmpty() || IsHtmlTypeName(displayName));
}

// LinkRun works in columns of one line, so offsets are converted there and back. With a line
// starting at 100, a selection from 110 to 115 becomes 10 to 15; a run of 4 to 20 then selects 16
// characters from 104. A selection reaching into later lines is cut at this line's end.
void TBrowserCommands::SelectLinkRun(TPliRichEdit& editor) {
    const int start = editor.SelStart();
    const int end = start + editor.SelLength();
    const int line = editor.LineFromChar(start);
    const int lineStart = editor.LineIndex(line);
    const QString text = editor.LineText(line);
    const auto [from, to] =
        LinkRun(text, start - lineStart, qMin(end, lineStart + int(text.size())) - lineStart);
    editor.SetSel(lineStart + from, to - from);
}

void TBrowserCommands::ViewInBrowser() {
    if (link_.BrowserName().isEmpty()) {
        link_.SetUseRegSettings(true);
        // Detection is tried only while no browser name is set; if it fails, nothing is opened.
        if (!link_.DetectBrowser(QString())) return;
    }
    const QString file = host_.ViewableFile();
    if (file.isEmpty()) return; // the failure to write the copy was reported
    link_.ViewFileInBrowser(file);
}

void TBrowserCommands::OpenLink() {
    TPliRichEdit* editor = host_.CurrentEditor();
    QString initial;
    if (editor && editor->HasSelection()) {
        const QString selected = editor->SelText();
        SelectLinkRun(*editor);
        // The flag is not examined here, because the result only prefills the prompt.
        bool failed = false;
        initial = AddressFromText(selected, &failed);
    }
    askAndOpen(initial);
}

void TBrowserCommands::askAndOpen(const QString& initial) {
    QString text = initial.left(255);
    if (!AskWithList(host_.DialogParent(), 540, 255, &LinkHistory, text,
                     QStringLiteral("Open Link in browser..."),
                     QStringLiteral("Select, complete or type a URL")))
        return;
    bool failed = false;
    const QString address = AddressFromText(text, &failed);
    link_.OpenAddress(address);
}

void TBrowserCommands::LinkDoubleClicked() {
    TPliRichEdit* editor = host_.CurrentEditor();
    if (!editor) return;
    SelectLinkRun(*editor);
    const QString text = editor->SelText();
    QString address;
    bool failed = false;
    if (text.contains(QLatin1Char('@'))) {
        address = MailAddressFromText(text);
        // An address of 11 characters goes to the prompt, one of 12 is opened directly.
        failed = address.size() < 12;
    } else {
        address = AddressFromText(text, &failed);
    }
    if (failed) {
        askAndOpen(address);
        return;
    }
    // Addresses differing only in case are stored once; the prompt is given this same list.
    if (!LinkHistory.contains(address, Qt::CaseInsensitive)) LinkHistory << address;
    link_.OpenAddress(address);
}
