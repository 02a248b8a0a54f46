// The line operations on a block of whole lines: sort, join, compress, trim, indent, line breaks.
//
// Every function takes the block's text (CR LF breaks; a lone CR or LF also ends a line) and
// returns the replacement text, in one pass over the block. Those whose result is never longer
// than the text also take a QString&& and write the result over it, so a block just copied out
// of the editor costs no second buffer. Those given a TWorkProgress report how far they are
// every few MB and, when it tells them to stop, stop there and return nothing.
#pragma once

#include "text/line_breaks.h"

#include <QLocale>
#include <QString>
#include <QStringView>

#include <optional>

class TWorkProgress;

// Indent and Unindent insert or remove at most this many spaces per step.
inline constexpr int MaxIndentSize = 99;

// The indent step actually used for a stored setting: 1 to 99 (0 and below become 1).
int EffectiveIndentSize(int indentSize) noexcept;

// Joins each line to the one before it with a single space (none after "-" or onto an empty
// output line); the spaces and tabs around each join go. A break at the very end of the text,
// and breaks before empty lines, stay; a line of blanks only keeps the break after it.
QString JoinLines(QStringView text);
QString JoinLines(QString&& text);
std::optional<QString> JoinLines(QStringView text, TWorkProgress& progress);

struct TCompressResult {
    QString text;
    // How many line breaks went: the block's last line moves up by so many lines.
    qsizetype removedBreaks = 0;
};
// Every run of n consecutive line breaks becomes ceil(n/2) breaks: double spacing becomes
// single spacing, and one empty line between two lines disappears.
TCompressResult CompressBreaks(QStringView text);
TCompressResult CompressBreaks(QString&& text);
std::optional<TCompressResult> CompressBreaks(QStringView text, TWorkProgress& progress);

// Removes the spaces and tabs that end every line, the last one included.
QString TrimBlanks(QStringView text);
QString TrimBlanks(QString&& text);
std::optional<QString> TrimBlanks(QStringView text, TWorkProgress& progress);

// Removes the spaces (not tabs) that end one line.
QString TrimRightSpaces(QStringView line);
// How many spaces end the line.
qsizetype CountTrailingSpaces(QStringView line) noexcept;

// Puts indentSize spaces (see EffectiveIndentSize) in front of every line that is not empty.
QString IndentBlock(QStringView text, int indentSize);
std::optional<QString> IndentBlock(QStringView text, int indentSize, TWorkProgress& progress);

// Removes exactly indentSize spaces from the front of every line that begins with at least that
// many; other lines stay as they are.
QString UnindentBlock(QStringView text, int indentSize);
QString UnindentBlock(QString&& text, int indentSize);
std::optional<QString> UnindentBlock(QStringView text, int indentSize, TWorkProgress& progress);

// Every CR LF stays; every other CR and every other LF becomes CR LF (LF CR gives two breaks).
QString AdjustLineBreaks(QStringView text);
std::optional<QString> AdjustLineBreaks(QStringView text, TWorkProgress& progress);

// Sorts the lines ascending by the locale's collation, letter case ignored; lines that compare
// equal keep their order. The result holds the same lines joined by CR LF, and ends with CR LF
// exactly when the text ended with a line break, so the lines around a sorted block are not
// moved. Text with fewer than two lines comes back unchanged. (With progress: line_sort.h.)
QString SortLines(QStringView text, const QLocale& locale = QLocale());

// A block of whole text lines: lines first to last (from 0) and their range, from the start of
// first to the end of the text of last (the break after last is not part of it).
struct TLineBlock {
    qsizetype first = 0;
    qsizetype last = 0;
    TTextRange range;
    friend bool operator==(const TLineBlock&, const TLineBlock&) = default;
};

// Widens a selection to whole text lines: the start goes back to its line's start; a selection
// shorter than its first line's text takes that line; one that ends with a line break stops
// before that break. An offset inside a CR LF pair counts as the line of the CR. (The editor's
// own version also grows across word-wrapped display lines.)
TLineBlock ExtendSelectionToLines(QStringView text, TTextRange selection);
