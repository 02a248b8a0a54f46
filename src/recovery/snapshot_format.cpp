// The snapshot file: a text header, a blank line, then the document's text.
//
//   Quillory snapshot 1
//   pid=4711                      owning process id
//   start=123456                  its start time, clock ticks since boot (/proc/<pid>/stat)
//   boot=8c1e...                  the boot it ran in (/proc/sys/kernel/random/boot_id)
//   file=%2Fhome%2Fa%20b.txt      the document's file name, its bytes percent-encoded (UTF-8
//                                 but for bytes that are not); empty: untitled
//   untitled=2                    the number of "Untitled.2" (0 for a named document)
//   encoding=utf-8                utf-8, utf-8-bom, windows-1252, oem-850, utf-16le or utf-16be
//   (the character set
//                                 the file is written in)
//   line-ends=lf                  crlf or lf (the breaks the file is written with)
//   caret=17                      caret offset, UTF-16 units of the CR LF text
//   file-date=1700000000000000000 modification time (ns) of the file as loaded or last saved; 0
//   length=1234                   bytes of text after the blank line
//   sha256=9f86...                SHA-256 of those bytes, lower-case hex
//   (blank line)
//   text: UTF-8, CR LF line breaks, exactly `length` bytes, nothing after it
//
// Every header line ends with LF and is key=value; keys may come in any order and unknown keys
// are ignored, so a later version may add some. A snapshot whose header misses a key, whose text
// is shorter or longer than `length`, or whose digest differs is damaged, never half read.
#include "recovery/snapshot_format.h"

#include "platform/file_name_codec.h"

#include <QCryptographicHash>
#include <QHash>
#include <QList>

namespace {
constexpr char kMagic[] = "Quillory snapshot 1";

QByteArray encodingName(TTextEncoding encoding) {
    switch (encoding) {
    case TTextEncoding::Utf8:
        return "utf-8";
    case TTextEncoding::Utf8Bom:
        return "utf-8-bom";
    case TTextEncoding::Windows1252:
        return "windows-1252";
    case TTextEncoding::Oem850:
        return "oem-850";
    case TTextEncoding::Utf16Le:
        return "utf-16le";
    case TTextEncoding::Utf16Be:
        return "utf-16be";
    }
    return "utf-8";
}

std::optional<TTextEncoding> encodingOf(const QByteArray& name) {
    for (TTextEncoding e : {TTextEncoding::Utf8, TTextEncoding::Utf8Bom, TTextEncoding::Windows1252,
                            TTextEncoding::Oem850, TTextEncoding::Utf16Le, TTextEncoding::Utf16Be})
        if (encodingName(e) == name) return e;
    return std::nullopt;
}

QByteArray digest(QByteArrayView text) {
    return QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex();
}

struct THeader {
    std::optional<TSnapshot> snapshot;
    qint64 length = -1;
    QByteArray sha256;
    qsizetype textStart = -1;
    QString error;
};

THeader parseHeader(const QByteArray& bytes) {
    THeader h;
    const qsizetype end = bytes.indexOf("\n\n");
    if (!bytes.startsWith(QByteArray(kMagic) + '\n')) {
        h.error = QStringLiteral("it is not a Quillory snapshot");
        return h;
    }
    if (end < 0) {
        h.error = QStringLiteral("its header is cut short");
        return h;
    }
    QHash<QByteArray, QByteArray> values;
    const QList<QByteArray> lines = bytes.left(end).split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype eq = lines[i].indexOf('=');
        if (eq <= 0) {
            h.error = QStringLiteral("its header has a damaged line");
            return h;
        }
        values.insert(lines[i].left(eq), lines[i].mid(eq + 1));
    }
    bool allOk = true;
    const auto number = [&](const char* key) -> qint64 {
        bool ok = false;
        const qint64 v = values.value(key).toLongLong(&ok);
        allOk = allOk && ok && values.contains(key);
        return v;
    };
    TSnapshot s;
    s.owner.pid = number("pid");
    s.owner.startTime = quint64(number("start"));
    s.owner.bootId = values.value("boot");
    s.untitledNumber = int(number("untitled"));
    s.caret = number("caret");
    s.fileDate = number("file-date");
    h.length = number("length");
    const std::optional<TTextEncoding> encoding = encodingOf(values.value("encoding"));
    const QByteArray lineEnds = values.value("line-ends");
    if (!allOk || !values.contains("file") || !values.contains("sha256") || !encoding ||
        (lineEnds != "crlf" && lineEnds != "lf") || h.length < 0 || s.caret < 0) {
        h.error = QStringLiteral("its header is damaged");
        return h;
    }
    s.fileName = FileNameFromBytes(QByteArray::fromPercentEncoding(values.value("file")));
    s.format.encoding = *encoding;
    s.format.lineEnds = lineEnds == "lf" ? TLineEndStyle::Lf : TLineEndStyle::CrLf;
    h.sha256 = values.value("sha256");
    h.textStart = end + 2;
    h.snapshot = std::move(s);
    return h;
}
} // namespace

QByteArray SerializeSnapshot(const TSnapshot& s) {
    QByteArray out;
    out.reserve(s.text.size() + 512);
    out += kMagic;
    out += '\n';
    const auto line = [&out](const char* key, const QByteArray& value) {
        out += key;
        out += '=';
        out += value;
        out += '\n';
    };
    line("pid", QByteArray::number(s.owner.pid));
    line("start", QByteArray::number(s.owner.startTime));
    line("boot", s.owner.bootId.toPercentEncoding());
    line("file", FileNameToBytes(s.fileName).toPercentEncoding());
    line("untitled", QByteArray::number(s.untitledNumber));
    line("encoding", encodingName(s.format.encoding));
    line("line-ends", s.format.lineEnds == TLineEndStyle::Lf ? "lf" : "crlf");
    line("caret", QByteArray::number(s.caret));
    line("file-date", QByteArray::number(s.fileDate));
    line("length", QByteArray::number(s.text.size()));
    line("sha256", digest(s.text));
    out += '\n';
    out += s.text;
    return out;
}

std::optional<TSnapshot> ParseSnapshotHeader(const QByteArray& head) {
    return parseHeader(head).snapshot;
}

TSnapshotParse ParseSnapshot(const QByteArray& bytes) {
    TSnapshotParse result;
    THeader h = parseHeader(bytes);
    if (!h.snapshot) {
        result.error = h.error;
        return result;
    }
    const qint64 present = bytes.size() - h.textStart;
    if (present < h.length) {
        result.error =
            QStringLiteral("its text is cut short (%1 of %2 bytes)").arg(present).arg(h.length);
        return result;
    }
    if (present > h.length) {
        result.error = QStringLiteral("it has bytes after its text");
        return result;
    }
    const QByteArrayView text = QByteArrayView(bytes).sliced(h.textStart);
    if (digest(text) != h.sha256) {
        result.error = QStringLiteral("its text is damaged (the checksum differs)");
        return result;
    }
    h.snapshot->text = text.toByteArray();
    result.snapshot = std::move(h.snapshot);
    return result;
}
