// The INI-form profile file: parsing into sections of kept lines, hashed lookups, in-place edits.
#include "platform/profile_file.h"

#include "platform/safe_file_writer.h"
#include "platform/text_encoding.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The profile functions treat blanks and tabs as white space, nothing else.
bool isBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

QStringView trimBlanks(QStringView s) {
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && isBlank(s[b]))
        ++b;
    while (e > b && isBlank(s[e - 1]))
        --e;
    return s.mid(b, e - b);
}

QStringView trimTrailingBlanks(QStringView s) {
    qsizetype e = s.size();
    while (e > 0 && isBlank(s[e - 1]))
        --e;
    return s.left(e);
}

bool isQuote(QChar c) {
    return c == QLatin1Char('"') || c == QLatin1Char('\'');
}

bool hasLineBreak(QStringView s) {
    return s.contains(QLatin1Char('\r')) || s.contains(QLatin1Char('\n'));
}

// What a read returns: at most the buffer's length, never half a surrogate pair.
QString cut(QStringView s) {
    if (s.size() > TProfileFile::MaxValueLength) {
        s = s.left(TProfileFile::MaxValueLength);
        if (s.back().isHighSurrogate()) s.chop(1);
    }
    return s.toString();
}

QString systemReason(int err) {
    return QString::fromLocal8Bit(std::strerror(err));
}

// Reads a regular file without ever blocking on a fifo or device. `missing` is set when there
// is nothing at the path (or a part of it is not a folder).
bool readRegularFile(const QString& path, QByteArray& bytes, bool& missing, QString& reason) {
    missing = false;
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) {
            missing = true;
            return true;
        }
        reason = systemReason(errno);
        return false;
    }
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0;
    if (!ok) {
        reason = systemReason(errno);
    } else if (S_ISDIR(st.st_mode)) {
        reason = systemReason(EISDIR);
        ok = false;
    } else if (!S_ISREG(st.st_mode)) {
        reason = QStringLiteral("Not a regular file");
        ok = false;
    } else if (st.st_size > TProfileFile::MaxFileSize) {
        reason = systemReason(EFBIG);
        ok = false;
    }
    if (ok) {
        bytes.reserve(qsizetype(st.st_size));
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                reason = systemReason(errno);
                ok = false;
                break;
            }
            if (n == 0) break;
            if (bytes.size() + n > TProfileFile::MaxFileSize) {
                reason = systemReason(EFBIG);
                ok = false;
                break;
            }
            bytes.append(buffer, n);
        }
    }
    ::close(fd);
    if (!ok) bytes.clear();
    return ok;
}

bool startsWithUtf16LeBom(const QByteArray& bytes) {
    return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
           static_cast<unsigned char>(bytes[1]) == 0xFE;
}

QString valueToWrite(const QString& value) {
    QString v = value;
    v.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (v.isEmpty()) return v;
    const bool outerBlank = isBlank(v.front()) || isBlank(v.back());
    const bool quoted = v.size() > 1 && isQuote(v.front()) && v.back() == v.front();
    if (outerBlank || quoted) return QLatin1Char('"') + v + QLatin1Char('"');
    return v;
}

bool writableSectionName(QStringView section) {
    return !trimBlanks(section).isEmpty() && !hasLineBreak(section);
}

bool writableKeyName(QStringView key) {
    const QStringView k = trimBlanks(key);
    return !k.isEmpty() && !hasLineBreak(k) && !k.contains(QLatin1Char('=')) &&
           k.front() != QLatin1Char(';') && k.front() != QLatin1Char('[');
}

} // namespace

QString TProfileFile::fold(QStringView name) {
    return trimBlanks(name).toString().toCaseFolded();
}

QStringView TProfileFile::lineText(const Line& line) const {
    if (line.edited) return edited_[line.start];
    return QStringView(text_).mid(line.start, line.length);
}

QStringView TProfileFile::sectionName(int section) const {
    const QStringView text = lineText(lines_[sections_[size_t(section)].firstLine]);
    const qsizetype open = text.indexOf(QLatin1Char('['));
    const qsizetype close = text.lastIndexOf(QLatin1Char(']'));
    return trimBlanks(text.mid(open + 1, close - open - 1));
}

QStringView TProfileFile::keyName(const Line& line) const {
    const QStringView text = lineText(line);
    return trimBlanks(text.left(text.indexOf(QLatin1Char('='))));
}

quint32 TProfileFile::sectionEnd(int section) const {
    return size_t(section) + 1 < sections_.size() ? sections_[size_t(section) + 1].firstLine
                                                  : quint32(lines_.size());
}

quint64 TProfileFile::sectionHash(const QString& folded) {
    return quint64(qHash(QStringView(folded), size_t(0)));
}

quint64 TProfileFile::keyHash(int section, const QString& folded) {
    return quint64(qHash(QStringView(folded), size_t(0))) ^
           (quint64(quint32(section) + 1) * 0x9E3779B97F4A7C15ull);
}

int TProfileFile::findSection(const QString& folded) const {
    for (quint64 h = sectionHash(folded);; ++h) {
        const auto it = sectionIds_.constFind(h);
        if (it == sectionIds_.constEnd()) return -1;
        const Section& s = sections_[size_t(*it)];
        if (!s.erased && sectionName(*it).toString().toCaseFolded() == folded) return *it;
    }
}

void TProfileFile::addSection(const QString& folded, int section) {
    quint64 h = sectionHash(folded);
    while (sectionIds_.contains(h))
        ++h;
    sectionIds_.insert(h, section);
}

int TProfileFile::findKey(int section, const QString& folded) const {
    for (quint64 h = keyHash(section, folded);; ++h) {
        const auto it = keys_.constFind(h);
        if (it == keys_.constEnd()) return -1;
        if (it->section != section) continue;
        const Line& line = lines_[size_t(it->line)];
        if (line.kind == Kind::Key && keyName(line).toString().toCaseFolded() == folded)
            return it->line;
    }
}

void TProfileFile::addKey(int section, const QString& folded, int line) {
    quint64 h = keyHash(section, folded);
    while (keys_.contains(h))
        ++h;
    keys_.insert(h, Pos{section, line});
}

void TProfileFile::clear() {
    text_.clear();
    edited_.clear();
    lines_.clear();
    sections_.clear();
    sectionIds_.clear();
    keys_.clear();
    sections_.push_back(Section{}); // the lines before the first header
    modified_ = false;
}

bool TProfileFile::Load(const QString& path, QString* error) {
    path_ = path;
    unreadable_ = false;
    QByteArray bytes;
    bool missing = false;
    QString reason;
    if (!readRegularFile(path, bytes, missing, reason)) {
        LoadFromBytes(QByteArray());
        unreadable_ = true;
        if (error) *error = QStringLiteral("Cannot read \"%1\": %2.").arg(path, reason);
        return false;
    }
    LoadFromBytes(bytes);
    return true;
}

void TProfileFile::LoadFromBytes(const QByteArray& bytes) {
    if (startsWithUtf16LeBom(bytes)) {
        encoding_ = TProfileEncoding::Utf16Le;
        QStringDecoder decoder(QStringDecoder::Utf16LE); // drops the mark
        parse(decoder.decode(bytes));
        return;
    }
    switch (DetectEncoding(bytes)) {
    case TTextEncoding::Utf8:
        encoding_ = TProfileEncoding::Utf8;
        parse(DecodeText(bytes, TTextEncoding::Utf8));
        break;
    case TTextEncoding::Utf8Bom:
        encoding_ = TProfileEncoding::Utf8Bom;
        parse(DecodeText(bytes, TTextEncoding::Utf8Bom));
        break;
    case TTextEncoding::Windows1252:
    case TTextEncoding::Oem850:  // never detected
    case TTextEncoding::Utf16Le: // read above
    case TTextEncoding::Utf16Be: // not a settings file: its bytes as they are
        encoding_ = TProfileEncoding::Windows1252;
        parse(DecodeText(bytes, TTextEncoding::Windows1252));
        break;
    }
}

void TProfileFile::parse(const QString& text) {
    clear();
    text_ = text;
    const QChar* p = text_.constData();
    const qsizetype n = text_.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = p[i];
        if (c == QLatin1Char('\r')) {
            const bool crlf = i + 1 < n && p[i + 1] == QLatin1Char('\n');
            addLine(start, i - start, crlf ? Eol::CrLf : Eol::Cr);
            if (crlf) ++i;
            start = i + 1;
        } else if (c == QLatin1Char('\n')) {
            addLine(start, i - start, Eol::Lf);
            start = i + 1;
        }
    }
    if (start < n) addLine(start, n - start, Eol::None);
    lines_.shrink_to_fit();
    sections_.shrink_to_fit();
}

void TProfileFile::addLine(qsizetype start, qsizetype length, Eol eol) {
    Line line{quint32(start), quint32(length), 0, Kind::Other, eol, false};
    const QStringView view = QStringView(text_).mid(start, length);
    const int index = int(lines_.size());
    qsizetype b = 0;
    while (b < view.size() && isBlank(view[b]))
        ++b;
    if (b == view.size()) {
        line.kind = Kind::Blank;
    } else if (view[b] == QLatin1Char(';')) {
        line.kind = Kind::Comment;
    } else if (view[b] == QLatin1Char('[') && view.lastIndexOf(QLatin1Char(']')) > b) {
        line.kind = Kind::Header;
        lines_.push_back(line);
        const int s = int(sections_.size());
        sections_.push_back(Section{quint32(index), -1, s, false});
        const QString folded = sectionName(s).toString().toCaseFolded();
        const int first = findSection(folded);
        if (first < 0) {
            addSection(folded, s);
        } else {
            sections_[size_t(s)].lastSame = -1;
            sections_[size_t(sections_[size_t(first)].lastSame)].nextSame = s;
            sections_[size_t(first)].lastSame = s;
        }
        return;
    } else {
        const qsizetype eq = view.indexOf(QLatin1Char('='), b);
        if (eq >= 0) {
            line.kind = Kind::Key;
            qsizetype v = eq + 1;
            while (v < view.size() && isBlank(view[v]))
                ++v;
            line.valueStart = quint32(v);
        }
    }
    lines_.push_back(line);
    if (line.kind == Kind::Key && sections_.size() > 1) {
        const int first =
            findSection(sectionName(int(sections_.size() - 1)).toString().toCaseFolded());
        const QString folded = keyName(line).toString().toCaseFolded();
        if (findKey(first, folded) < 0) addKey(first, folded, index);
    }
}

QByteArray TProfileFile::ToBytes() const {
    QString text;
    text.reserve(text_.size());
    for (const Line& line : lines_) {
        if (line.kind == Kind::Gone) continue;
        text += lineText(line);
        switch (line.eol) {
        case Eol::None:
            break;
        case Eol::CrLf:
            text += QLatin1String("\r\n");
            break;
        case Eol::Lf:
            text += QLatin1Char('\n');
            break;
        case Eol::Cr:
            text += QLatin1Char('\r');
            break;
        }
    }
    QByteArray out;
    switch (encoding_) {
    case TProfileEncoding::Utf16Le: {
        QStringEncoder encoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
        return encoder.encode(text);
    }
    case TProfileEncoding::Utf8Bom:
        if (EncodeText(text, TTextEncoding::Utf8Bom, out)) return out;
        return QByteArray(kUtf8Bom) + text.toUtf8();
    case TProfileEncoding::Windows1252:
        // A value the code page cannot hold turns the whole file into UTF-8, which a later
        // read recognises, rather than losing the character.
        if (EncodeText(text, TTextEncoding::Windows1252, out)) return out;
        return text.toUtf8();
    case TProfileEncoding::Utf8:
        break;
    }
    if (EncodeText(text, TTextEncoding::Utf8, out)) return out;
    return text.toUtf8();
}

bool TProfileFile::Save(QString* error) {
    if (unreadable_) {
        if (error)
            *error = QStringLiteral("Cannot save \"%1\": the file could not be read, so it is "
                                    "left as it is.")
                         .arg(path_);
        return false;
    }
    if (!WriteFileSafely(path_, ToBytes(), error)) return false;
    modified_ = false;
    return true;
}

int TProfileFile::findLine(const QString& section, const QString& key) const {
    const int first = findSection(fold(section));
    if (first < 0) return -1;
    return findKey(first, fold(key));
}

QString TProfileFile::ReadString(const QString& section, const QString& key,
                                 const QString& def) const {
    const int found = findLine(section, key);
    if (found < 0) return cut(trimTrailingBlanks(def));
    const Line& line = lines_[size_t(found)];
    QStringView value = trimTrailingBlanks(lineText(line).mid(line.valueStart));
    if (value.size() > 1 && isQuote(value.front()) && value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    return cut(value);
}

int TProfileFile::ReadInteger(const QString& section, const QString& key, int def) const {
    if (findLine(section, key) < 0) return def;
    int value = 0;
    return ParseProfileInteger(ReadString(section, key, QString()), &value) ? value : def;
}

bool TProfileFile::ReadBool(const QString& section, const QString& key, bool def) const {
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

bool TProfileFile::ValueExists(const QString& section, const QString& key) const {
    return findLine(section, key) >= 0;
}

bool TProfileFile::SectionExists(const QString& section) const {
    return findSection(fold(section)) >= 0;
}

void TProfileFile::terminateLastLine() {
    for (auto l = lines_.rbegin(); l != lines_.rend(); ++l) {
        if (l->kind == Kind::Gone) continue;
        if (l->eol == Eol::None) l->eol = Eol::CrLf;
        return;
    }
}

void TProfileFile::appendEdited(Line& line, QString text) {
    line.length = quint32(text.size());
    if (line.edited) {
        edited_[line.start] = std::move(text);
        return;
    }
    line.edited = true;
    line.start = quint32(edited_.size());
    edited_.push_back(std::move(text));
}

void TProfileFile::WriteString(const QString& section, const QString& key, const QString& value) {
    if (!writableSectionName(section) || !writableKeyName(key)) return;
    const QString text = valueToWrite(value);
    const QString keyText = trimBlanks(key).toString();
    const QString foldedKey = keyText.toCaseFolded();
    const QString foldedSection = fold(section);
    const auto newKeyLine = [&] {
        Line line{0, 0, quint32(keyText.size()) + 1, Kind::Key, Eol::CrLf, false};
        appendEdited(line, keyText + QLatin1Char('=') + text);
        return line;
    };

    const int first = findSection(foldedSection);
    if (first < 0) {
        terminateLastLine();
        const int s = int(sections_.size());
        const int header = int(lines_.size());
        sections_.push_back(Section{quint32(header), -1, s, false});
        Line line{0, 0, 0, Kind::Header, Eol::CrLf, false};
        appendEdited(line, QLatin1Char('[') + trimBlanks(section).toString() + QLatin1Char(']'));
        lines_.push_back(line);
        lines_.push_back(newKeyLine());
        addSection(foldedSection, s);
        addKey(s, foldedKey, header + 1);
        modified_ = true;
        return;
    }

    const int found = findKey(first, foldedKey);
    if (found >= 0) {
        Line& line = lines_[size_t(found)];
        const QStringView old = lineText(line);
        QString updated = old.left(line.valueStart).toString() + text;
        if (updated != old) {
            appendEdited(line, std::move(updated));
            modified_ = true;
        }
        return;
    }

    // A new key goes after the section's last key (or other) line, before any blank lines and
    // comments that lead over to the next section.
    const quint32 header = sections_[size_t(first)].firstLine;
    quint32 at = sectionEnd(first);
    while (at > header + 1) {
        const Kind kind = lines_[at - 1].kind;
        if (kind == Kind::Key || kind == Kind::Other || kind == Kind::Header) break;
        --at;
    }
    if (lines_[at - 1].eol == Eol::None) lines_[at - 1].eol = Eol::CrLf;
    lines_.insert(lines_.begin() + qsizetype(at), newKeyLine());
    for (size_t s = size_t(first) + 1; s < sections_.size(); ++s)
        ++sections_[s].firstLine;
    for (Pos& pos : keys_)
        if (pos.line >= int(at)) ++pos.line;
    addKey(first, foldedKey, int(at));
    modified_ = true;
}

void TProfileFile::WriteInteger(const QString& section, const QString& key, int value) {
    WriteString(section, key, QString::number(value));
}

void TProfileFile::WriteBool(const QString& section, const QString& key, bool value) {
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TProfileFile::DeleteKey(const QString& section, const QString& key) {
    const int first = findSection(fold(section));
    if (first < 0) return;
    const QString foldedKey = fold(key);
    if (findKey(first, foldedKey) < 0) return;
    // The index entries stay; a lookup passes over lines that are gone.
    for (int s = first; s >= 0; s = sections_[size_t(s)].nextSame) {
        for (quint32 l = sections_[size_t(s)].firstLine; l < sectionEnd(s); ++l) {
            Line& line = lines_[l];
            if (line.kind == Kind::Key && keyName(line).toString().toCaseFolded() == foldedKey)
                line.kind = Kind::Gone;
        }
    }
    modified_ = true;
}

void TProfileFile::EraseSection(const QString& section) {
    const int first = findSection(fold(section));
    if (first < 0) return;
    for (int s = first; s >= 0; s = sections_[size_t(s)].nextSame) {
        sections_[size_t(s)].erased = true;
        for (quint32 l = sections_[size_t(s)].firstLine; l < sectionEnd(s); ++l) {
            Line& line = lines_[l];
            if (line.kind == Kind::Header || line.kind == Kind::Key || line.kind == Kind::Other)
                line.kind = Kind::Gone;
        }
    }
    modified_ = true;
}

QStringList TProfileFile::Sections() const {
    QStringList out;
    for (size_t s = 1; s < sections_.size(); ++s) {
        if (sections_[s].erased || sections_[s].lastSame < 0) continue;
        out << sectionName(int(s)).toString();
    }
    return out;
}

QStringList TProfileFile::Keys(const QString& section) const {
    QStringList out;
    const int first = findSection(fold(section));
    if (first < 0) return out;
    for (int s = first; s >= 0; s = sections_[size_t(s)].nextSame) {
        for (quint32 l = sections_[size_t(s)].firstLine; l < sectionEnd(s); ++l) {
            const Line& line = lines_[l];
            if (line.kind != Kind::Key) continue;
            const QString name = keyName(line).toString();
            if (findKey(first, name.toCaseFolded()) == int(l)) out << name;
        }
    }
    return out;
}

bool ParseProfileInteger(const QString& text, int* value) {
    const QStringView s(text);
    const auto digit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
    if (s.size() > 2 && s[0] == QLatin1Char('0') &&
        (s[1] == QLatin1Char('x') || s[1] == QLatin1Char('X'))) {
        quint64 v = 0;
        int significant = 0;
        for (qsizetype i = 2; i < s.size(); ++i) {
            const char16_t c = s[i].unicode();
            int d;
            if (c >= u'0' && c <= u'9')
                d = c - u'0';
            else if (c >= u'a' && c <= u'f')
                d = c - u'a' + 10;
            else if (c >= u'A' && c <= u'F')
                d = c - u'A' + 10;
            else
                return false;
            if (v != 0 || d != 0) ++significant;
            if (significant > 8) return false;
            v = v * 16 + quint64(d);
        }
        *value = static_cast<int>(static_cast<quint32>(v));
        return true;
    }
    qsizetype i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-'))) {
        negative = s[i] == QLatin1Char('-');
        ++i;
    }
    if (i == s.size()) return false;
    qint64 v = 0;
    for (; i < s.size(); ++i) {
        if (!digit(s[i])) return false;
        v = v * 10 + (s[i].unicode() - u'0');
        if (v > qint64(1) << 31) return false;
    }
    if (negative) v = -v;
    if (v > std::numeric_limits<int>::max() || v < std::numeric_limits<int>::min()) return false;
    *value = int(v);
    return true;
}
