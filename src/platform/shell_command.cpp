// Shell-like word splitting and detached process start; nothing here passes through a shell.
#include "platform/shell_command.h"

#include <QProcess>

namespace {
bool isBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') ||
           c == QLatin1Char('\r');
}

// Characters a backslash escapes inside double quotes.
bool escapedInDoubleQuotes(QChar c) {
    return c == QLatin1Char('"') || c == QLatin1Char('\\') || c == QLatin1Char('$') ||
           c == QLatin1Char('`') || c == QLatin1Char('\n');
}
} // namespace

// Walks the text once, adding to one word until an unquoted blank ends it, so adjoining quoted and
// bare parts join: a'b c'"d" gives the single word ab cd. An unclosed quote returns an empty list,
// as blank input does; only `ok` tells the two apart.
QStringList SplitCommandLine(const QString& commandLine, bool* ok) {
    QStringList words;
    QString word;
    bool inWord = false; // a word has begun, perhaps with an empty quoted part
    const qsizetype n = commandLine.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = commandLine[i];
        if (isBlank(c)) {
            if (inWord) words << word;
            word.clear();
            inWord = false;
        } else if (c == QLatin1Char('\\')) {
            if (i + 1 >= n) {
                word += c; // a backslash at the very end stays
            } else if (commandLine[i + 1] != QLatin1Char('\n')) {
                word += commandLine[++i];
            } else {
                ++i; // backslash-newline joins lines
                // Skips setting `inWord`, so a joined line standing between blanks does not add an
                // empty word.
                continue;
            }
            inWord = true;
        } else if (c == QLatin1Char('\'')) {
            // Nothing is escaped inside single quotes, so the next one always closes the part.
            const qsizetype close = commandLine.indexOf(QLatin1Char('\''), i + 1);
            if (close < 0) {
                if (ok) *ok = false;
                return {};
            }
            word += commandLine.mid(i + 1, close - i - 1);
            i = close;
            inWord = true;
        } else if (c == QLatin1Char('"')) {
            qsizetype j = i + 1;
            for (; j < n && commandLine[j] != QLatin1Char('"'); ++j) {
                if (commandLine[j] == QLatin1Char('\\') && j + 1 < n &&
                    escapedInDoubleQuotes(commandLine[j + 1])) {
                    // Stepping onto the escaped character keeps \" from ending the loop. An
                    // escaped newline is dropped, and a backslash before other characters stays in
                    // the word.
                    if (commandLine[++j] != QLatin1Char('\n')) word += commandLine[j];
                } else {
                    word += commandLine[j];
                }
            }
            if (j >= n) {
                if (ok) *ok = false;
                return {};
            }
            i = j;
            inWord = true;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) words << word;
    if (ok) *ok = true;
    return words;
}

QString QuoteCommandWord(const QString& word) {
    static const QString plain =
        QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-+=.,/:@%^");
    // An empty word must become '' or SplitCommandLine would lose it.
    bool safe = !word.isEmpty();
    for (const QChar c : word)
        safe = safe && plain.contains(c);
    if (safe) return word;
    QString quoted = word;
    // Closes the quotes, adds an escaped quote and opens them again: it's becomes 'it'\''s', which
    // SplitCommandLine reads back as it's.
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

bool StartCommand(const QStringList& words, const QString& workingFolder) {
    // The emptiness test must come first, as first() needs a non-empty list.
    if (words.isEmpty() || words.first().isEmpty()) return false;
    // Each word arrives as one argument, blanks and wildcards untouched. True means only that the
    // process started, not that it succeeded.
    return QProcess::startDetached(words.first(), words.mid(1), workingFolder);
}
