// TProfileFile: an INI-form settings file read and written the way the Windows private-profile
// functions treat it, kept line by line so that everything not touched is written back unchanged.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

// How the file's bytes were decoded; a save writes them back the same way.
enum class TProfileEncoding {
    Utf8,        // valid UTF-8 (also every new or pure-ASCII file)
    Utf8Bom,     // UTF-8 behind an EF BB BF mark, which is kept
    Windows1252, // bytes that are not valid UTF-8: a legacy 8-bit file
    Utf16Le,     // behind an FF FE mark
};

// File format, as the Windows functions read it:
// - "[name]" starts a section; blanks around the name are ignored; "name=value" is a key line,
//   split at the first "=", blanks around the key and the value ignored; one pair of matching
//   double or single quotes around a value is removed; a line starting with ";" is a comment.
// - Section and key names compare without regard to case; the first occurrence wins (a key that
//   appears only in a later section of the same name is found there).
// - Lines before the first section cannot be reached; lines without "=" are kept but unlisted.
// - Line ends may be CR LF, LF or CR; new lines are written with CR LF.
// - A value read is cut at 1023 characters (the 1024-character buffer of the Windows functions).
// Writes change only the line concerned: a new key goes after the last key line of its section,
// a new section at the end of the file with no blank line before it.
class TProfileFile {
public:
    // Longest value a read returns.
    static constexpr int MaxValueLength = 1023;
    // Files above this size are refused rather than read into memory.
    static constexpr qint64 MaxFileSize = 64 * 1024 * 1024;

    TProfileFile() = default;

    // Reads the file at `path`, which also becomes the file Save writes. A file that does not
    // exist (or whose folder does not) gives an empty profile and true. A directory, a fifo or
    // device, an unreadable or oversized file gives an empty profile, false and a message naming
    // the file; Save then refuses to replace it.
    bool Load(const QString& path, QString* error);
    // Parses `bytes` as the file's content (the path is left as it is). More than MaxFileSize
    // bytes give an empty profile that Save refuses to write, as Load does.
    void LoadFromBytes(const QByteArray& bytes);
    // The file's content as it would be saved.
    QByteArray ToBytes() const;
    // Writes the content to Path() through a temporary file and a rename. False with a message
    // naming the file when that fails, or when the file could not be read by Load.
    bool Save(QString* error);

    const QString& Path() const { return path_; }
    void SetPath(const QString& path) { path_ = path; }
    TProfileEncoding Encoding() const { return encoding_; }
    bool Modified() const { return modified_; }

    // The value, or `def` without its trailing blanks when the key is absent; at most
    // MaxValueLength characters.
    QString ReadString(const QString& section, const QString& key, const QString& def) const;
    // A decimal value, or a hexadecimal one after "0x"/"0X" (taken as 32 bits, so 0x80000005 is
    // -2147483643); anything else, and an absent key, gives `def`.
    int ReadInteger(const QString& section, const QString& key, int def) const;
    // An integer other than 0 is true; no integer gives `def`.
    bool ReadBool(const QString& section, const QString& key, bool def) const;
    bool ValueExists(const QString& section, const QString& key) const;
    bool SectionExists(const QString& section) const;

    // Sets the first occurrence of the key, or adds it. Line breaks in the value become blanks
    // (the file has no way to hold them); a value whose outer blanks or quotes a read would remove
    // is written in double quotes so it reads back as given. Empty names, keys containing "=" or
    // starting with ";" or "[", and names holding line breaks are ignored: they cannot be read
    // back.
    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value);
    void WriteBool(const QString& section, const QString& key, bool value);
    // Removes every line of that key in the section; the section header stays.
    void DeleteKey(const QString& section, const QString& key);
    // Removes the header, key lines and other lines of every section of that name; comments and
    // blank lines stay where they are.
    void EraseSection(const QString& section);

    // Section names in file order, each once, as first written.
    QStringList Sections() const;
    // Key names of the section in file order, each once, as first written.
    QStringList Keys(const QString& section) const;

private:
    enum class Kind : std::uint8_t { Blank, Comment, Other, Header, Key, Gone };
    enum class Eol : std::uint8_t { None, CrLf, Lf, Cr };
    // A line written since the file was read.
    struct Edited {
        QString text;
        Eol eol = Eol::CrLf;
    };
    // Open addressing over 32-bit indices (of sections or lines). The hashes are not kept (only
    // five bits of each beside its index): an entry is taken only after its name is compared,
    // and when the table grows the hashes are made again from the text.
    struct IndexTable {
        std::vector<quint32> cells; // hash tag (high 5 bits) | index + 1; 0 is a free cell
        quint32 used = 0;
        void Reset(size_t entries);
        bool Full() const;
        template <class Match> qint64 Find(quint64 hash, Match&& match) const;
        void Insert(quint64 hash, quint32 value);
        // Made twice as large for the entries still live; `hashOf(value, &hash)` gives an
        // entry's hash, or false for an entry to drop.
        template <class Hash> void Grow(Hash&& hashOf);
        // Adds `by` to every index at or above `from`.
        void Shift(quint32 from, quint32 by);
    };
    // What a line is, and where its name and value are.
    struct Shape {
        Kind kind = Kind::Other;
        qsizetype nameBegin = 0; // Header: inside the brackets; Key: before "="; blanks trimmed
        qsizetype nameEnd = 0;
        qsizetype valueStart = 0; // Key: after "=" and blanks
    };
    class FoldBuffer;

    // The index is kept within a few times the file's size: the text is the file's bytes as
    // read (only a UTF-16 file is held as a QString), each line is one 32-bit word (where it
    // starts, or which written line it is, and its kind), sections are the positions of their
    // header lines, and the lookups hash the folded names without keeping them.
    template <class C> static Shape shapeOf(std::basic_string_view<C> line);
    static quint32 lineWord(quint32 pos, Kind kind, bool edited);
    Kind kindOf(quint32 line) const;
    void setKind(quint32 line, Kind kind);
    template <class F> decltype(auto) visitLine(quint32 line, F&& f) const;
    template <class C> QString decode(std::basic_string_view<C> s) const;
    template <class C>
    QStringView foldName(std::basic_string_view<C> name, FoldBuffer& buffer) const;
    bool sectionNamed(int section, QStringView folded) const;
    bool keyNamed(quint32 line, QStringView folded) const;
    QString sectionName(int section) const;
    QString keyName(quint32 line) const;
    Eol eolOf(quint32 line) const;
    void setEol(quint32 line, Eol eol);
    quint32 sectionEnd(int section) const;
    int sectionOf(quint32 line) const;
    int firstOfName(int section) const;
    template <class F> void forSameName(int first, F&& f) const;
    static QString fold(QStringView name);
    static quint64 sectionHash(QStringView folded);
    static quint64 keyHash(int section, QStringView folded);
    int findSection(QStringView folded) const;
    void addSection(QStringView folded, int section);
    int findKey(int section, QStringView folded) const;
    void addKey(int section, QStringView folded, quint32 line);
    int findLine(const QString& section, const QString& key) const;
    template <class C> void index(const C* text, qsizetype begin, qsizetype end);
    void setEdited(quint32 line, QString text);
    quint32 newLine(Kind kind, QString text);
    void terminateLastLine();
    void clear();
    QByteArray wideBytes() const;
    std::optional<QByteArray> narrowBytes(bool asUtf8) const;

    QString path_;
    TProfileEncoding encoding_ = TProfileEncoding::Utf8;
    bool modified_ = false;
    bool unreadable_ = false;
    bool lastLineEnded_ = false;    // a CR LF was added after the text's unterminated last line
    QByteArray bytes_;              // the file's bytes, unless it is UTF-16
    QString wide_;                  // the text of a UTF-16 file
    std::vector<Edited> edited_;    // lines written since
    std::vector<quint32> lines_;    // in file order: see lineWord()
    std::vector<quint32> sections_; // the header line of each section, in file order
    // (section, the first section of its name) for each section whose name came before.
    std::vector<std::pair<quint32, quint32>> sameName_;
    IndexTable sectionIds_; // first section of each folded name
    IndexTable keys_;       // first line of each folded key, under the first section of its name
};

// The settings' integer rule on a text: decimal with an optional sign, or "0x"/"0X" and at most
// eight hexadecimal digits taken as a 32-bit pattern. False for anything else.
bool ParseProfileInteger(const QString& text, int* value);
