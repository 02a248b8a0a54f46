// The date/time stamp and the stamp a ".LOG" document gets each time it is loaded.
#include "text/stamps.h"

#include "text/date_format.h"
#include "text/line_breaks.h"

// Formats a moment as a stamp, recognises a log document by its first line and builds the text
// that appends a stamp to it.
QString BuildStamp(const QDateTime& when, QStringView dateFilter, const QLocale& locale) {
    const QStringView filter = dateFilter.first(std::min(dateFilter.size(), DateFilterMaxLength));
    if (!filter.isEmpty()) return FormatDateTime(when, filter, locale);
    return QStringLiteral(">> ") + locale.toString(when.date(), QLocale::ShortFormat) + u' ' +
           locale.toString(when.time(), u"HH:mm");
}

bool IsLogDocument(QStringView text) {
    qsizetype end = 0;
    while (end < text.size() && !IsBreakChar(text[end].unicode()))
        ++end;
    // The length test comes first because first(4) needs four characters; ".log" passes, ".LOG "
    // does not.
    return end == 4 && text.first(4).toString().toUpper() == u".LOG";
}

QString LogStampAppendix(QStringView text, QStringView stamp) {
    QString out;
    // Empty text skips this break and gets one before the stamp; "a" gets two.
    if (!text.isEmpty() && !IsBreakChar(text.back().unicode())) out += LineBreak;
    out += LineBreak;
    out += stamp;
    out += LineBreak;
    return out;
}
