// Reads and writes Clipbook template files (".clb").
//
// A template file is plain text, UTF-8 or (when its bytes are not valid UTF-8) Windows-1252;
// it is written back in the encoding it was read in. Every line is written followed by CR LF;
// on reading a line ends at CR LF, at a lone CR or at a lone LF.
//
// Header: only line 1, and only when it starts with "=". Upper-cased, it sets the multi-line
// layout when it contains "MULTILINE" and an unsorted list when it contains "NOSORTING"
// (anywhere, in any order); otherwise the list is sorted. The body starts at line 2. Without a
// header the layout is single-line, the body starts at line 1 and the list keeps the order rule
// it had. A header is written only when a flag needs one ("=MultiLine", "=NoSorting",
// "=MultiLine NoSorting"), followed by an empty line; a single-line sorted template whose first
// line starts with "=" gets the header "=" so that the line is not read as one.
//
// Single-line body: every non-empty line is one item, its title and its text.
//
// Multi-line body: blocks of non-empty lines separated by one or more empty lines.
//   - The first line of a block is the title and the text, unless it starts with "H=" (or
//     "h="): then the rest of the line is the title and the text starts empty.
//   - A further line "." appends CR LF to the text; any other line becomes the text when it is
//     empty, else is appended after a CR LF.
//   - A block whose text stayed empty adds no item.
//   Writing an item: its text is cut into the parts between CR LFs. Before the first part the
//   line "H=" + title is written when the part differs from the title (or is empty, or itself
//   starts with "H=": neither could start a block as a title). An empty part is written as ".", a
//   non-empty one as it is; the last part is followed by "." when a CR LF ended it. Leading
//   empty lines are written one "." short (see Lines()). So every text reads back as it was,
//   except a single break before the first line, which reads back as two. An empty line closes
//   the item. Example: the items 'Hello' (text 'Hello') and 'sig' (text
//   'Regards,' CR LF 'Jo' CR LF) of a sorted template are written as
//       =MultiLine
//
//       Hello
//
//       H=sig
//       Regards,
//       Jo
//       .
//
//   (the last line empty). A text ending in an empty line ('A' CR LF CR LF) is written 'A', ".",
//   "." and reads back unchanged.
#include "clipbook/clip_template.h"

#include "platform/file_paths.h"
#include "platform/safe_file_writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Title order: alphabetical without regard to case; titles that differ only in case keep a
// fixed order among themselves.
bool titleBefore(const QString& a, const QString& b) {
    const int c = QString::compare(a, b, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : QString::compare(a, b, Qt::CaseSensitive) < 0;
}

bool isHeaderTitleLine(const QString& line) {
    return line.size() >= 2 && (line[0] == u'H' || line[0] == u'h') && line[1] == u'=';
}

bool baseNameChar(char16_t c) {
    // Control characters other than backspace, and the path separators.
    if (c < 32) return c == 8;
    return c != u'*' && c != u'?' && c != u'\\' && c != u'/';
}

} // namespace

bool ListTemplates(const QString& directory, QStringList& names) {
    names.clear();
    if (directory.isEmpty()) return false;
    const QDir dir(directory);
    const QFileInfoList entries =
        dir.entryInfoList({QStringLiteral("*.") + kTemplateExt},
                          QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort);
    for (const QFileInfo& entry : entries) {
        // Wildcard matching ignores case on some platforms; the extension must be ".clb".
        // ".clb" alone names no template (an empty name means none).
        if (entry.suffix() != kTemplateExt || entry.completeBaseName().isEmpty()) continue;
        names << entry.completeBaseName();
    }
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return titleBefore(a, b); });
    return !names.isEmpty();
}

QString TemplatePath(const QString& directory, const QString& name) {
    if (name.isEmpty()) return QString();
    return JoinPath(directory, name + u'.' + kTemplateExt);
}

QString ClipbookDirectory(const QString& templateSetting, const QString& programDir,
                          const QString& currentDir) {
    const QString dir = ExtractDir(templateSetting);
    if (!dir.isEmpty()) return dir;
    if (!programDir.isEmpty()) return programDir;
    return currentDir;
}

bool IsTemplateNameChar(QChar c) {
    return baseNameChar(c.unicode()) && c != u'.';
}

bool IsSaveNameChar(QChar c) {
    return baseNameChar(c.unicode()) && c != u'.';
}

bool IsChooserNameChar(QChar c) {
    return baseNameChar(c.unicode());
}

QStringList SplitTemplateLines(QStringView text) {
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c != u'\r' && c != u'\n') continue;
        lines << text.sliced(start, i - start).toString();
        if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    if (start < n) lines << text.sliced(start).toString();
    return lines;
}

void TClipTemplate::SetSorted(bool value) {
    sorted_ = value;
    if (value)
        std::stable_sort(items_.begin(), items_.end(), [](const auto& a, const auto& b) {
            return titleBefore(a.title, b.title);
        });
    modified_ = true;
}

int TClipTemplate::IndexOfTitle(const QString& title) const {
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i].title == title) return int(i);
    return -1;
}

int TClipTemplate::insert(TClipItem item) {
    auto at = items_.end();
    if (sorted_)
        at = std::upper_bound(items_.begin(), items_.end(), item, [](const auto& a, const auto& b) {
            return titleBefore(a.title, b.title);
        });
    const auto placed = items_.insert(at, std::move(item));
    return int(placed - items_.begin());
}

void TClipTemplate::Load() {
    modified_ = false;
    const QString path = Path();
    if (!path.isEmpty() && QFileInfo(path).isFile()) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw EClipFile(QStringLiteral("Cannot open \"") + path + QStringLiteral("\": ") +
                            file.errorString());
        const QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError)
            throw EClipFile(QStringLiteral("Cannot read \"") + path + QStringLiteral("\": ") +
                            file.errorString());
        encoding_ = DetectEncoding(bytes);
        items_.clear();
        Parse(SplitTemplateLines(DecodeText(bytes, encoding_)));
        return;
    }
    items_.clear();
    encoding_ = TTextEncoding::Utf8;
    multiLine_ = true;
    sorted_ = true;
}

void TClipTemplate::Parse(const QStringList& lines) {
    qsizetype first = 0;
    if (!lines.isEmpty() && lines.first().startsWith(u'=')) {
        const QString header = lines.first().toUpper();
        multiLine_ = header.contains(QLatin1String("MULTILINE"));
        sorted_ = !header.contains(QLatin1String("NOSORTING"));
        first = 1;
    } else {
        multiLine_ = false;
    }
    std::vector<TClipItem> read;
    if (!multiLine_) {
        for (qsizetype i = first; i < lines.size(); ++i)
            if (!lines[i].isEmpty()) read.push_back({lines[i], TClipBlock(lines[i])});
    } else {
        QString title, text;
        bool inBlock = false;
        auto endBlock = [&] {
            if (inBlock && !text.isEmpty()) read.push_back({title, TClipBlock(text)});
            inBlock = false;
            title.clear();
            text.clear();
        };
        for (qsizetype i = first; i < lines.size(); ++i) {
            const QString& line = lines[i];
            if (line.isEmpty()) {
                endBlock();
            } else if (!inBlock) {
                inBlock = true;
                if (isHeaderTitleLine(line)) {
                    title = line.mid(2);
                } else {
                    title = line;
                    text = line;
                }
            } else if (line == u'.') {
                text += kCrLf;
            } else if (text.isEmpty()) {
                text = line;
            } else {
                text += kCrLf + line;
            }
        }
        endBlock();
    }
    if (sorted_)
        std::stable_sort(read.begin(), read.end(), [](const auto& a, const auto& b) {
            return titleBefore(a.title, b.title);
        });
    for (TClipItem& item : read)
        items_.push_back(std::move(item));
}

QStringList TClipTemplate::Lines() const {
    QStringList body;
    for (const TClipItem& item : items_) {
        if (!multiLine_) {
            body << item.block.Text();
            continue;
        }
        QStringView rest = item.block.Text();
        // Leading empty lines: reading turns n "." lines followed by a line into n + 1 breaks
        // before it, so they are written one "." short (one break before a line cannot be
        // held: it becomes two), and a template saved again keeps its text.
        qsizetype leading = 0;
        while (rest.startsWith(kCrLf)) {
            ++leading;
            rest = rest.sliced(2);
        }
        bool first = true;
        if (leading > 0) {
            body << QStringLiteral("H=") + item.title;
            first = false;
            const qsizetype dots = rest.isEmpty() || leading == 1 ? leading : leading - 1;
            for (qsizetype i = 0; i < dots; ++i)
                body << QStringLiteral(".");
        }
        while (!rest.isEmpty()) {
            const qsizetype at = rest.indexOf(kCrLf);
            const QStringView part = at < 0 ? rest : rest.first(at);
            rest = at < 0 ? QStringView() : rest.sliced(at + 2);
            if (first && (part != item.title || isHeaderTitleLine(part.toString())))
                body << QStringLiteral("H=") + item.title;
            first = false;
            body << (part.isEmpty() ? QStringLiteral(".") : part.toString());
            // A break at the very end is one more "." (each empty line at the end too).
            if (at >= 0 && rest.isEmpty()) body << QStringLiteral(".");
        }
        body << QString();
    }
    QString header;
    if (multiLine_ && !sorted_)
        header = QStringLiteral("=MultiLine NoSorting");
    else if (multiLine_)
        header = QStringLiteral("=MultiLine");
    else if (!sorted_)
        header = QStringLiteral("=NoSorting");
    else if (!body.isEmpty() && body.first().startsWith(u'='))
        header = QStringLiteral("=");
    if (header.isEmpty()) return body;
    return QStringList{header, QString()} + body;
}

QByteArray TClipTemplate::FileBytes() const {
    QString text;
    for (const QString& line : Lines())
        text += line + kCrLf;
    QByteArray bytes;
    if (!EncodeText(text, encoding_, bytes)) EncodeText(text, TTextEncoding::Utf8, bytes);
    return bytes;
}

void TClipTemplate::Save() {
    const QString path = Path();
    if (path.isEmpty()) throw EClipFile(QStringLiteral("The Clipbook template has no name"));
    QString error;
    if (!WriteFileSafely(path, FileBytes(), &error)) throw EClipFile(error);
    modified_ = false;
}

int TClipTemplate::AddText(const QString& rawText, const TTitleAsker& askTitle) {
    if (rawText.isEmpty()) return -1;
    // Items hold CR LF breaks whatever the text came with (a clipboard holds LF).
    QString text;
    text.reserve(rawText.size());
    for (qsizetype i = 0; i < rawText.size(); ++i) {
        const QChar c = rawText[i];
        if (c == u'\r') {
            text += kCrLf;
            if (i + 1 < rawText.size() && rawText[i + 1] == u'\n') ++i;
        } else if (c == u'\n') {
            text += kCrLf;
        } else {
            text += c;
        }
    }
    if (!multiLine_ && text.contains(u'\r')) multiLine_ = true;
    if (multiLine_) {
        const qsizetype cr = text.indexOf(u'\r');
        const QString proposed = cr >= 0 ? text.left(cr) : text.left(80);
        const QString title = askTitle ? askTitle(proposed) : proposed;
        if (title.isEmpty()) return -1;
        modified_ = true;
        const int found = IndexOfTitle(title);
        if (found >= 0) {
            items_[std::size_t(found)].block.SetText(text);
            return found;
        }
        return insert({title, TClipBlock(text)});
    }
    modified_ = true;
    if (IndexOfTitle(text) >= 0) return -1;
    return insert({text, TClipBlock(text)});
}

int TClipTemplate::SetTitle(int index, const QString& title) {
    TClipItem item = std::move(items_[std::size_t(index)]);
    items_.erase(items_.begin() + index);
    item.title = title;
    multiLine_ = true;
    modified_ = true;
    if (!sorted_) {
        items_.insert(items_.begin() + index, std::move(item));
        return index;
    }
    return insert(std::move(item));
}

void TClipTemplate::Remove(int index) {
    items_.erase(items_.begin() + index);
    modified_ = true;
}

void TClipTemplate::Move(int from, int to) {
    if (from == to) return;
    sorted_ = false;
    TClipItem item = std::move(items_[std::size_t(from)]);
    items_.erase(items_.begin() + from);
    items_.insert(items_.begin() + to, std::move(item));
    modified_ = true;
}
