// The document-properties store and its file.
#include "app/file_properties.h"

#include "platform/file_access.h"
#include "platform/file_name_codec.h"
#include "platform/file_paths.h"
#include "platform/file_status.h"
#include "platform/safe_file_writer.h"
#include "platform/text_encoding.h"

namespace {
// Trims the text, then falls back when it is empty, not a whole number or too large for an int, so
// a missing field takes its caller's default.
int toInt(const QString& s, int fallback) {
    bool ok = false;
    const int v = s.trimmed().toInt(&ok);
    return ok ? v : fallback;
}
} // namespace

// Accepts any text without failing: a field that is missing or malformed gets a default, so short
// lines still give a usable record.
TFilePropRec ParseFileProperties(const QString& value, bool discardTabText) {
    const QStringList f = value.split(QLatin1Char(';'));
    auto field = [&](int i) { return i < f.size() ? f[i] : QString(); };
    TFilePropRec r;
    int n = toInt(field(0), 0);
    if (n < 0 || n > 255) n = 0;
    // The low four bits carry the character set and the rest the line-end format: 33 gives 33 & 15
    // = 1, so AsciiText, and 33 >> 4 = 2 for UnixFormat, while 48 would give format 3 and falls
    // back to 0.
    r.AsciiText = (n & 0x0F) != 0;
    const int format = n >> 4;
    r.UnixFormat = format <= 2 ? format : 0;
    // A line that ends after N counts as following the defaults, because the missing field reads
    // as 1.
    r.UseDefaults = toInt(field(1), 1) > 0;
    if (r.UseDefaults) return r;
    r.WordWrap = toInt(field(2), 0) > 0;
    r.TabText = discardTabText ? QString() : field(3);
    r.FontSize = toInt(field(4), 0);
    r.FontName = field(5).left(31);
    const QString style = f.size() > 6 ? QStringList(f.mid(6)).join(QLatin1Char(';')) : QString();
    r.Bold = style.contains(QLatin1Char('B'), Qt::CaseInsensitive);
    r.Italic = style.contains(QLatin1Char('I'), Qt::CaseInsensitive);
    return r;
}

QString FormatFileProperties(const TFilePropRec& r) {
    const int n = (r.AsciiText ? 1 : 0) + 16 * r.UnixFormat;
    // Wrap, tabs and font are not written here, so they do not survive a save and reload of a
    // record that uses the defaults.
    if (r.UseDefaults) return QString::number(n) + QStringLiteral(";1");
    QString tabs = r.TabText;
    // A semicolon left in the tab text would split into extra fields on reading and shift the font
    // size, name and style.
    tabs.replace(QLatin1Char(';'), QLatin1Char('/'));
    QString style;
    if (r.Bold) style += QLatin1Char('B');
    if (r.Italic) style += QLatin1Char('I');
    // Joined piece by piece: a "%1" inside a tab text or font name must stay as it is.
    const QChar sep = QLatin1Char(';');
    return QString::number(n) + QStringLiteral(";0;") + QString::number(r.WordWrap ? 1 : 0) + sep +
           tabs + sep + QString::number(r.FontSize) + sep + r.FontName.left(31) + sep + style;
}

QString TFileProperties::StorePath(const QString& dataDir) const {
    return ExtractDir(StoreFileName).isEmpty() ? JoinPath(dataDir, StoreFileName) : StoreFileName;
}

// Lines are appended in file order behind what entries_ already holds, so call this on an empty
// store to keep the first line as the most recent entry.
void TFileProperties::LoadStore(const QString& dataDir) {
    const QString path = StorePath(dataDir);
    if (FileStatus(path) != FileStatusCode::CanOpen) return;
    QByteArray bytes;
    if (!ReadWholeFile(path, &bytes)) return;
    const QString text = DecodeText(bytes, DetectEncoding(bytes));
    for (QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        // Splitting at LF leaves the CR on each line, where it would become part of the last
        // field.
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (line.isEmpty() || eq < 0) continue;
        entries_.append({FileNameFromStored(line.left(eq).toString()),
                         ParseFileProperties(line.mid(eq + 1).toString(), DiscardTabText)});
    }
}

bool TFileProperties::SaveStore(const QString& dataDir, QString* error) const {
    const QString path = StorePath(dataDir);
    const int status = FileStatus(path);
    // NotFound passes so that the first save can create the file.
    if ((status != FileStatusCode::NotFound && status != FileStatusCode::CanOpen) ||
        DriveNotWritable(ExtractDir(path)))
        return true;
    QString text;
    for (const Entry& e : entries_)
        text += StoredFileName(e.key) + QLatin1Char('=') + FormatFileProperties(e.record) +
                QStringLiteral("\r\n");
    QByteArray bytes;
    // The whole text is encoded in memory before the file is touched, so a failure here leaves the
    // stored file as it was.
    if (!EncodeText(text, TTextEncoding::Utf8, bytes)) {
        if (error) *error = QStringLiteral("Cannot save \"%1\": invalid text.").arg(path);
        return false;
    }
    return WriteFileSafely(path, bytes, error);
}

int TFileProperties::indexOf(const QString& key) const {
    for (int i = 0; i < entries_.size(); ++i)
        if (SameFileName(entries_[i].key, key)) // keys are file names
            return i;
    return -1;
}

// A null record just asks whether the key exists; on a miss the caller's record stays unchanged,
// and a hit does not alter the order.
bool TFileProperties::Lookup(const QString& key, TFilePropRec* record) const {
    const int i = indexOf(key);
    if (i < 0) return false;
    if (record) *record = entries_[i].record;
    return true;
}

void TFileProperties::Store(const QString& key, const TFilePropRec& record) {
    const int i = indexOf(key);
    if (i >= 0) {
        entries_[i].record = record;
        // Storing again counts as recent use, so the entries stored longest ago gather at the end
        // of the list.
        if (i > 0) entries_.move(i, 0);
        return;
    }
    if (!entries_.isEmpty() && entries_.size() == Capacity) entries_.removeLast();
    entries_.prepend({key, record});
}

QStringList TFileProperties::Keys() const {
    QStringList keys;
    for (const Entry& e : entries_)
        keys << e.key;
    return keys;
}
