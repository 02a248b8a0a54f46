// The snapshot file: a text header, a blank line, then the document's text.
//
//   Quillory snapshot 2
//   pid=4711                      owning process id
//   start=123456                  its start time, clock ticks since boot (/proc/<pid>/stat)
//   boot=8c1e...                  the boot it ran in (/proc/sys/kernel/random/boot_id)
//   file=%2Fhome%2Fa%20b.txt      the document's file name, its bytes percent-encoded (UTF-8
//                                 but for bytes that are not); empty: untitled
//   untitled=2                    the number of "Untitled.2" (0 for a named document)
//   encoding=utf-8                utf-8, utf-8-bom, windows-1252, oem-850, utf-16le or utf-16be
//                                 (the character set the file is written in)
//   line-ends=lf                  crlf or lf (the breaks the file is written with)
//   caret=17                      caret offset, UTF-16 units of the CR LF text
//   file-date=1700000000000000000 modification time (ns) of the file as loaded or last saved; 0
//   length=1234                   bytes of text after the blank line
//   xxh128=9f86...                XXH3 128-bit hash of those bytes, 32 lower-case hex digits
//                                 (the canonical, big-endian form)
//   (blank line)
//   text: UTF-8, CR LF line breaks, exactly `length` bytes, nothing after it
//
// Every header line ends with LF and is key=value; keys may come in any order and unknown keys
// are ignored, so a later version may add some. A snapshot whose header misses a key, whose text
// is shorter or longer than `length`, or whose checksum differs is damaged, never half read.
//
// The checksum is there to catch a file torn or changed on disk, not a forger (the folder is the
// user's own): a fast hash does that at a few ms for 50 MB. Version 1 ("Quillory snapshot 1")
// had `sha256=` (SHA-256, lower-case hex) in place of `xxh128=`; such files are still read.
#include "recovery/snapshot_format.h"

#include "platform/file_name_codec.h"

#include <QCryptographicHash>
#include <QHash>
#include <QList>
#include <QThread>

#include <xxhash.h>

#include <algorithm>
#include <cstring>
#include <system_error>
#include <thread>
#include <vector>

namespace {
constexpr char kMagic1[] = "Quillory snapshot 1";
constexpr char kMagic2[] = "Quillory snapshot 2";
constexpr qsizetype kChecksumDigits = 32;
constexpr qsizetype kPageBytes = 4096;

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

QByteArray sha256Of(QByteArrayView text) {
    return QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex();
}

QByteArray xxh128Of(QByteArrayView text) {
    XXH128_canonical_t canonical;
    XXH128_canonicalFromHash(&canonical, XXH3_128bits(text.data(), size_t(text.size())));
    return QByteArray(reinterpret_cast<const char*>(canonical.digest), sizeof canonical.digest)
        .toHex();
}

// Copies a large text in pieces on a few threads at once (one core does not reach the memory's
// speed); the caller copies the first piece and waits for the rest, so the source stays as it is.
void copyText(char* to, const char* from, qsizetype bytes) {
    constexpr qsizetype kPieceBytes = qsizetype(8) << 20;
    const int pieces = int(
        std::clamp<qsizetype>(bytes / kPieceBytes, 1, std::min(4, QThread::idealThreadCount())));
    const qsizetype piece = bytes / pieces;
    std::vector<std::thread> helpers;
    qsizetype done = piece; // what the caller copies
    for (int i = 1; i < pieces; ++i) {
        const qsizetype start = piece * i;
        const qsizetype length = i + 1 == pieces ? bytes - start : piece;
        try {
            helpers.emplace_back([=] { std::memcpy(to + start, from + start, size_t(length)); });
            done = start + length;
        } catch (const std::system_error&) { // no thread to be had: the rest is copied here
            break;
        }
    }
    std::memcpy(to, from, size_t(piece));
    if (done < bytes) std::memcpy(to + done, from + done, size_t(bytes - done));
    for (std::thread& helper : helpers)
        helper.join();
}

// The header of version 2, the checksum left as zeros; `checksumAt` receives where it goes.
QByteArray headerOf(const TSnapshot& s, qint64 textBytes, qsizetype* checksumAt) {
    QByteArray out;
    out.reserve(512);
    out += kMagic2;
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
    line("length", QByteArray::number(textBytes));
    out += "xxh128=";
    *checksumAt = out.size();
    out += QByteArray(kChecksumDigits, '0');
    out += "\n\n";
    return out;
}

struct THeader {
    std::optional<TSnapshot> snapshot;
    qint64 length = -1;
    int version = 0;
    QByteArray checksum; // of the text, in the version's hash
    qsizetype textStart = -1;
    QString error;
};

THeader parseHeader(const QByteArray& bytes) {
    THeader h;
    const qsizetype end = bytes.indexOf("\n\n");
    if (bytes.startsWith(QByteArray(kMagic2) + '\n'))
        h.version = 2;
    else if (bytes.startsWith(QByteArray(kMagic1) + '\n'))
        h.version = 1;
    if (h.version == 0) {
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
    const char* checksumKey = h.version == 1 ? "sha256" : "xxh128";
    if (!allOk || !values.contains("file") || !values.contains(checksumKey) || !encoding ||
        (lineEnds != "crlf" && lineEnds != "lf") || h.length < 0 || s.caret < 0) {
        h.error = QStringLiteral("its header is damaged");
        return h;
    }
    s.fileName = FileNameFromBytes(QByteArray::fromPercentEncoding(values.value("file")));
    s.format.encoding = *encoding;
    s.format.lineEnds = lineEnds == "lf" ? TLineEndStyle::Lf : TLineEndStyle::CrLf;
    h.checksum = values.value(checksumKey);
    h.textStart = end + 2;
    h.snapshot = std::move(s);
    return h;
}
} // namespace

QByteArray SerializeSnapshot(const TSnapshot& s) {
    // Room for the longest header too: a name percent-encoded takes up to 3 bytes a byte.
    const qint64 names = 3 * (FileNameToBytes(s.fileName).size() + s.owner.bootId.size());
    TSnapshotImage image = TSnapshotImage::WithRoomFor(s.text.size() + names);
    image.Fill(s, s.text);
    image.Seal();
    return image.Bytes();
}

QByteArray SerializeSnapshotVersion1(const TSnapshot& s) {
    qsizetype checksumAt = 0;
    QByteArray out = headerOf(s, s.text.size(), &checksumAt);
    out.replace(0, sizeof kMagic1 - 1, kMagic1);
    out.replace(checksumAt - 7, 7 + kChecksumDigits, "sha256=" + sha256Of(s.text));
    out += s.text;
    return out;
}

TSnapshotImage TSnapshotImage::WithRoomFor(qint64 textBytes) {
    TSnapshotImage image;
    const qint64 room = textBytes + textBytes / 32 + 64 * 1024;
    image.bytes_ = QByteArray(qsizetype(room), Qt::Uninitialized);
    // One write a page makes the system provide the memory now rather than during Fill.
    char* data = image.bytes_.data();
    for (qsizetype i = 0; i < image.bytes_.size(); i += kPageBytes)
        data[i] = 0;
    return image;
}

bool TSnapshotImage::Fill(const TSnapshot& fields, std::span<const QByteArrayView> text) {
    qsizetype textBytes = 0;
    for (QByteArrayView piece : text)
        textBytes += piece.size();
    qsizetype checksumAt = 0;
    const QByteArray header = headerOf(fields, textBytes, &checksumAt);
    const qsizetype total = header.size() + textBytes;
    if (total > bytes_.size()) {
        bytes_.clear();
        return false;
    }
    char* data = bytes_.data();
    std::memcpy(data, header.constData(), size_t(header.size()));
    qsizetype at = header.size();
    for (QByteArrayView piece : text) {
        if (!piece.isEmpty()) copyText(data + at, piece.data(), piece.size());
        at += piece.size();
    }
    bytes_.truncate(total); // keeps the memory: nothing is copied again
    textStart_ = header.size();
    checksumAt_ = checksumAt;
    return true;
}

void TSnapshotImage::Seal() {
    if (bytes_.isEmpty()) return;
    const QByteArray checksum = xxh128Of(QByteArrayView(bytes_).sliced(textStart_));
    std::memcpy(bytes_.data() + checksumAt_, checksum.constData(), size_t(kChecksumDigits));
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
    if ((h.version == 1 ? sha256Of(text) : xxh128Of(text)) != h.checksum) {
        result.error = QStringLiteral("its text is damaged (the checksum differs)");
        return result;
    }
    h.snapshot->text = text.toByteArray();
    result.snapshot = std::move(h.snapshot);
    return result;
}
