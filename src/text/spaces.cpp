// Space conversion: every run of two or more spaces becomes one space or one tab.
#include "text/spaces.h"

QString ConvertSpaces(QStringView text, TSpaceConversion conversion) {
    const char16_t replacement = conversion == TSpaceConversion::SingleTab ? u'\t' : u' ';
    const char16_t* p = text.utf16();
    const qsizetype n = text.size();
    QString out(n, Qt::Uninitialized);
    char16_t* w = reinterpret_cast<char16_t*>(out.data());
    qsizetype k = 0;
    for (qsizetype i = 0; i < n;) {
        if (p[i] != u' ') {
            w[k++] = p[i++];
            continue;
        }
        qsizetype run = 1;
        while (i + run < n && p[i + run] == u' ')
            ++run;
        w[k++] = run == 1 ? u' ' : replacement;
        i += run;
    }
    out.truncate(k);
    return out;
}
