// Address extraction and the file-name form of addresses.
#include "platform/link_text.h"

#include "platform/file_paths.h"

#include <QUrl>

namespace {
// Tests plain ASCII ranges rather than QChar::isLetter, so an accented letter ends a scheme's
// backward scan and is skipped in front of an href value.
bool isAsciiLetter(QChar c) {
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

bool isTrailingJunk(QChar c) {
    static const QString junk = QStringLiteral(" \"(),.;>[]\r\n") + QChar(0);
    return junk.contains(c);
}

// Characters that may stand in a mail address as this program takes it.
bool isMailChar(QChar c) {
    return isAsciiLetter(c) || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
           QStringLiteral("./@-_+").contains(c);
}

// The equals sign ends a run as well, so LinkRun on href=page.htm gives page.htm without the
// attribute name.
bool endsLinkRun(QChar c) {
    return c.isSpace() || QStringLiteral("\"<=>").contains(c);
}

// "file:///" and a name relative to no directory, encoded as in an address path.
QString relativeFileAddress(const QString& name) {
    return QStringLiteral("file:///") +
           QString::fromLatin1(QUrl::toPercentEncoding(name, QByteArrayLiteral("/")));
}
} // namespace

TBrowser BrowserKindFromPath(const QString& path, TBrowser previous) {
    const QString upper = path.toUpper();
    if (upper.contains(QLatin1String("NETSCAPE"))) return brNetscape;
    if (upper.contains(QLatin1String("IEXPLORE"))) return brExplorer;
    return previous;
}

bool IsHtmlTypeName(const QString& fileName) {
    // The cut to four characters still lets longer extensions through: "shtml" becomes "SHTM",
    // which holds "HTM".
    return ExtNoDot(fileName).left(4).toUpper().contains(QLatin1String("HTM"));
}

QString FileNameToAddress(const QString& fileName) {
    return QUrl::fromLocalFile(fileName).toString(QUrl::FullyEncoded);
}

QString AddressFromText(const QString& text, bool* failed) {
    auto fail = [&] {
        if (failed) *failed = true;
        return text;
    };
    if (failed) *failed = false;
    if (text.isEmpty()) return fail();
    QString s = text;
    const qsizetype close = s.indexOf(QLatin1Char('>'));
    if (close >= 0) s.truncate(close);
    const qsizetype href = s.toUpper().indexOf(QLatin1String("HREF"));
    const bool fromHref = href >= 0;
    if (fromHref) {
        s = s.mid(href + 4);
        qsizetype i = 0;
        while (i < s.size() && !isAsciiLetter(s.at(i)) && !QStringLiteral("./\\").contains(s.at(i)))
            ++i;
        s.remove(0, i);
    }
    while (!s.isEmpty() && isTrailingJunk(s.back()))
        s.chop(1);

    const qsizetype scheme = s.indexOf(QLatin1String("://"));
    if (scheme >= 2) {
        qsizetype begin = scheme;
        while (begin > 0 && isAsciiLetter(s.at(begin - 1)))
            --begin;
        if (begin < scheme) return s.mid(begin, scheme - begin).toLower() + s.mid(scheme);
    }

    bool local;
    if (s.contains(QLatin1Char('\\'))) {
        s.replace(QLatin1Char('\\'), QLatin1Char('/'));
        local = true;
    } else if (s.startsWith(QLatin1Char('/'))) {
        local = true; // an absolute path on this platform
    } else if (!s.contains(QLatin1Char('/'))) {
        local = s.count(QLatin1Char('.')) < 2;
    } else {
        local = false;
    }
    // Trimming may have used up the whole text, which then counts as not found.
    if (s.isEmpty()) return fail();
    if (!local) return QStringLiteral("http://") + s;
    if (fromHref || !IsHtmlTypeName(s)) return fail();
    return s.startsWith(QLatin1Char('/')) ? FileNameToAddress(s) : relativeFileAddress(s);
}

QString MailAddressFromText(const QString& text) {
    const qsizetype at = text.indexOf(QLatin1Char('@'));
    if (at < 0) return {};
    qsizetype end = at + 1;
    while (end < text.size() && isMailChar(text.at(end)))
        ++end;
    qsizetype begin = at;
    while (begin > 0 && isMailChar(text.at(begin - 1)))
        --begin;
    QString address = text.mid(begin, end - begin);
    // A full stop or slash ends the sentence or path around an address, never the address.
    while (!address.isEmpty() &&
           (address.back() == QLatin1Char('.') || address.back() == QLatin1Char('/')))
        address.chop(1);
    return address.isEmpty() ? QString() : QStringLiteral("mailto:") + address;
}

std::pair<int, int> LinkRun(const QString& line, int start, int end) {
    // Clamping start first and then end to at least start keeps both scans inside the line, even
    // for a reversed selection.
    start = qBound(0, start, int(line.size()));
    end = qBound(start, end, int(line.size()));
    while (start > 0 && !endsLinkRun(line.at(start - 1)))
        --start;
    while (end < line.size() && !endsLinkRun(line.at(end)))
        ++end;
    return {start, end};
}
