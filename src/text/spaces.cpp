// Space conversion: every run of two or more spaces becomes one space or one tab.
#include "text/spaces.h"

#include "text/text_writer.h"
#include "text/work_progress.h"

#include <algorithm>

namespace {

// Copies text while collapsing each run of two or more spaces into one replacement character, and
// returns the length written. The write index never passes the read index, so a buffer of the
// input's size is enough and the rvalue overload can write over its own source. The overloads
// differ in where the output goes and in whether a stop request can end the pass early.
qsizetype ConvertInto(const char16_t* p, qsizetype n, char16_t* w, char16_t replacement,
                      TPassMeter& pass) {
    qsizetype k = 0;
    for (qsizetype i = 0; i < n && pass.Go(i);) {
        const qsizetype stop = std::min(n, pass.PieceEnd());
        while (i < stop) {
            if (p[i] != u' ') {
                w[k++] = p[i++];
                continue;
            }
            qsizetype run = 1;
            // Looks ahead to n, not stop, so a run crossing a piece's end still becomes one
            // replacement; i may then land beyond stop.
            while (i + run < n && p[i + run] == u' ')
                ++run;
            w[k++] = run == 1 ? u' ' : replacement;
            i += run;
        }
    }
    return k;
}

char16_t Replacement(TSpaceConversion conversion) {
    return conversion == TSpaceConversion::SingleTab ? u'\t' : u' ';
}

} // namespace

QString ConvertSpaces(QStringView text, TSpaceConversion conversion) {
    const char16_t r = Replacement(conversion);
    return ShrinkInto(text, [r](const char16_t* p, qsizetype n, char16_t* w) {
        return UnmeteredPass([&](TPassMeter& pass) { return ConvertInto(p, n, w, r, pass); });
    });
}

QString ConvertSpaces(QString&& text, TSpaceConversion conversion) {
    const char16_t r = Replacement(conversion);
    return ShrinkInPlace(std::move(text), [r](const char16_t* p, qsizetype n, char16_t* w) {
        return UnmeteredPass([&](TPassMeter& pass) { return ConvertInto(p, n, w, r, pass); });
    });
}

std::optional<QString> ConvertSpaces(QStringView text, TSpaceConversion conversion,
                                     TWorkProgress& progress) {
    const char16_t r = Replacement(conversion);
    QString out(text.size(), Qt::Uninitialized);
    const auto length = MeteredPass(progress, text.size(), [&](TPassMeter& pass) {
        return ConvertInto(text.utf16(), text.size(), Chars(out), r, pass);
    });
    // A stopped pass leaves the buffer partly unfilled, so it is dropped whole.
    if (!length) return std::nullopt;
    out.truncate(*length);
    return out;
}
