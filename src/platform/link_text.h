// Web and mail addresses picked out of text, file names as addresses, and the browser kind
// told by a browser's path: plain functions on strings.
#pragma once

#include <QString>

#include <utility>

// The kind of a browser decides the service of its DDE conversation.
enum TBrowser : int { brUnknown = 0, brNetscape = 1, brExplorer = 2 };

// The kind a browser path tells: brNetscape when its upper-cased form holds "NETSCAPE",
// brExplorer when it holds "IEXPLORE", otherwise `previous`.
TBrowser BrowserKindFromPath(const QString& path, TBrowser previous);

// An HTML-type name: its extension, cut to four characters and upper-cased, holds "HTM".
bool IsHtmlTypeName(const QString& fileName);

// The "file:" address of a file: QUrl's percent-encoded form of the local file, so blanks,
// "#", "?" and letters beyond ASCII arrive intact ("/a b.htm" → "file:///a%20b.htm").
QString FileNameToAddress(const QString& fileName);

// The address in a text the user selected or typed (an anchor tag's href value, a word with a
// scheme, a web name, a local HTML file). *failed tells whether one was found; when not, the
// result is the text unchanged, for the user to edit.
QString AddressFromText(const QString& text, bool* failed);

// "mailto:" and the mail address around the first at sign of the text; empty without one.
QString MailAddressFromText(const QString& text);

// The run around the selection [start, end) of a line in which no blank, double quotation
// mark, "<", "=" or ">" stands: the link under the caret. Offsets count in the line.
std::pair<int, int> LinkRun(const QString& line, int start, int end);
