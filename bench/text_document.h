// The document the text benchmarks work on: 1 000 000 prose-like lines, 50 M characters.
#pragma once

#include <QString>

#include <random>

inline constexpr int kBenchLines = 1'000'000;
inline constexpr qsizetype kBenchChars = 50'000'000;

// Mixed-case words, a quarter of the lines indented, some with trailing blanks or runs of
// spaces, 4 % empty, a few non-ASCII words (umlauts, CJK); about 50 characters a line, CR LF.
inline QString MakeBenchDocument() {
    static const char16_t* const words[] = {
        u"the",  u"Quick", u"brown", u"FOX",    u"jumps",      u"over",   u"lazy", u"dog",
        u"and",  u"then",  u"some",  u"more",   u"words",      u"follow", u"in",   u"a",
        u"line", u"of",    u"text",  u"Editor", u"file",       u"Größe",  u"漢字", u"naïve",
        u"x",    u"42",    u"end.",  u"(note)", u"well-known", u"it's",   u"Zeta", u"alpha"};
    std::mt19937 rng(20240305);
    std::uniform_int_distribution<int> word(0, int(std::size(words)) - 1);
    std::uniform_int_distribution<int> percent(0, 99);
    QString text;
    text.reserve(kBenchChars + 1000);
    const qsizetype perLine = kBenchChars / kBenchLines - 2;
    for (int line = 0; line < kBenchLines; ++line) {
        const int p = percent(rng);
        if (p < 4) {
            text += u"\r\n";
            continue;
        }
        if (p < 30) text += QString(4 * (1 + p % 2), u' ');
        const qsizetype target = text.size() + perLine - 8 + percent(rng) % 17;
        while (text.size() < target) {
            text += QString::fromUtf16(words[word(rng)]);
            text += percent(rng) < 8 ? u"   " : u" ";
        }
        if (p % 5 == 0) text += u"\t  ";
        text += u"\r\n";
    }
    return text;
}

inline const QString& BenchDocument() {
    static const QString text = MakeBenchDocument();
    return text;
}
