// Counting the characters, words and other items of a text, and the table of its different words.
#pragma once

#include <QByteArrayView>
#include <QHash>
#include <QLocale>
#include <QString>
#include <QStringView>

#include <functional>
#include <vector>

// The characters that end a token: NUL, backspace, tab, LF, CR, the space and
// ! " % & ' ( ) * + , . / : ; < = > ? @ [ \ ] ` { | }. Every other character (letters, digits,
// # $ - ^ _ ~, the other control codes, DEL and everything from code 128 up) belongs to a token.
bool IsStatisticsSeparator(char16_t c) noexcept;

struct TTextCounts {
    qint64 Characters = 0; // every character but NUL, LF and CR
    qint64 Words = 0;      // tokens of letters and hyphens only
    qint64 Others = 0;     // tokens holding anything else (numbers, mixed text)
    bool operator==(const TTextCounts&) const = default;
};

// Counts a text. A surrogate pair is one character; a token is mixed (an other item) as soon as
// one of its characters is neither a letter, nor a combining mark, nor the hyphen.
TTextCounts CountText(QStringView text);
// The same over UTF-8 text (as the editor holds it), with the same result as over its UTF-16
// form; a byte that starts no valid sequence counts as one character that mixes its token.
TTextCounts CountTextUtf8(QByteArrayView text);

// Widens a selection to whole words, the hyphen also ending a word here: a start inside a word
// goes back to the word's first character, an end inside a word forward past its last one.
// A selection starting or ending on a separator keeps that end.
void WidenToWords(QStringView text, qsizetype& start, qsizetype& length);

// One different token and how often it occurs.
struct TWordEntry {
    QString Word;
    qint64 Count = 0;
};

// The different tokens of a text, counted; tokens differing only in letter case are one entry,
// shown in the written form that sorts last in character order ("the" rather than "The").
class TWordTable {
public:
    // A token keeps at most this many characters.
    static constexpr qsizetype MaxTokenLength = 100;

    void Add(QStringView token);
    qsizetype Size() const { return qsizetype(entries_.size()); }
    // The entries in the locale's collation order with letter case ignored.
    std::vector<TWordEntry> Sorted(const QLocale& locale = QLocale()) const;

private:
    QHash<QString, qsizetype> index_; // case-folded token -> entry
    std::vector<TWordEntry> entries_;
};

// Tells how far a long run has come (the offset in the text); false stops the run.
using TProgressStep = std::function<bool(qsizetype position)>;

// Adds every token of the text to the table (at most MaxTokenLength characters of each). The
// progress step, when given, is called every `interval` characters; when it answers false the
// run stops with the tokens counted so far, and CollectWords returns false.
bool CollectWords(QStringView text, TWordTable& table, const TProgressStep& progress = {},
                  qsizetype interval = 50);
