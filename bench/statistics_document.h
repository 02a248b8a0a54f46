// The documents the statistics benchmarks count: 100 M characters of prose, and 1 000 000 words
// of which 50 000 are different.
#pragma once

#include "text_document.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <random>

inline constexpr qsizetype kCountChars = 100'000'000;
inline constexpr int kTableWords = 1'000'000;
inline constexpr int kTableDistinct = 50'000;

// The prose document of the text benchmarks, repeated to 100 M characters.
inline QString MakeCountDocument() {
    const QString& prose = BenchDocument();
    QString text;
    text.reserve(kCountChars + prose.size());
    while (text.size() < kCountChars)
        text += prose;
    text.truncate(kCountChars);
    return text;
}

// 50 000 different words of 3 to 12 letters, each written at least once, then drawn with a
// skewed frequency (a few words very often, most rarely) up to 1 000 000; one word in ten
// capitalised, one in fifty followed by a full stop or a comma, ten words a line, CR LF.
inline QString MakeTableDocument() {
    std::mt19937 rng(20260321);
    std::uniform_int_distribution<int> letter(0, 25);
    std::uniform_int_distribution<int> length(3, 12);
    std::uniform_int_distribution<int> percent(0, 99);
    QStringList words;
    QSet<QString> seen;
    while (words.size() < kTableDistinct) {
        QString w;
        for (int k = length(rng); k > 0; --k)
            w += QChar(u'a' + letter(rng));
        if (!seen.contains(w)) {
            seen.insert(w);
            words << w;
        }
    }
    std::geometric_distribution<int> skewed(0.0002);
    QString text;
    text.reserve(qsizetype(kTableWords) * 9);
    for (int i = 0; i < kTableWords; ++i) {
        const int pick = i < kTableDistinct ? i : skewed(rng) % kTableDistinct;
        QString w = words[pick];
        if (percent(rng) < 10) w[0] = w[0].toUpper();
        text += w;
        const int p = percent(rng);
        text += p == 0 ? u". " : p == 1 ? u", " : u" ";
        if (i % 10 == 9) text += u"\r\n";
    }
    return text;
}

inline const QString& CountDocument() {
    static const QString text = MakeCountDocument();
    return text;
}

inline const QString& TableDocument() {
    static const QString text = MakeTableDocument();
    return text;
}
