// What pasting or launching a Clipbook item does, as pure functions: the text that replaces the
// document's selection, and the program, file or address a command item starts.
#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>

// The text an item pastes: the first "^[" … "^]" pair replaced by the moment formatted with
// the notation between them (FormatDateTime), then the first "^&" replaced by the selection;
// without "^&" the (expanded) text as it is.
QString ExpandClipText(const QString& text, const QString& selection, const QDateTime& now,
                       const QLocale& locale = QLocale());

// True when the item's text has "^&", so launching it needs the document in a file.
bool LaunchNeedsDocument(const QString& text);

// What launching a command item ("^!…") starts.
struct TClipLaunch {
    enum Kind {
        None,      // nothing to start (an empty command or address, or a quote left open)
        Url,       // open `target` in the web browser
        ShellOpen, // open the file `target` with its application, in its directory
        Program    // start `words` (program and arguments), never through a shell
    };
    Kind kind = None;
    QString target;
    QStringList words;
};

// The launch of an item's text (which starts with "^!"). "^!URL:" (any case) is followed by an
// address. Otherwise the text after "^!" is a command line split into words as a shell would;
// a "^&" in it stands for documentFile, which is always one word (joined to the words it
// touches, as in "--file=^&"). "^&" right after "^!" opens documentFile (followed by the rest
// of the text) through its association.
TClipLaunch ParseClipLaunch(const QString& text, const QString& documentFile);
