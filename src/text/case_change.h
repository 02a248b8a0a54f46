// Case changes of a selection and the word rule they share with word selection and expansion.
#pragma once

#include "text/line_breaks.h"

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

class TWorkProgress;

// The 33 characters that end a word: NUL, backspace, tab, LF, CR, the space, ! " % & ' ( ) * + ,
// - . / : ; < = > ? @ [ \ ] ` { | }. Letters, digits, # $ ^ _ ~ and every character from
// code 126 up belong to words.
inline constexpr std::array<char16_t, 33> WordSeparators = {
    0,    8,    9,    10,   13,   u' ',  u'!', u'"', u'%', u'&', u'\'',
    u'(', u')', u'*', u'+', u',', u'-',  u'.', u'/', u':', u';', u'<',
    u'=', u'>', u'?', u'@', u'[', u'\\', u']', u'`', u'{', u'|', u'}'};

bool IsWordSeparator(char16_t c) noexcept;

enum class TCaseChange {
    Upper,      // each lower-case letter becomes upper case
    Lower,      // each upper-case letter becomes lower case
    Invert,     // lower case becomes upper, upper becomes lower
    Capitalize, // the first letter of each word upper case, its other letters lower case
};

// The text with its letters changed one by one by Unicode's simple case mapping, so the result
// has the same length and every offset keeps its place. Capitalize starts a word at the first
// letter after a WordSeparators character (or at the start); a digit or another word character
// before a letter keeps it inside the word, so "3rd" stays "3rd" and "don't" becomes "Don'T".
QString ChangeCase(QStringView text, TCaseChange change);
// The same written over the text itself.
QString ChangeCase(QString&& text, TCaseChange change);
// The same reporting its progress every few MB; told to stop, it stops there and returns nothing.
std::optional<QString> ChangeCase(QStringView text, TCaseChange change, TWorkProgress& progress);

// Widens a selection to whole words, within each end's line. A start inside a word goes back to
// the word's first character; a start on separators goes forward past them. With extendEnd: an
// end at the start of a line goes back before the line break in front of it; an end after a word
// character goes forward to the end of that word; an end after separators goes back over them.
// The end never lies before the start. Ends inside a CR LF pair count as before the CR.
TTextRange ExtendSelectionToWords(QStringView text, TTextRange selection, bool extendEnd);
