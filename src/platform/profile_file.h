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
    struct Line {
        QString text;       // without its line end
        int valueStart = 0; // Key: where the value begins (after "=" and blanks)
        Kind kind = Kind::Other;
        Eol eol = Eol::CrLf;
    };
    struct Section {
        QString name; // as written, trimmed
        int id = -1;  // index into ids_ data; -1 for the lines before the first header
        bool erased = false;
        std::vector<Line> lines; // lines[0] is the header, except in the part before any header
    };
    struct Pos {
        int section;
        int line;
    };
    struct NameIndex {
        std::vector<int> sections; // every section of this name, in file order
        QHash<QString, Pos> keys;  // folded key name -> its first line
    };

    static QString fold(const QString& name);
    const NameIndex* find(const QString& section) const;
    const Line* findLine(const QString& section, const QString& key) const;
    void parse(const QString& text);
    void addLine(const QString& text, Eol eol);
    void terminateLastLine();
    void clear();

    QString path_;
    TProfileEncoding encoding_ = TProfileEncoding::Utf8;
    bool modified_ = false;
    bool unreadable_ = false;
    QString loadError_;
    std::vector<Section> sections_;
    std::vector<NameIndex> names_;
    QHash<QString, int> ids_; // folded section name -> index into names_
};

// The settings' integer rule on a text: decimal with an optional sign, or "0x"/"0X" and at most
// eight hexadecimal digits taken as a 32-bit pattern. False for anything else.
bool ParseProfileInteger(const QString& text, int* value);
