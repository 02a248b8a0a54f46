// Reading, writing and listing favourite-list files.
#include "favorites/favorite_file.h"

#include "platform/file_name_codec.h"
#include "platform/safe_file_writer.h"
#include "platform/text_encoding.h"

#include <QDir>
#include <QFile>

// Turns list files into entries and back, one entry per line, and maps list names to file paths.
// ReadFavoriteFile and WriteFavoriteFile add the file access around ParseFavoriteList and
// FormatFavoriteList, which work on bytes alone and must stay mirror images for entries to survive
// a round trip. FavoriteListPath and ListFavoriteLists share the ".fvr" extension that ties a name
// to its file.
QStringList ParseFavoriteList(const QByteArray& bytes) {
    QString text = DecodeText(bytes, DetectEncoding(bytes));
    // A UTF-16 file may hold halves of characters no file name can have and UTF-8 cannot
    // write back: they read as the replacement character, as any other undecodable bytes do.
    if (!text.isValidUtf16()) {
        // A high half directly followed by a low half is stepped over as a pair; a half standing
        // alone is replaced.
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (!text.at(i).isSurrogate()) continue;
            if (text.at(i).isHighSurrogate() && i + 1 < text.size() &&
                text.at(i + 1).isLowSurrogate())
                ++i;
            else
                text[i] = QChar::ReplacementCharacter;
        }
    }
    QStringList entries;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n')) continue;
        entries << FileNameFromStored(text.mid(start, i - start));
        // CR LF counts as one line end. "a\r\n\r\nb" gives "a", "" and "b"; without this step each
        // LF would add another empty entry.
        if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n')) ++i;
        start = i + 1;
    }
    if (start < n) entries << FileNameFromStored(text.mid(start));
    return entries;
}

QByteArray FormatFavoriteList(const QStringList& entries) {
    QByteArray bytes;
    // A first entry that starts with a byte order mark keeps it behind one the reader drops.
    if (!entries.isEmpty() && entries.first().startsWith(QChar(0xFEFF))) bytes += kUtf8Bom;
    for (const QString& entry : entries) {
        bytes += StoredFileName(entry).toUtf8();
        // Ending the last entry too keeps an empty one: "a" and "" become "a\r\n\r\n", which reads
        // back as two entries.
        bytes += "\r\n";
    }
    return bytes;
}

bool ReadFavoriteFile(const QString& path, QStringList& entries, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error) *error = QStringLiteral("Cannot open \"%1\": %2").arg(path, file.errorString());
        return false;
    }
    const QByteArray bytes = file.readAll();
    // readAll returns whatever it got before a failure, so the error state is checked before
    // entries is replaced.
    if (file.error() != QFileDevice::NoError) {
        if (error) *error = QStringLiteral("Cannot read \"%1\": %2").arg(path, file.errorString());
        return false;
    }
    entries = ParseFavoriteList(bytes);
    return true;
}

bool WriteFavoriteFile(const QString& path, const QStringList& entries, QString* error) {
    return WriteFileSafely(path, FormatFavoriteList(entries), error);
}

QString FavoriteListPath(const QString& dir, const QString& name) {
    QString path = dir;
    if (!path.isEmpty() && !path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
    return path + name + QStringLiteral(".fvr");
}

bool ListFavoriteLists(const QString& dir, QStringList& names) {
    names.clear();
    // QDir takes an empty path for the working directory, whose files must not be listed here.
    if (dir.isEmpty()) return false;
    const QStringList files = QDir(dir).entryList(
        {QStringLiteral("*.fvr")},
        QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& file : files)
        names << file.left(file.lastIndexOf(QLatin1Char('.')));
    return !names.isEmpty();
}
