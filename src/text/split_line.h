// Cutting a line into pieces that fit a width in pixels; shared by Split Lines and printing.
#pragma once

#include <QString>
#include <QStringView>

#include <functional>
#include <optional>

class TWorkProgress;

// The width in pixels of a piece of one line, drawn from the line's left edge (tabs expanded
// at the tab stops). Widths of longer prefixes must not be smaller.
using TTextWidth = std::function<int(QStringView)>;

// Characters after which a line is never broken although they are neither letters nor digits.
inline constexpr QStringView NoBreakAfter = u"\"#$'(<@[_{";

// True for a character a line may be broken after: not a letter, digit or combining mark, and
// not in NoBreakAfter.
bool CanBreakAfter(char32_t c) noexcept;

struct TLineSplit {
    QStringView piece;            // the head that fits, its trailing spaces removed
    qsizetype trailingSpaces = 0; // the spaces removed from the end of the head
    qsizetype taken = 0;          // characters taken off the front of the text
    bool nothingFits = false;     // not even the first character fits: the whole text is taken
};

// Takes the next piece off the front of `text`, at most `width` pixels wide: the longest head
// that fits, ended after the last break character (a space, punctuation ...) within it or just
// past it, else cut hard. One space after a break character goes with the head. A surrogate pair
// or a character with its combining marks is never cut apart. The text's width is measured only
// as far as a piece can reach, so cutting a long line costs time in proportion to its length.
// The rest of the text is text.sliced(result.taken).
TLineSplit SplitLineToWidth(QStringView text, int width, const TTextWidth& widthOf);

// Split Lines on a block: every line becomes the pieces SplitLineToWidth cuts from it, each on a
// line of its own; an empty line stays one empty line. Where even the first character of the
// rest does not fit, that character makes a piece alone, so nothing is lost. Pieces are joined
// by CR LF; the result ends with CR LF exactly when the block ended with a line break.
QString SplitBlockToWidth(QStringView block, int width, const TTextWidth& widthOf);
// The same reporting its progress as it goes through the block; told to stop, it stops after
// the line it is in and returns nothing.
std::optional<QString> SplitBlockToWidth(QStringView block, int width, const TTextWidth& widthOf,
                                         TWorkProgress& progress);
