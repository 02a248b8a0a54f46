// UniqueFileName and the safe formatting of its pattern.
#include "framework/unique_file_name.h"

#include "platform/file_access.h"

// Reads the pattern once from left to right and builds the text itself, without a printf call.
// With counter 7, "qrm~%04d.txt" gives "qrm~0007.txt".
QString FormatCounterPattern(const QString& pattern, int counter) {
    QString out;
    bool used = false;
    const qsizetype n = pattern.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = pattern[i];
        // A "%" at the very end begins nothing and is copied like other text.
        if (c != QLatin1Char('%') || i + 1 >= n) {
            out += c;
            continue;
        }
        if (pattern[i + 1] == QLatin1Char('%')) {
            out += c;
            ++i;
            continue;
        }
        // %[flags][width](d|i|u)
        qsizetype j = i + 1;
        bool leftAlign = false, zeroPad = false, plus = false, space = false;
        for (; j < n; ++j) {
            const QChar f = pattern[j];
            if (f == QLatin1Char('-'))
                leftAlign = true;
            else if (f == QLatin1Char('0'))
                zeroPad = true;
            else if (f == QLatin1Char('+'))
                plus = true;
            else if (f == QLatin1Char(' '))
                space = true;
            else
                break;
        }
        int width = 0;
        // The bound keeps the width from overflowing: it can reach 9999 at most. In "%12345d"
        // reading stops after 1234, the 5 is no conversion letter, and the "%" becomes literal
        // text.
        for (; j < n && pattern[j].isDigit() && width < 1000; ++j)
            width = width * 10 + pattern[j].digitValue();
        const bool conversion =
            j < n && (pattern[j] == QLatin1Char('d') || pattern[j] == QLatin1Char('i') ||
                      pattern[j] == QLatin1Char('u'));
        // Only the "%" is copied and i stays on it, so the characters after it pass through the
        // loop as text; a second "%d" comes out as "%d".
        if (!conversion || used) {
            out += c; // not a conversion this pattern fills: literal text
            continue;
        }
        used = true;
        QString digits = pattern[j] == QLatin1Char('u')
                             ? QString::number(static_cast<unsigned>(counter))
                             : QString::number(counter < 0 ? -qint64(counter) : qint64(counter));
        QString sign;
        if (pattern[j] != QLatin1Char('u')) {
            if (counter < 0)
                sign = QStringLiteral("-");
            else if (plus)
                sign = QStringLiteral("+");
            else if (space)
                sign = QStringLiteral(" ");
        }
        // For -42 and width 6 the padding is 6 - 3 = 3: "%06d" gives "-00042" with the zeros after
        // the sign, "%6d" puts three blanks before the sign, "%-6d" puts them at the end.
        const int pad = width - int(sign.size() + digits.size());
        if (pad > 0) {
            if (leftAlign)
                digits += QString(pad, QLatin1Char(' '));
            else if (zeroPad)
                digits.prepend(QString(pad, QLatin1Char('0')));
            else
                sign.prepend(QString(pad, QLatin1Char(' ')));
        }
        out += sign + digits;
        // Leaves i on the conversion letter; the loop's own increment steps past it.
        i = j;
    }
    return out;
}

namespace {
QString joined(const QString& folder, const QString& fileName) {
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/'))) return folder + fileName;
    return folder + QLatin1Char('/') + fileName;
}

// Taken by a file, a folder or a link (a dangling link too: writing would follow it).
bool taken(const QString& path) {
    return FileExists(path) || IsSymbolicLink(path);
}

int decimalDigits(int value) {
    return int(QString::number(value).size());
}
} // namespace

void UniqueFileName(const QString& folder, const QString& pattern, int maxDigits, QString& name,
                    int& counter) {
    bool wrapped = false;
    for (;;) {
        // With maxDigits 2, 99 is still tried and 100 goes back to 0.
        if (decimalDigits(counter) > maxDigits) {
            counter = 0;
            // By the second overflow each number from 0 up has been tried since the first:
            // starting at 98, the order is 98, 99, 0 to 99, then the end. A pattern without a
            // conversion repeats one taken name all that way.
            if (wrapped) {
                name = joined(folder, FormatCounterPattern(pattern, 0));
                return;
            }
            wrapped = true;
        }
        name = joined(folder, FormatCounterPattern(pattern, counter));
        ++counter;
        if (!taken(name)) return;
    }
}
