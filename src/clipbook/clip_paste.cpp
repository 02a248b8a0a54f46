// The paste expansion and the launch of Clipbook items.
#include "clipbook/clip_paste.h"

#include "platform/shell_command.h"
#include "text/date_format.h"

namespace {
// Expands the marks in an item's text, either for pasting or for launching. Pasting substitutes
// text in place; launching first tests for an address, then for the selection mark, which here
// stands for the document's file. A launch keeps kind None until its target or words prove usable.
const QString kSelectionMark = QStringLiteral("^&");
} // namespace

QString ExpandClipText(const QString& text, const QString& selection, const QDateTime& now,
                       const QLocale& locale) {
    QString out = text;
    const qsizetype open = out.indexOf(QLatin1String("^["));
    if (open >= 0) {
        const qsizetype close = out.indexOf(QLatin1String("^]"), open + 2);
        if (close >= 0)
            out = out.left(open) +
                  FormatDateTime(now, QStringView(out).sliced(open + 2, close - open - 2), locale) +
                  out.mid(close + 2);
    }
    const qsizetype mark = out.indexOf(kSelectionMark);
    // The selection goes in after the date step, so a "^[" inside it is pasted literally.
    if (mark >= 0) out = out.left(mark) + selection + out.mid(mark + 2);
    return out;
}

bool LaunchNeedsDocument(const QString& text) {
    if (text.mid(2, 4).toUpper() == QLatin1String("URL:")) return false;
    return text.indexOf(kSelectionMark, 2) >= 0;
}

TClipLaunch ParseClipLaunch(const QString& text, const QString& documentFile) {
    TClipLaunch launch;
    if (text.mid(2, 4).toUpper() == QLatin1String("URL:")) {
        // Two characters of "^!" and four of "URL:" put the address at index 6.
        launch.target = text.mid(6).trimmed();
        if (!launch.target.isEmpty()) launch.kind = TClipLaunch::Url;
        return launch;
    }
    const qsizetype mark = text.indexOf(kSelectionMark, 2);
    if (mark < 0) {
        bool ok = false;
        launch.words = SplitCommandLine(text.mid(2), &ok);
        if (ok && !launch.words.isEmpty()) launch.kind = TClipLaunch::Program;
        return launch;
    }
    if (mark == 2) {
        launch.target = documentFile + text.mid(4);
        if (!launch.target.isEmpty()) launch.kind = TClipLaunch::ShellOpen;
        return launch;
    }
    const QString before = text.mid(2, mark - 2);
    const QString after = text.mid(mark + 2);
    bool okBefore = false, okAfter = false;
    QStringList words = SplitCommandLine(before, &okBefore);
    const QStringList tail = SplitCommandLine(after, &okAfter);
    // Each side is split alone, so a quote opened before the mark and closed after it fails, and
    // nothing starts.
    if (!okBefore || !okAfter) return launch;
    // The file name is one word; it joins the words it touches without a blank between.
    QString word = documentFile;
    const bool joinsBefore = !before.isEmpty() && !before.back().isSpace() && !words.isEmpty();
    const bool joinsAfter = !after.isEmpty() && !after.front().isSpace() && !tail.isEmpty();
    if (joinsBefore) word = words.takeLast() + word;
    if (joinsAfter) word += tail.first();
    // With "^!ed --file=^& -r" and "/d/a b.txt", the words become "ed", "--file=/d/a b.txt" and
    // "-r". The file name is never split, so its blank survives.
    words << word << (joinsAfter ? tail.mid(1) : tail);
    launch.words = words;
    // An empty documentFile with no word touching it can leave the program name empty.
    if (!launch.words.first().isEmpty()) launch.kind = TClipLaunch::Program;
    return launch;
}
