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

QString TProfileFile::fold(const QString& name) {
    return trimBlanks(name).toString().toCaseFolded();
}

void TProfileFile::clear() {
    sections_.clear();
    names_.clear();
    ids_.clear();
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
    const QChar* p = text.constData();
    const qsizetype n = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = p[i];
        if (c == QLatin1Char('\r')) {
            const bool crlf = i + 1 < n && p[i + 1] == QLatin1Char('\n');
            addLine(text.mid(start, i - start), crlf ? Eol::CrLf : Eol::Cr);
            if (crlf) ++i;
            start = i + 1;
        } else if (c == QLatin1Char('\n')) {
            addLine(text.mid(start, i - start), Eol::Lf);
            start = i + 1;
        }
    }
    if (start < n) addLine(text.mid(start), Eol::None);
}

void TProfileFile::addLine(const QString& text, Eol eol) {
    Line line{text, 0, Kind::Other, eol};
    const QStringView view(text);
    qsizetype b = 0;
    while (b < view.size() && isBlank(view[b]))
        ++b;
    if (b == view.size()) {
        line.kind = Kind::Blank;
    } else if (view[b] == QLatin1Char(';')) {
        line.kind = Kind::Comment;
    } else if (view[b] == QLatin1Char('[') && view.lastIndexOf(QLatin1Char(']')) > b) {
        const qsizetype close = view.lastIndexOf(QLatin1Char(']'));
        line.kind = Kind::Header;
        Section section;
        section.name = trimBlanks(view.mid(b + 1, close - b - 1)).toString();
        const QString folded = section.name.toCaseFolded();
        auto it = ids_.constFind(folded);
        if (it == ids_.constEnd()) {
            it = ids_.insert(folded, int(names_.size()));
            names_.emplace_back();
        }
        section.id = *it;
        names_[size_t(section.id)].sections.push_back(int(sections_.size()));
        section.lines.push_back(std::move(line));
        sections_.push_back(std::move(section));
        return;
    } else {
        const qsizetype eq = view.indexOf(QLatin1Char('='), b);
        if (eq >= 0) {
            line.kind = Kind::Key;
            qsizetype v = eq + 1;
            while (v < view.size() && isBlank(view[v]))
                ++v;
            line.valueStart = int(v);
            Section& section = sections_.back();
            if (section.id >= 0) {
                const QString folded = trimBlanks(view.mid(b, eq - b)).toString().toCaseFolded();
                QHash<QString, Pos>& keys = names_[size_t(section.id)].keys;
                if (!keys.contains(folded))
                    keys.insert(folded, Pos{int(sections_.size() - 1), int(section.lines.size())});
            }
        }
    }
    sections_.back().lines.push_back(std::move(line));
}

QByteArray TProfileFile::ToBytes() const {
    QString text;
    for (const Section& section : sections_) {
        for (const Line& line : section.lines) {
            if (line.kind == Kind::Gone) continue;
            text += line.text;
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

const TProfileFile::NameIndex* TProfileFile::find(const QString& section) const {
    const auto it = ids_.constFind(fold(section));
    return it == ids_.constEnd() ? nullptr : &names_[size_t(*it)];
}

const TProfileFile::Line* TProfileFile::findLine(const QString& section, const QString& key) const {
    const NameIndex* index = find(section);
    if (!index) return nullptr;
    const auto it = index->keys.constFind(fold(key));
    if (it == index->keys.constEnd()) return nullptr;
    return &sections_[size_t(it->section)].lines[size_t(it->line)];
}

QString TProfileFile::ReadString(const QString& section, const QString& key,
                                 const QString& def) const {
    const Line* line = findLine(section, key);
    if (!line) return cut(trimTrailingBlanks(def));
    QStringView value = trimTrailingBlanks(QStringView(line->text).mid(line->valueStart));
    if (value.size() > 1 && isQuote(value.front()) && value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    return cut(value);
}

int TProfileFile::ReadInteger(const QString& section, const QString& key, int def) const {
    if (!findLine(section, key)) return def;
    int value = 0;
    return ParseProfileInteger(ReadString(section, key, QString()), &value) ? value : def;
}

bool TProfileFile::ReadBool(const QString& section, const QString& key, bool def) const {
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

bool TProfileFile::ValueExists(const QString& section, const QString& key) const {
    return findLine(section, key) != nullptr;
}

bool TProfileFile::SectionExists(const QString& section) const {
    return find(section) != nullptr;
}

void TProfileFile::terminateLastLine() {
    for (auto s = sections_.rbegin(); s != sections_.rend(); ++s) {
        for (auto l = s->lines.rbegin(); l != s->lines.rend(); ++l) {
            if (l->kind == Kind::Gone) continue;
            if (l->eol == Eol::None) l->eol = Eol::CrLf;
            return;
        }
    }
}

void TProfileFile::WriteString(const QString& section, const QString& key, const QString& value) {
    if (!writableSectionName(section) || !writableKeyName(key)) return;
    const QString text = valueToWrite(value);
    const QString keyName = trimBlanks(key).toString();
    const QString foldedKey = keyName.toCaseFolded();
    const QString foldedSection = fold(section);

    const auto id = ids_.constFind(foldedSection);
    if (id == ids_.constEnd()) {
        terminateLastLine();
        Section added;
        added.name = trimBlanks(section).toString();
        added.id = int(names_.size());
        added.lines.push_back(
            Line{QLatin1Char('[') + added.name + QLatin1Char(']'), 0, Kind::Header, Eol::CrLf});
        added.lines.push_back(
            Line{keyName + QLatin1Char('=') + text, int(keyName.size()) + 1, Kind::Key, Eol::CrLf});
        NameIndex index;
        index.sections.push_back(int(sections_.size()));
        index.keys.insert(foldedKey, Pos{int(sections_.size()), 1});
        ids_.insert(foldedSection, added.id);
        names_.push_back(std::move(index));
        sections_.push_back(std::move(added));
        modified_ = true;
        return;
    }

    NameIndex& index = names_[size_t(*id)];
    const auto found = index.keys.constFind(foldedKey);
    if (found != index.keys.constEnd()) {
        Line& line = sections_[size_t(found->section)].lines[size_t(found->line)];
        QString updated = line.text.left(line.valueStart) + text;
        if (updated != line.text) {
            line.text = std::move(updated);
            modified_ = true;
        }
        return;
    }

    // A new key goes after the section's last key (or other) line, before any blank lines and
    // comments that lead over to the next section.
    const int target = index.sections.front();
    std::vector<Line>& lines = sections_[size_t(target)].lines;
    size_t at = lines.size();
    while (at > 1) {
        const Kind kind = lines[at - 1].kind;
        if (kind == Kind::Key || kind == Kind::Other || kind == Kind::Header) break;
        --at;
    }
    if (lines[at - 1].eol == Eol::None) lines[at - 1].eol = Eol::CrLf;
    lines.insert(
        lines.begin() + qsizetype(at),
        Line{keyName + QLatin1Char('=') + text, int(keyName.size()) + 1, Kind::Key, Eol::CrLf});
    index.keys.insert(foldedKey, Pos{target, int(at)});
    modified_ = true;
}

void TProfileFile::WriteInteger(const QString& section, const QString& key, int value) {
    WriteString(section, key, QString::number(value));
}

void TProfileFile::WriteBool(const QString& section, const QString& key, bool value) {
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TProfileFile::DeleteKey(const QString& section, const QString& key) {
    const auto id = ids_.constFind(fold(section));
    if (id == ids_.constEnd()) return;
    NameIndex& index = names_[size_t(*id)];
    const QString foldedKey = fold(key);
    if (!index.keys.remove(foldedKey)) return;
    for (const int s : index.sections) {
        for (Line& line : sections_[size_t(s)].lines) {
            if (line.kind != Kind::Key) continue;
            const qsizetype eq = line.text.indexOf(QLatin1Char('='));
            if (trimBlanks(QStringView(line.text).left(eq)).toString().toCaseFolded() == foldedKey)
                line.kind = Kind::Gone;
        }
    }
    modified_ = true;
}

void TProfileFile::EraseSection(const QString& section) {
    const auto id = ids_.constFind(fold(section));
    if (id == ids_.constEnd()) return;
    NameIndex& index = names_[size_t(*id)];
    for (const int s : index.sections) {
        Section& erased = sections_[size_t(s)];
        erased.erased = true;
        for (Line& line : erased.lines) {
            if (line.kind == Kind::Header || line.kind == Kind::Key || line.kind == Kind::Other)
                line.kind = Kind::Gone;
        }
    }
    index = NameIndex{};
    ids_.erase(id);
    modified_ = true;
}

QStringList TProfileFile::Sections() const {
    QStringList out;
    for (size_t s = 1; s < sections_.size(); ++s) {
        const Section& section = sections_[s];
        if (!section.erased && names_[size_t(section.id)].sections.front() == int(s))
            out << section.name;
    }
    return out;
}

QStringList TProfileFile::Keys(const QString& section) const {
    QStringList out;
    const NameIndex* index = find(section);
    if (!index) return out;
    for (const int s : index->sections) {
        const std::vector<Line>& lines = sections_[size_t(s)].lines;
        for (size_t l = 0; l < lines.size(); ++l) {
            if (lines[l].kind != Kind::Key) continue;
            const QStringView text(lines[l].text);
            const QString name = trimBlanks(text.left(text.indexOf(QLatin1Char('=')))).toString();
            const auto it = index->keys.constFind(name.toCaseFolded());
            if (it != index->keys.constEnd() && it->section == s && it->line == int(l)) out << name;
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
