// TFilePropRec and TFileProperties: the stored display settings of recently closed files
// (character set, line ends, wrap, tabs, font), most recent first, kept in "FileProp.inf".
//
// "FileProp.inf" holds one record per line, CR LF separated, most recent first:
//   key=N;1                      the file follows the program's defaults
//   key=N;0;W;T;S;F;Y            its own settings
// N = AsciiText (0/1) + 16 × UnixFormat, W word wrap 0/1, T the tab settings with "/" for ";",
// S the font size in points, F the font name, Y "B", "I", "BI" or empty. The key (a full path)
// is everything before the first "="; a name whose bytes are not valid UTF-8 is kept as a
// "file:///" URL of its bytes (StoredFileName), every other one as it is.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

struct TFilePropRec {
    bool AsciiText = false;
    bool UseDefaults = false;
    bool WordWrap = false;
    int UnixFormat = 0; // 0..2
    int FontSize = 0;
    QString FontName; // at most 31 characters
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    QString TabText; // tab settings with "/" in place of ";"

    bool operator==(const TFilePropRec&) const = default;
};

// One line's value (after the "=") as a record; tab texts dropped when discardTabText.
TFilePropRec ParseFileProperties(const QString& value, bool discardTabText);
// The value written for a record.
QString FormatFileProperties(const TFilePropRec& record);

class TFileProperties {
public:
    bool DiscardTabText = false;
    int Capacity = 100;
    QString StoreFileName = QStringLiteral("FileProp.inf");

    // Where the file lives: StoreFileName with its directory, or in `dataDir`.
    QString StorePath(const QString& dataDir) const;
    // Reads the file when it can be opened; a missing or unreadable file gives an empty store.
    void LoadStore(const QString& dataDir);
    // Writes every entry when the file may be written; false with the error text when writing
    // failed (nothing written and true when the place is locked or not writable).
    bool SaveStore(const QString& dataDir, QString* error) const;

    bool Lookup(const QString& key, TFilePropRec* record) const;
    void Store(const QString& key, const TFilePropRec& record);

    int Count() const { return int(entries_.size()); }
    QStringList Keys() const;

private:
    int indexOf(const QString& key) const;
    struct Entry {
        QString key;
        TFilePropRec record;
    };
    QList<Entry> entries_;
};
