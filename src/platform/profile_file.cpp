// The INI-form profile file: parsing into sections of kept lines, hashed lookups, in-place edits.
#include "platform/profile_file.h"

#include "platform/safe_file_writer.h"
#include "platform/text_encoding.h"

#include <QFile>
#include <QStringDecoder>
#include <QVarLengthArray>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <type_traits>
#include <unistd.h>

namespace {

// The profile functions treat blanks and tabs as white space, nothing else.
bool isBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// The result is a view into the caller's characters, so it must not outlive the string it was cut
// from.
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
        // The limit can fall between the two units of a pair; the lone first half is dropped,
        // which makes the result one unit shorter than the limit.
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
    // O_NONBLOCK lets the open of a fifo return at once instead of waiting for a writer, and
    // O_NOCTTY keeps a terminal at this path from becoming the controlling one. What was opened is
    // checked with fstat on the descriptor, so the path cannot change its meaning in between.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        // A missing file is a success with no bytes: Load then gives an empty profile that may be
        // saved, whereas a real read error blocks saving.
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
            // The size from fstat is only a first check; a file that grows while it is read is
            // stopped here.
            if (bytes.size() + n > TProfileFile::MaxFileSize) {
                reason = systemReason(EFBIG);
                ok = false;
                break;
            }
            bytes.append(buffer, n);
        }
    }
    ::close(fd);
    // A failed read hands out nothing rather than the first part of the file.
    if (!ok) bytes.clear();
    return ok;
}

bool startsWithUtf16LeBom(const QByteArray& bytes) {
    return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
           static_cast<unsigned char>(bytes[1]) == 0xFE;
}

// How a read takes the file's bytes.
TProfileEncoding profileEncoding(const QByteArray& bytes) {
    // The UTF-16 mark is tested before DetectEncoding, so the later cases deal with 8-bit text
    // only, apart from big-endian text, which is taken byte by byte.
    if (startsWithUtf16LeBom(bytes)) return TProfileEncoding::Utf16Le;
    switch (DetectEncoding(bytes)) {
    case TTextEncoding::Utf8:
        return TProfileEncoding::Utf8;
    case TTextEncoding::Utf8Bom:
        return TProfileEncoding::Utf8Bom;
    case TTextEncoding::Windows1252:
    case TTextEncoding::Oem850:  // never detected
    case TTextEncoding::Utf16Le: // no: its mark was looked at first
    case TTextEncoding::Utf16Be: // not a settings file: its bytes as they are
        break;
    }
    return TProfileEncoding::Windows1252;
}

// Whether a read takes the bytes as Windows-1252 characters (pure ASCII reads the same anyway).
bool readsAsWindows1252(const QByteArray& bytes) {
    return profileEncoding(bytes) == TProfileEncoding::Windows1252 ||
           std::all_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) == 0; });
}

QString valueToWrite(const QString& value) {
    QString v = value;
    // A line break inside a value would split the line in the file and turn the rest of the value
    // into a line of its own, so each CR and each LF becomes a blank.
    v.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (v.isEmpty()) return v;
    // ReadString trims outer blanks and strips one pair of matching quotes. A value that would
    // lose something that way gets an extra pair: "x" with its quotes is written as ""x"" and
    // comes back as "x". A single quotation mark needs no wrapping, because a read strips quotes
    // only from two characters upwards.
    const bool outerBlank = isBlank(v.front()) || isBlank(v.back());
    const bool quoted = v.size() > 1 && isQuote(v.front()) && v.back() == v.front();
    if (outerBlank || quoted) return QLatin1Char('"') + v + QLatin1Char('"');
    return v;
}

// A closing bracket inside the name is allowed, since shapeOf takes a header's name up to the last
// one: [a]b] reads back as a]b.
bool writableSectionName(QStringView section) {
    return !trimBlanks(section).isEmpty() && !hasLineBreak(section);
}

// Refuses names that shapeOf would not read back as this key: an equals sign would end the name
// early, a leading semicolon makes the line a comment, and a leading bracket can make it a header.
bool writableKeyName(QStringView key) {
    const QStringView k = trimBlanks(key);
    return !k.isEmpty() && !hasLineBreak(k) && !k.contains(QLatin1Char('=')) &&
           k.front() != QLatin1Char(';') && k.front() != QLatin1Char('[');
}

} // namespace

namespace {

// A line's word: where it starts in the text (or which written line it is), its kind, and
// whether it was written.
constexpr quint32 kEdited = 1u << 31;
// Bits 0 to 27 hold the position, bits 28 to 30 the kind and bit 31 the written flag, so one
// 32-bit word describes a line.
constexpr int kKindShift = 28;
constexpr quint32 kKindBits = 7u << kKindShift;
constexpr quint32 kPosBits = (1u << kKindShift) - 1;
// Table cells: five bits of the hash, then the index plus one.
constexpr int kTagShift = 27;
// The index is stored plus one so that a cell of 0 can mean empty, even for index 0 with a zero
// tag.
constexpr quint32 kValueBits = (1u << kTagShift) - 1;
// The most lines an index holds (a table cell keeps a line's index plus one in 27 bits); a file
// of MaxFileSize has fewer.
constexpr size_t kMaxLines = kValueBits - 1;

template <class C> bool blank(C c) {
    return c == C(' ') || c == C('\t');
}

template <class C> bool quote(C c) {
    return c == C('"') || c == C('\'');
}

// A plain char may be signed; without this conversion a byte such as 0xE4 would be negative and
// pass as smaller than 0x80 in foldName.
template <class C> auto unit(C c) {
    return std::make_unsigned_t<C>(c);
}

// Where the line starting at `from` ends: its first CR or LF, or the end of the text.
template <class C> qsizetype lineEnd(const C* p, qsizetype from, qsizetype end) {
    while (from < end && p[from] != C('\r') && p[from] != C('\n'))
        ++from;
    return from;
}

// The number of lines of a text, a CR LF counting as one line end.
template <class C> qsizetype countLines(const C* p, qsizetype begin, qsizetype end) {
    // Counts every CR and LF, then takes one off for each CR LF pair, and adds one for a last line
    // without an end. For "a", CR, LF, "b" that is 2 - 1 + 1 = 2.
    qsizetype breaks = 0;
    for (qsizetype i = begin; i < end; ++i)
        breaks += (p[i] == C('\n')) + (p[i] == C('\r'));
    for (qsizetype i = begin; i + 1 < end; ++i)
        breaks -= (p[i] == C('\r')) & (p[i + 1] == C('\n'));
    const bool open = end > begin && p[end - 1] != C('\r') && p[end - 1] != C('\n');
    return breaks + (open ? 1 : 0);
}

// The length of the line end at `at` (where lineEnd stopped).
template <class C> qsizetype eolLength(const C* p, qsizetype at, qsizetype end) {
    // Gives 0 at the end of the text, 2 for CR LF and 1 for a lone CR or LF, so adding it to the
    // line's end leads to the next line's start.
    if (at == end) return 0;
    return p[at] == C('\r') && at + 1 < end && p[at + 1] == C('\n') ? 2 : 1;
}

// The view borrows the string's own units and is valid only while that string lives unchanged.
std::u16string_view units(const QString& s) {
    return {reinterpret_cast<const char16_t*>(s.constData()), size_t(s.size())};
}

// FNV-1a over the UTF-16 units of a folded name, then mixed so that the low bits spread.
quint64 hashUnits(QStringView s, quint64 seed) {
    // The seed goes into the starting value, so the same key name hashes differently in different
    // sections.
    quint64 h = 0xcbf29ce484222325ull ^ seed;
    for (const QChar c : s) {
        h ^= c.unicode();
        h *= 0x100000001b3ull;
    }
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ull;
    return h ^ (h >> 33);
}

// The tag comes from the top five bits and a cell's starting place from the low bits, so entries
// that crowd into the same place still mostly differ in their tags.
quint32 tagOf(quint64 hash) {
    return quint32(hash >> 59) << kTagShift;
}

} // namespace

// ---------------------------------------------------------------- the tables

void TProfileFile::IndexTable::Reset(size_t entries) {
    // The size stays a power of two because Find and Insert turn a hash into a place with a bit
    // mask. Ten entries fit 16 cells (10 + 5 + 1 = 16), eleven need 32.
    size_t size = 16;
    while (size < entries + entries / 2 + 1) // at most two thirds full
        size *= 2;
    cells.assign(size, 0);
    cells.shrink_to_fit();
    used = 0;
}

// Asks whether one more entry would pass two thirds: with 16 cells it turns true at 10 used. It is
// also true for a table without cells, so the callers that test it grow the table before their
// first Insert.
bool TProfileFile::IndexTable::Full() const {
    return (size_t(used) + 1) * 3 > cells.size() * 2;
}

// Linear probing: starts at the hash's place and walks on to the first empty cell. The load limit
// guarantees such a cell, and since no cell is ever emptied singly, a chain has no gaps. Returns
// the stored index, or -1.
template <class Match> qint64 TProfileFile::IndexTable::Find(quint64 hash, Match&& match) const {
    if (cells.empty()) return -1;
    const size_t mask = cells.size() - 1;
    const quint32 tag = tagOf(hash);
    for (size_t i = size_t(hash) & mask; cells[i] != 0; i = (i + 1) & mask) {
        const quint32 cell = cells[i];
        // The tag rules out most strangers cheaply; equal tags prove nothing, so match compares
        // the real name and also turns down entries whose line is gone.
        if ((cell & ~kValueBits) == tag && match((cell & kValueBits) - 1))
            return (cell & kValueBits) - 1;
    }
    return -1;
}

// Neither looks for a duplicate nor checks for room: the caller must have searched first and have
// made sure that the table has space, or the search for an empty cell would not be sound.
void TProfileFile::IndexTable::Insert(quint64 hash, quint32 value) {
    const size_t mask = cells.size() - 1;
    size_t i = size_t(hash) & mask;
    while (cells[i] != 0)
        i = (i + 1) & mask;
    cells[i] = tagOf(hash) | (value + 1);
    ++used;
}

// Rebuilds the table at a larger size. A cell keeps only five bits of its hash, so hashOf works
// the hash out again from the stored name; it returns false for an entry that is to be dropped.
template <class Hash> void TProfileFile::IndexTable::Grow(Hash&& hashOf) {
    const std::vector<quint32> old = std::move(cells);
    Reset(size_t(used) * 2 + 1); // entries gone since are dropped on the way
    for (const quint32 cell : old) {
        quint64 hash = 0;
        if (cell != 0 && hashOf((cell & kValueBits) - 1, &hash))
            Insert(hash, (cell & kValueBits) - 1);
    }
}

// Adds to the whole cell, tag included, which is sound only while the index plus one stays within
// its 27 bits; WriteString's line limit sees to that. Places need no change, because a hash
// depends on section number and name, not on the line number.
void TProfileFile::IndexTable::Shift(quint32 from, quint32 by) {
    for (quint32& cell : cells)
        if (cell != 0 && (cell & kValueBits) - 1 >= from) cell += by;
}

// ---------------------------------------------------------------- lines

class TProfileFile::FoldBuffer {
public:
    // Room for 64 units without a heap allocation covers ordinary names. foldName returns a view
    // into one of these two members, so using the same buffer again invalidates the earlier
    // result.
    QVarLengthArray<char16_t, 64> ascii;
    QString other;
};

// Classifies one line and finds its parts as offsets into the view. The kind is kept in the line's
// word, but the offsets are worked out anew whenever a name or value is needed, which saves memory
// for each line.
template <class C> TProfileFile::Shape TProfileFile::shapeOf(std::basic_string_view<C> v) {
    Shape shape;
    const qsizetype n = qsizetype(v.size());
    qsizetype b = 0;
    while (b < n && blank(v[b]))
        ++b;
    if (b == n) {
        shape.kind = Kind::Blank;
        return shape;
    }
    if (v[b] == C(';')) {
        shape.kind = Kind::Comment;
        return shape;
    }
    if (v[b] == C('[')) {
        // Searches from the right, so text after the bracket is ignored and brackets may stand in
        // the name. In "[ Main ] x" the name is narrowed from offsets 1 to 7 down to 2 to 6.
        // Without a closing bracket the line goes on to the key test: "[a=b" is a key named "[a".
        const size_t close = v.rfind(C(']'));
        if (close != v.npos && qsizetype(close) > b) {
            shape.kind = Kind::Header;
            shape.nameBegin = b + 1;
            shape.nameEnd = qsizetype(close);
            while (shape.nameBegin < shape.nameEnd && blank(v[shape.nameBegin]))
                ++shape.nameBegin;
            while (shape.nameEnd > shape.nameBegin && blank(v[shape.nameEnd - 1]))
                --shape.nameEnd;
            return shape;
        }
    }
    // The first equals sign divides the line, so "a=b=c" is key a with value b=c. For "Size = 12"
    // the name ends at 4 and the value starts at 7. Blanks after the value stay in, for ReadString
    // to trim.
    const size_t eq = v.find(C('='), size_t(b));
    if (eq == v.npos) return shape;
    shape.kind = Kind::Key;
    shape.nameBegin = b;
    shape.nameEnd = qsizetype(eq);
    while (shape.nameEnd > b && blank(v[shape.nameEnd - 1]))
        --shape.nameEnd;
    shape.valueStart = qsizetype(eq) + 1;
    while (shape.valueStart < n && blank(v[shape.valueStart]))
        ++shape.valueStart;
    return shape;
}

quint32 TProfileFile::lineWord(quint32 pos, Kind kind, bool edited) {
    // The position is not masked, so it must fit the 28 position bits, or it would spill into the
    // kind.
    return pos | (quint32(kind) << kKindShift) | (edited ? kEdited : 0);
}

TProfileFile::Kind TProfileFile::kindOf(quint32 line) const {
    return Kind((lines_[line] & kKindBits) >> kKindShift);
}

void TProfileFile::setKind(quint32 line, Kind kind) {
    // Keeps the position and the written flag, so a line marked as gone can still be located and
    // its neighbours are not disturbed.
    lines_[line] = (lines_[line] & ~kKindBits) | (quint32(kind) << kKindShift);
}

// Calls f with the line's text, without its line end: a std::u16string_view of a written line
// or a UTF-16 file, else a std::string_view of the file's bytes.
template <class F> decltype(auto) TProfileFile::visitLine(quint32 line, F&& f) const {
    // A word holds only where the line starts; its end is searched for on each visit. The callable
    // is instantiated for both view types and must return the same type for each. The view points
    // into the file's text or into edited_, so the callable must not add written lines while it
    // uses it.
    const quint32 word = lines_[line];
    if (word & kEdited) return f(units(edited_[word & kPosBits].text));
    const qsizetype start = word & kPosBits;
    if (encoding_ == TProfileEncoding::Utf16Le) {
        const auto* p = reinterpret_cast<const char16_t*>(wide_.constData());
        return f(std::u16string_view(p + start, size_t(lineEnd(p, start, wide_.size()) - start)));
    }
    const char* p = bytes_.constData();
    return f(std::string_view(p + start, size_t(lineEnd(p, start, bytes_.size()) - start)));
}

template <class C> QString TProfileFile::decode(std::basic_string_view<C> s) const {
    if constexpr (std::is_same_v<C, char16_t>) {
        return QString(reinterpret_cast<const QChar*>(s.data()), qsizetype(s.size()));
    } else {
        // Byte views come only from 8-bit files, so what is not Windows-1252 here is UTF-8, with
        // or without its mark.
        if (encoding_ != TProfileEncoding::Windows1252)
            return QString::fromUtf8(s.data(), qsizetype(s.size()));
        // Each byte gives exactly one character, so the result's length is known beforehand.
        QString out(qsizetype(s.size()), Qt::Uninitialized);
        QChar* d = out.data();
        for (const char c : s)
            *d++ = QChar(Windows1252ToUnicode(unit(c)));
        return out;
    }
}

// The case-folded form of a name: ASCII folded on the way, other text decoded and folded.
template <class C>
QStringView TProfileFile::foldName(std::basic_string_view<C> name, FoldBuffer& buffer) const {
    // The whole name is checked before anything is folded, because one character beyond ASCII
    // sends all of it through decode. Both ways agree for ASCII letters, so a name from the file's
    // bytes matches the same name in a written line.
    for (const C c : name) {
        if (unit(c) >= 0x80) {
            buffer.other = decode(name).toCaseFolded();
            return buffer.other;
        }
    }
    buffer.ascii.resize(qsizetype(name.size()));
    char16_t* d = buffer.ascii.data();
    for (const C c : name) {
        const char16_t u = char16_t(unit(c));
        *d++ = u >= u'A' && u <= u'Z' ? char16_t(u + (u'a' - u'A')) : u;
    }
    return QStringView(buffer.ascii.data(), buffer.ascii.size());
}

bool TProfileFile::sectionNamed(int section, QStringView folded) const {
    const quint32 header = sections_[size_t(section)];
    // An erased section keeps its cell in the table and its place in sections_; this test makes
    // lookups pass it over.
    if (kindOf(header) == Kind::Gone) return false;
    return visitLine(header, [&](auto v) {
        const Shape shape = shapeOf(v);
        FoldBuffer buffer;
        return foldName(v.substr(size_t(shape.nameBegin), size_t(shape.nameEnd - shape.nameBegin)),
                        buffer) == folded;
    });
}

bool TProfileFile::keyNamed(quint32 line, QStringView folded) const {
    // Besides lines of other kinds this rejects deleted keys, whose cells stay in the table until
    // it next grows.
    if (kindOf(line) != Kind::Key) return false;
    return visitLine(line, [&](auto v) {
        const Shape shape = shapeOf(v);
        FoldBuffer buffer;
        return foldName(v.substr(size_t(shape.nameBegin), size_t(shape.nameEnd - shape.nameBegin)),
                        buffer) == folded;
    });
}

QString TProfileFile::sectionName(int section) const {
    return visitLine(sections_[size_t(section)], [&](auto v) {
        const Shape shape = shapeOf(v);
        return decode(v.substr(size_t(shape.nameBegin), size_t(shape.nameEnd - shape.nameBegin)));
    });
}

QString TProfileFile::keyName(quint32 line) const {
    return visitLine(line, [&](auto v) {
        const Shape shape = shapeOf(v);
        return decode(v.substr(size_t(shape.nameBegin), size_t(shape.nameEnd - shape.nameBegin)));
    });
}

TProfileFile::Eol TProfileFile::eolOf(quint32 line) const {
    const quint32 word = lines_[line];
    if (word & kEdited) return edited_[word & kPosBits].eol;
    const auto at = [&](const auto* p, qsizetype end) {
        const qsizetype e = lineEnd(p, qsizetype(word & kPosBits), end);
        // Only the last line can reach the end of the text; whether it has been given a line end
        // since loading is kept in lastLineEnded_, because the text itself is never changed.
        if (e == end) return lastLineEnded_ ? Eol::CrLf : Eol::None;
        if (eolLength(p, e, end) == 2) return Eol::CrLf;
        return p[e] == '\n' ? Eol::Lf : Eol::Cr;
    };
    if (encoding_ == TProfileEncoding::Utf16Le)
        return at(reinterpret_cast<const char16_t*>(wide_.constData()), wide_.size());
    return at(bytes_.constData(), bytes_.size());
}

void TProfileFile::setEol(quint32 line, Eol eol) {
    const quint32 word = lines_[line];
    if (word & kEdited)
        edited_[word & kPosBits].eol = eol;
    else // only the text's last line has no line end, and it only ever gets a CR LF
        lastLineEnded_ = eol == Eol::CrLf;
}

void TProfileFile::setEdited(quint32 line, QString text) {
    const quint32 word = lines_[line];
    // A line written before reuses its entry, so repeated writes to one key do not make edited_
    // grow.
    if (word & kEdited) {
        edited_[word & kPosBits].text = std::move(text);
        return;
    }
    // The line end must be taken over before the word changes: afterwards eolOf would look in
    // edited_ instead of the file's text.
    edited_.push_back(Edited{std::move(text), eolOf(line)});
    lines_[line] = lineWord(quint32(edited_.size() - 1), kindOf(line), true);
}

// Returns the word for the line, not its index; the caller puts it into lines_ and enters it in
// the tables.
quint32 TProfileFile::newLine(Kind kind, QString text) {
    edited_.push_back(Edited{std::move(text), Eol::CrLf});
    return lineWord(quint32(edited_.size() - 1), kind, true);
}

// ---------------------------------------------------------------- sections and keys

quint32 TProfileFile::sectionEnd(int section) const {
    // A section reaches to the next header, and erased headers count too, so the ranges stay as
    // they were after EraseSection.
    return size_t(section) + 1 < sections_.size() ? sections_[size_t(section) + 1]
                                                  : quint32(lines_.size());
}

int TProfileFile::sectionOf(quint32 line) const {
    return int(std::upper_bound(sections_.begin(), sections_.end(), line) - sections_.begin()) - 1;
}

int TProfileFile::firstOfName(int section) const {
    // Each pair holds a later section and the first one of its name. index adds them in ascending
    // order, which the binary search relies on; a section that is not listed is itself the first
    // of its name.
    const auto it = std::lower_bound(sameName_.begin(), sameName_.end(),
                                     std::pair<quint32, quint32>(quint32(section), 0));
    return it != sameName_.end() && it->first == quint32(section) ? int(it->second) : section;
}

// Calls f with `first` and each later section of its name, in file order.
template <class F> void TProfileFile::forSameName(int first, F&& f) const {
    f(first);
    for (const auto& [section, of] : sameName_)
        if (of == quint32(first)) f(int(section));
}

// Prepares a caller's name just as foldName prepares one in the file: blanks trimmed, then case
// folded. Hash and comparison both depend on the two agreeing.
QString TProfileFile::fold(QStringView name) {
    return trimBlanks(name).toString().toCaseFolded();
}

quint64 TProfileFile::sectionHash(QStringView folded) {
    return hashUnits(folded, 0);
}

// The section must be the first of its name, so that keys of all sections with that name share one
// space. Adding one keeps section 0 from having the seed 0 that section names use.
quint64 TProfileFile::keyHash(int section, QStringView folded) {
    return hashUnits(folded, (quint64(quint32(section)) + 1) * 0x9E3779B97F4A7C15ull);
}

int TProfileFile::findSection(QStringView folded) const {
    return int(sectionIds_.Find(
        sectionHash(folded), [&](quint32 section) { return sectionNamed(int(section), folded); }));
}

void TProfileFile::addSection(QStringView folded, int section) {
    if (sectionIds_.Full()) {
        sectionIds_.Grow([&](quint32 s, quint64* hash) {
            // Erased sections are dropped as the table grows, which is the only time their cells
            // go away.
            if (kindOf(sections_[s]) == Kind::Gone) return false;
            visitLine(sections_[s], [&](auto v) {
                const Shape shape = shapeOf(v);
                FoldBuffer buffer;
                *hash = sectionHash(foldName(
                    v.substr(size_t(shape.nameBegin), size_t(shape.nameEnd - shape.nameBegin)),
                    buffer));
            });
            return true;
        });
    }
    sectionIds_.Insert(sectionHash(folded), quint32(section));
}

int TProfileFile::findKey(int section, QStringView folded) const {
    return int(keys_.Find(keyHash(section, folded), [&](quint32 line) {
        // Keys of the same name in other sections can share a tag, so the section is checked as
        // well as the name. The line's section is first mapped to the first one of its name, since
        // that is what the hash was made from.
        return keyNamed(line, folded) && firstOfName(sectionOf(line)) == section;
    }));
}

void TProfileFile::addKey(int section, QStringView folded, quint32 line) {
    // Growing reads lines_, sections_ and sameName_ through the cells, so all of them must already
    // agree with each other when a key is added.
    if (keys_.Full()) {
        keys_.Grow([&](quint32 l, quint64* hash) {
            if (kindOf(l) != Kind::Key) return false;
            const int first = firstOfName(sectionOf(l));
            visitLine(l, [&](auto v) {
                const Shape shape = shapeOf(v);
                FoldBuffer buffer;
                *hash = keyHash(first, foldName(v.substr(size_t(shape.nameBegin),
                                                         size_t(shape.nameEnd - shape.nameBegin)),
                                                buffer));
            });
            return true;
        });
    }
    keys_.Insert(keyHash(section, folded), line);
}

// Leaves path_, encoding_ and unreadable_ alone; Load and LoadFromBytes set those themselves.
void TProfileFile::clear() {
    bytes_ = QByteArray();
    wide_ = QString();
    edited_ = {};
    lines_ = {};
    sections_ = {};
    sameName_ = {};
    sectionIds_ = IndexTable();
    keys_ = IndexTable();
    lastLineEnded_ = false;
    modified_ = false;
}

bool TProfileFile::Load(const QString& path, QString* error) {
    path_ = path;
    unreadable_ = false;
    QByteArray bytes;
    bool missing = false;
    QString reason;
    if (!readRegularFile(path, bytes, missing, reason)) {
        // After a failed read the profile is empty and answers with defaults, while unreadable_
        // makes Save refuse, so the file on disk is not replaced by an empty one.
        LoadFromBytes(QByteArray());
        unreadable_ = true;
        if (error) *error = QStringLiteral("Cannot read \"%1\": %2.").arg(path, reason);
        return false;
    }
    LoadFromBytes(bytes);
    return true;
}

void TProfileFile::LoadFromBytes(const QByteArray& bytes) {
    clear();
    // Positions are stored in 28 bits, so oversized input is not indexed at all; it leaves an
    // empty profile that cannot be saved.
    if (bytes.size() > MaxFileSize) {
        encoding_ = TProfileEncoding::Utf8;
        unreadable_ = true;
        return;
    }
    encoding_ = profileEncoding(bytes);
    if (encoding_ == TProfileEncoding::Utf16Le) {
        QStringDecoder decoder(QStringDecoder::Utf16LE); // drops the mark
        wide_ = decoder.decode(bytes);
        index(reinterpret_cast<const char16_t*>(wide_.constData()), 0, wide_.size());
        return;
    }
    const qsizetype begin =
        encoding_ == TProfileEncoding::Utf8Bom ? qsizetype(sizeof kUtf8Bom - 1) : 0;
    // The text, the encoding and the positions belong together: index reads names back through
    // visitLine, so bytes_ must be set before it runs. A UTF-8 mark stays in bytes_, but the first
    // line starts behind it.
    bytes_ = bytes;
    index(bytes_.constData(), begin, bytes_.size());
}

// Splits the text into lines, then indexes the sections and keys; every container is made at
// its final size, so that reading holds no more than it keeps.
template <class C> void TProfileFile::index(const C* p, qsizetype begin, qsizetype end) {
    lines_.reserve(size_t(countLines(p, begin, end)));
    size_t headers = 0;
    size_t keyLines = 0;
    // The first pass only splits and classifies. A line end at the very end of the text does not
    // open another, empty line.
    for (qsizetype start = begin; start < end;) {
        const qsizetype e = lineEnd(p, start, end);
        const Kind kind = shapeOf(std::basic_string_view<C>(p + start, size_t(e - start))).kind;
        headers += kind == Kind::Header;
        keyLines += kind == Kind::Key;
        lines_.push_back(lineWord(quint32(start), kind, false));
        start = e + eolLength(p, e, end);
        if (e == end) break;
    }
    sections_.reserve(headers);
    for (quint32 l = 0; l < lines_.size(); ++l)
        if (kindOf(l) == Kind::Header) sections_.push_back(l);

    // One buffer serves all names. The view in it survives the lookups below, since sectionNamed
    // and keyNamed fold into buffers of their own.
    FoldBuffer buffer;
    const auto folded = [&](quint32 line) {
        return visitLine(line, [&](auto v) {
            const Shape shape = shapeOf(v);
            return foldName(
                v.substr(size_t(shape.nameBegin), size_t(shape.nameEnd - shape.nameBegin)), buffer);
        });
    };
    sectionIds_.Reset(headers);
    for (size_t s = 0; s < sections_.size(); ++s) {
        const QStringView name = folded(sections_[s]);
        // The first section of a name goes into the table, each later one into sameName_. For [A],
        // [B], [a] the table holds sections 0 and 1, and sameName_ gets the pair (2, 0).
        const int first = findSection(name);
        if (first < 0)
            sectionIds_.Insert(sectionHash(name), quint32(s));
        else
            sameName_.emplace_back(quint32(s), quint32(first));
    }
    keys_.Reset(keyLines);
    // Walks sameName_ alongside the sections, as both ascend. That list has to be complete by now,
    // because findKey asks it for a section's first namesake.
    size_t same = 0;
    for (size_t s = 0; s < sections_.size(); ++s) {
        int first = int(s);
        if (same < sameName_.size() && sameName_[same].first == s)
            first = int(sameName_[same++].second);
        // Lines before the first header lie in no section and are not entered, so keys there are
        // written back but cannot be looked up.
        for (quint32 l = sections_[s] + 1; l < sectionEnd(int(s)); ++l) {
            if (kindOf(l) != Kind::Key) continue;
            const QStringView name = folded(l);
            // The first line of a repeated key wins, even when the repeat stands in a later
            // section of the same name. The others remain in lines_ and are saved unchanged.
            if (findKey(first, name) < 0) keys_.Insert(keyHash(first, name), l);
        }
    }
}

// ---------------------------------------------------------------- writing the file

QByteArray TProfileFile::wideBytes() const {
    QByteArray out;
    out.reserve(2 * wide_.size() + 2);
    // Decoding dropped the byte order mark, so it is put back here; without it the next load would
    // not take the file as UTF-16.
    out.append("\xFF\xFE", 2);
    const auto append = [&](const char16_t* p, qsizetype n) {
        const qsizetype at = out.size();
        out.resize(at + 2 * n);
        qToLittleEndian<char16_t>(p, n, out.data() + at);
    };
    const auto* text = reinterpret_cast<const char16_t*>(wide_.constData());
    const qsizetype size = wide_.size();
    for (quint32 l = 0; l < lines_.size(); ++l) {
        if (kindOf(l) == Kind::Gone) continue;
        const quint32 word = lines_[l];
        if (!(word & kEdited)) {
            // The line with its line end as read (runs of untouched lines could be copied
            // whole; a UTF-16 settings file is rare and small).
            const qsizetype start = word & kPosBits;
            const qsizetype e = lineEnd(text, start, size);
            append(text + start, e + eolLength(text, e, size) - start);
            // The last line had no end when it was read but has been given one because a line
            // follows it.
            if (e == size && lastLineEnded_) append(u"\r\n", 2);
            continue;
        }
        const Edited& edited = edited_[word & kPosBits];
        append(reinterpret_cast<const char16_t*>(edited.text.constData()), edited.text.size());
        switch (edited.eol) {
        case Eol::None:
            break;
        case Eol::CrLf:
            append(u"\r\n", 2);
            break;
        case Eol::Lf:
            append(u"\n", 1);
            break;
        case Eol::Cr:
            append(u"\r", 1);
            break;
        }
    }
    return out;
}

// The bytes of an 8-bit file: untouched lines as they were read, runs of them copied whole,
// written lines encoded. Without a value for a written line that Windows-1252 cannot hold;
// `asUtf8` writes a Windows-1252 file as UTF-8 instead.
std::optional<QByteArray> TProfileFile::narrowBytes(bool asUtf8) const {
    QByteArray out;
    out.reserve(bytes_.size() + 16);
    const char* text = bytes_.constData();
    const qsizetype size = bytes_.size();
    if (encoding_ == TProfileEncoding::Utf8Bom)
        out.append(kUtf8Bom, qsizetype(sizeof kUtf8Bom - 1));
    qsizetype runStart = 0;
    qsizetype runEnd = 0;
    // Writes out the pending run of untouched text and empties it; flushing an empty run adds
    // nothing.
    const auto flush = [&] {
        if (asUtf8)
            AppendWindows1252AsUtf8(text + runStart, runEnd - runStart, out);
        else
            out.append(text + runStart, runEnd - runStart);
        runStart = runEnd = 0;
    };
    QByteArray piece;
    for (quint32 l = 0; l < lines_.size(); ++l) {
        if (kindOf(l) == Kind::Gone) continue;
        const quint32 word = lines_[l];
        if (!(word & kEdited)) {
            const qsizetype start = word & kPosBits;
            const qsizetype e = lineEnd(text, start, size);
            if (start != runEnd) {
                flush();
                runStart = start;
            }
            runEnd = e + eolLength(text, e, size);
            if (e == size && lastLineEnded_) {
                flush();
                out.append("\r\n", 2);
            }
            continue;
        }
        // The untouched text before a written line must go out first, or the lines would change
        // their order.
        flush();
        const Edited& edited = edited_[word & kPosBits];
        if (asUtf8) {
            out += edited.text.toUtf8();
        } else if (encoding_ == TProfileEncoding::Windows1252) {
            // This is the one place without a result, and the UTF-8 form does not come through it,
            // so ToBytes may use that form's value unchecked.
            if (!EncodeText(edited.text, TTextEncoding::Windows1252, piece)) return std::nullopt;
            out += piece;
        } else {
            // A text the file's encoding cannot hold (half a surrogate pair) is written as
            // toUtf8 makes it, as the whole file was before.
            out +=
                EncodeText(edited.text, TTextEncoding::Utf8, piece) ? piece : edited.text.toUtf8();
        }
        switch (edited.eol) {
        case Eol::None:
            break;
        case Eol::CrLf:
            out.append("\r\n", 2);
            break;
        case Eol::Lf:
            out.append('\n');
            break;
        case Eol::Cr:
            out.append('\r');
            break;
        }
    }
    flush();
    return out;
}

QByteArray TProfileFile::ToBytes() const {
    if (encoding_ == TProfileEncoding::Utf16Le) return wideBytes();
    if (std::optional<QByteArray> out = narrowBytes(false)) {
        // The finished bytes are examined again as a load would see them. UTF-8 files skip this,
        // as only a Windows-1252 file can be switched to another encoding.
        if (encoding_ != TProfileEncoding::Windows1252 || readsAsWindows1252(*out))
            return *std::move(out);
    }
    // A value the code page cannot hold turns the whole file into UTF-8, which a later read
    // recognises, rather than losing the character. So does a file whose bytes would read as
    // other characters once the bytes that made it Windows-1252 are gone (an erased section).
    return *narrowBytes(true);
}

bool TProfileFile::Save(QString* error) {
    if (unreadable_) {
        if (error)
            *error = QStringLiteral("Cannot save \"%1\": the file could not be read, so it is "
                                    "left as it is.")
                         .arg(path_);
        return false;
    }
    // The changed mark is cleared only once the write has succeeded, so a failed save can be tried
    // again.
    if (!WriteFileSafely(path_, ToBytes(), error)) return false;
    modified_ = false;
    return true;
}

// ---------------------------------------------------------------- reading and writing settings

int TProfileFile::findLine(const QString& section, const QString& key) const {
    // Returns the line's index, or -1 when either the section or the key is not there.
    const int first = findSection(fold(section));
    if (first < 0) return -1;
    return findKey(first, fold(key));
}

QString TProfileFile::ReadString(const QString& section, const QString& key,
                                 const QString& def) const {
    const int found = findLine(section, key);
    // The default gets the same trimming at the end and the same length limit as a stored value,
    // but keeps its leading blanks and its quotes.
    if (found < 0) return cut(trimTrailingBlanks(def));
    return visitLine(quint32(found), [&](auto v) {
        const Shape shape = shapeOf(v);
        size_t b = size_t(shape.valueStart);
        size_t e = v.size();
        while (e > b && blank(v[e - 1]))
            --e;
        // Strips one pair at most, and only when both marks are the same kind. Blanks inside the
        // quotes survive, which is how valueToWrite preserves outer blanks.
        if (e - b > 1 && quote(v[b]) && v[e - 1] == v[b]) {
            ++b;
            --e;
        }
        size_t take = e - b;
        if constexpr (std::is_same_v<decltype(v), std::string_view>) {
            // No more than a read returns: a UTF-8 character of four bytes is two units.
            const size_t most =
                encoding_ == TProfileEncoding::Windows1252 ? MaxValueLength : 4 * MaxValueLength;
            // Spares decoding a very long value in full. Even three-byte characters, which give
            // one unit each, fill the limit from four bytes per unit, so a character split at this
            // point lies in the part that cut removes.
            take = std::min(take, most);
        }
        return cut(decode(v.substr(b, take)));
    });
}

int TProfileFile::ReadInteger(const QString& section, const QString& key, int def) const {
    // The key is looked up first so that a missing key gives the default directly; a value that is
    // present but is no integer gives the default too.
    if (findLine(section, key) < 0) return def;
    int value = 0;
    return ParseProfileInteger(ReadString(section, key, QString()), &value) ? value : def;
}

bool TProfileFile::ReadBool(const QString& section, const QString& key, bool def) const {
    // Any number other than 0 is true, and text that is no number, such as "yes", gives the
    // default.
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

bool TProfileFile::ValueExists(const QString& section, const QString& key) const {
    return findLine(section, key) >= 0;
}

bool TProfileFile::SectionExists(const QString& section) const {
    return findSection(fold(section)) >= 0;
}

void TProfileFile::terminateLastLine() {
    // Gone lines are passed over, since they are not written. The line end makes sure that a
    // header appended next starts on a line of its own.
    for (size_t l = lines_.size(); l-- > 0;) {
        if (kindOf(quint32(l)) == Kind::Gone) continue;
        if (eolOf(quint32(l)) == Eol::None) setEol(quint32(l), Eol::CrLf);
        return;
    }
}

void TProfileFile::WriteString(const QString& section, const QString& key, const QString& value) {
    // Names that could not be read back are ignored without a report, and the profile stays as it
    // was.
    if (!writableSectionName(section) || !writableKeyName(key)) return;
    // One call adds at most two lines, a header and a key; the check keeps line indexes within the
    // 27 bits of a table cell.
    if (lines_.size() + 2 > kMaxLines) return;
    const QString text = valueToWrite(value);
    const QString keyText = trimBlanks(key).toString();
    const QString foldedKey = keyText.toCaseFolded();
    const QString foldedSection = fold(section);
    const auto newKeyLine = [&] { return newLine(Kind::Key, keyText + QLatin1Char('=') + text); };

    const int first = findSection(foldedSection);
    if (first < 0) {
        terminateLastLine();
        const int s = int(sections_.size());
        const quint32 header = quint32(lines_.size());
        // The new section takes the next number, and its lines are in place before the two tables
        // are updated, because growing a table reads names through sections_ and lines_.
        sections_.push_back(header);
        lines_.push_back(newLine(Kind::Header, QLatin1Char('[') + trimBlanks(section).toString() +
                                                   QLatin1Char(']')));
        lines_.push_back(newKeyLine());
        addSection(foldedSection, s);
        addKey(s, foldedKey, header + 1);
        modified_ = true;
        return;
    }

    const int found = findKey(first, foldedKey);
    if (found >= 0) {
        const QString old = visitLine(quint32(found), [&](auto v) { return decode(v); });
        const qsizetype valueStart = shapeOf(units(old)).valueStart;
        // Everything up to the value is kept, including the key's spelling and the blanks around
        // the equals sign: writing 14 over "Size = 12" gives "Size = 14".
        QString updated = old.left(valueStart) + text;
        // Writing the same text again leaves the line as read, so its original bytes are saved and
        // the profile does not count as changed.
        if (updated != old) {
            setEdited(quint32(found), std::move(updated));
            modified_ = true;
        }
        return;
    }

    // A new key goes after the section's last key (or other) line, before any blank lines and
    // comments that lead over to the next section.
    const quint32 header = sections_[size_t(first)];
    quint32 at = sectionEnd(first);
    // Steps back over blank, comment and gone lines, but stops right after the header at the
    // latest. With the header at 0, a key at 1, a blank line at 2, a comment at 3 and the next
    // header at 4, the new key goes in at 2.
    while (at > header + 1) {
        const Kind kind = kindOf(at - 1);
        if (kind == Kind::Key || kind == Kind::Other || kind == Kind::Header) break;
        --at;
    }
    if (eolOf(at - 1) == Eol::None) setEol(at - 1, Eol::CrLf);
    // Table, lines and section starts must all move before addKey runs, since it may rebuild the
    // table from them. Section numbers do not change, so the hashes stay valid.
    if (at < lines_.size()) keys_.Shift(at, 1); // the lines from `at` on move down by one
    lines_.insert(lines_.begin() + qsizetype(at), newKeyLine());
    // Only the sections after this one start further down; the new line extends the first section
    // of the name.
    for (size_t s = size_t(first) + 1; s < sections_.size(); ++s)
        ++sections_[s];
    addKey(first, foldedKey, at);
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
    forSameName(first, [&](int s) {
        for (quint32 l = sections_[size_t(s)]; l < sectionEnd(s); ++l)
            if (keyNamed(l, foldedKey)) setKind(l, Kind::Gone);
    });
    modified_ = true;
}

void TProfileFile::EraseSection(const QString& section) {
    const int first = findSection(fold(section));
    if (first < 0) return;
    forSameName(first, [&](int s) {
        for (quint32 l = sections_[size_t(s)]; l < sectionEnd(s); ++l) {
            const Kind kind = kindOf(l);
            // Comments and blank lines stay in the file. The headers stay in sections_ marked as
            // gone, so the numbers of the other sections, and the key hashes made from them,
            // remain valid.
            if (kind == Kind::Header || kind == Kind::Key || kind == Kind::Other)
                setKind(l, Kind::Gone);
        }
    });
    modified_ = true;
}

QStringList TProfileFile::Sections() const {
    QStringList out;
    size_t same = 0;
    for (size_t s = 0; s < sections_.size(); ++s) {
        // Later sections of a name are left out, so each name is listed once, spelled as in its
        // first header.
        if (same < sameName_.size() && sameName_[same].first == s) {
            ++same;
            continue;
        }
        if (kindOf(sections_[s]) != Kind::Gone) out << sectionName(int(s));
    }
    return out;
}

QStringList TProfileFile::Keys(const QString& section) const {
    QStringList out;
    const int first = findSection(fold(section));
    if (first < 0) return out;
    FoldBuffer buffer;
    forSameName(first, [&](int s) {
        for (quint32 l = sections_[size_t(s)] + 1; l < sectionEnd(s); ++l) {
            if (kindOf(l) != Kind::Key) continue;
            const bool firstOfKey = visitLine(l, [&](auto v) {
                const Shape shape = shapeOf(v);
                const auto name =
                    v.substr(size_t(shape.nameBegin), size_t(shape.nameEnd - shape.nameBegin));
                // A key is listed only at the line the table points to, which leaves out repeats
                // that a read would not see either.
                return findKey(first, foldName(name, buffer)) == int(l);
            });
            if (firstOfKey) out << keyName(l);
        }
    });
    return out;
}

bool ParseProfileInteger(const QString& text, int* value) {
    const QStringView s(text);
    const auto digit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
    // Hexadecimal needs at least one digit after the prefix and takes no sign: "0x" and "-0x10" go
    // to the decimal part and fail there at the x.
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
            // Leading zeros do not count towards the eight digits that fill 32 bits, so
            // 0x0000000001 is accepted. The bits are then taken as a signed number: 0xFFFFFFFF
            // gives -1.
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
    // An empty text or a sign alone is no number. On each failure *value is left untouched.
    if (i == s.size()) return false;
    qint64 v = 0;
    for (; i < s.size(); ++i) {
        if (!digit(s[i])) return false;
        v = v * 10 + (s[i].unicode() - u'0');
        // Stopping just past 2147483648 keeps long digit strings from overflowing the 64-bit sum.
        // That number itself must pass, because with a minus sign it is the smallest int.
        if (v > qint64(1) << 31) return false;
    }
    if (negative) v = -v;
    // Sorts out the one case left over: 2147483648 without a minus sign is one too large.
    if (v > std::numeric_limits<int>::max() || v < std::numeric_limits<int>::min()) return false;
    *value = int(v);
    return true;
}
