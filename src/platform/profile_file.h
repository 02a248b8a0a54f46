// TProfileFile: an INI-form settings file read and written the way the Windows private-profile
// functions treat it, kept line by line so that everything not touched is written back unchanged.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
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
    // Parses `bytes` as the file's content (the path is left as it is).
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
    // The index is kept compact (a few times the file's size): every line is a range of the one
    // text read, or, once written, an entry of edited_; sections and names refer to lines by
    // position, and the name lookups hash the folded names without keeping them.
    struct Line {
        quint32 start = 0;      // offset into text_, or index into edited_ when `edited`
        quint32 length = 0;     // without its line end
        quint32 valueStart = 0; // Key: where the value begins (after "=" and blanks)
        Kind kind = Kind::Other;
        Eol eol = Eol::CrLf;
        bool edited = false;
    };
    struct Section {
        quint32 firstLine = 0; // its header, except for the part before any header
        int nextSame = -1;     // the next section of the same name
        int lastSame = -1;     // the last section of the name; -1 unless this is its first
        bool erased = false;
    };
    struct Pos {
        int section; // first section of the name
        int line;
    };

    QStringView lineText(const Line& line) const;
    QStringView sectionName(int section) const;
    QStringView keyName(const Line& line) const;
    quint32 sectionEnd(int section) const;
    static QString fold(QStringView name);
    static quint64 sectionHash(const QString& folded);
    static quint64 keyHash(int section, const QString& folded);
    int findSection(const QString& folded) const;
    void addSection(const QString& folded, int section);
    int findKey(int section, const QString& folded) const;
    void addKey(int section, const QString& folded, int line);
    int findLine(const QString& section, const QString& key) const;
    void parse(const QString& text);
    void addLine(qsizetype start, qsizetype length, Eol eol);
    void appendEdited(Line& line, QString text);
    void terminateLastLine();
    void clear();

    QString path_;
    TProfileEncoding encoding_ = TProfileEncoding::Utf8;
    bool modified_ = false;
    bool unreadable_ = false;
    QString loadError_;
    QString text_;                  // the text read
    std::vector<QString> edited_;   // texts of lines written since
    std::vector<Line> lines_;       // in file order
    std::vector<Section> sections_; // sections_[0]: the lines before the first header
    // Open addressing over 64-bit hashes: an entry is taken only after its name is compared.
    QHash<quint64, int> sectionIds_; // hash of a folded section name -> first section
    QHash<quint64, Pos> keys_;       // hash of first section and folded key -> first line
};

// The settings' integer rule on a text: decimal with an optional sign, or "0x"/"0X" and at most
// eight hexadecimal digits taken as a 32-bit pattern. False for anything else.
bool ParseProfileInteger(const QString& text, int* value);
