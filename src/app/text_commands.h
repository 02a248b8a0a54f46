// TTextCommands: the text tools on the current document — line operations, Join and Split Lines,
// Delete Line, case changes, space conversion, the date/time stamp, page breaks, Paste New —
// and the ".LOG" stamp the file layer gives a document when it is loaded.
#pragma once

#include "text/case_change.h"
#include "text/line_breaks.h"
#include "text/spaces.h"

#include <QObject>
#include <QString>
#include <QStringView>

#include <functional>
#include <optional>

class TMainCommands;
class TPliRichEdit;
class TWindowHost;
class TWorkProgress;

// The operations of ProcessLines, by the code of the item that chose it.
enum TLineOperation {
    loSort = 0,
    loAdjustLineBreaks = 1,
    loCompress = 2,
    loTrimBlanks = 3,
    loIndent = 4,
    loUnindent = 5,
};

// The handlers of the text tools; each works on the window's current page and does nothing on a
// read-only one. Owned by the window (a child object).
class TTextCommands : public QObject {
    Q_OBJECT
public:
    explicit TTextCommands(TWindowHost& host);

    // Gives every item of these commands its handler.
    void Register(TMainCommands& commands);

    void ProcessLines(TLineOperation operation);
    void MakeParagraph();
    void SplitLines1Click();
    void DeleteLine1Click();
    void ChangeSelCase(TCaseChange change);
    void ConvertSpaces(TSpaceConversion conversion);
    void SBPasteTimeClick();
    void InsertPageBreak1Click();
    void PasteNew1Click();
    // Asks for a line number and puts the caret at the start of that line (the last line for a
    // larger number), scrolled into view. Lines are counted as the status line counts them.
    void GoToLine1Click();

private:
    TWindowHost& host_;
};

// Creates the window's text commands (once; owned by the window) and registers their handlers
// with the window's commands.
TTextCommands& RegisterTextCommands(TWindowHost& host);

// The ".LOG" stamp: when the editor is writable and its first line, in upper case, is ".LOG",
// appends an empty line and a line with the date/time stamp, puts the caret at the end, marks
// the text modified and refreshes the window's status line, caption and tab. True when stamped.
bool AddLogStamp(TWindowHost& host, TPliRichEdit& editor);

// --- What the commands share, on any editor -------------------------------------------------

// Widens the selection to whole lines of the editor's line list (display lines under word wrap)
// and selects them; returns the block's first and last line. ExtendUp and ExtendDown take in the
// display lines of the same text line before and after, so a block grows up to the line breaks.
void ExtendSelectionToLines(TPliRichEdit& editor, bool extendUp, bool extendDown, int& first,
                            int& last);
// Selects from the start of line first to the end of the text of line last.
void SelectLines(TPliRichEdit& editor, int first, int last);

// Replaces the block's text by transform(text) as one step that Undo takes back at once, under
// the hourglass and with repainting held. Only the part that changed is replaced; nothing
// changes when the result is the text. Afterwards the result is selected; when the transform or
// the replacement fails, the block is selected again, the editor's updating ends, the cursor is
// restored and the failure goes on to the caller. Returns the result's range.
TTextRange TransformBlock(TPliRichEdit& editor, TTextRange block,
                          const std::function<QString(QStringView)>& transform);

// A transform of a block's text that may take long; it runs on a worker thread, so it holds what
// it uses by value. It reports its progress to the TWorkProgress and, when that tells it to
// stop, stops soon and returns nothing.
using TBlockTransform = std::function<std::optional<QString>(QStringView, TWorkProgress&)>;
// The same for commands that may take long on a big document: the transform runs on a worker
// thread over a copy of the block while the window's event loop turns, under the progress
// window with `message` once it lasts, its gauge moved by the transform; the part that changed
// replaces the block as one undo step, and the result is selected. Cancel stops the transform
// and leaves the text, its modified state and the undo history untouched and selects `before`
// again: then false.
bool TransformBlockInBackground(TPliRichEdit& editor, TTextRange block, TBlockTransform transform,
                                const QString& message, TTextRange before);
