// Streaming text loader: chunked reads, UTF-8 check with a Windows-1252 restart, CR LF breaks.
#include "controls/text_file_loader.h"

#include <QIODevice>

#include <algorithm>
#include <cstring>

void TLineBreakNormalizer::Feed(const char* data, qsizetype n, QByteArray& out) {
    if (n <= 0) return;
    const qsizetype start = out.size();
    out.resize(start + 2 * n + 2);
    char* o = out.data() + start;
    const char* p = data;
    const char* const end = data + n;
    auto next = [end](const char* from, char c) {
        const void* hit = std::memchr(from, c, size_t(end - from));
        return hit ? static_cast<const char*>(hit) : end;
    };
    if (pendingCr_) {
        pendingCr_ = false;
        *o++ = '\r';
        *o++ = '\n';
        if (*p == '\n') {
            ++p;
            ++crLf_;
        } else {
            ++loneCr_;
        }
    }
    // Copy the runs between breaks in one piece each; the next CR and LF are searched separately
    // so a file without CRs costs one fast scan.
    const char* cr = next(p, '\r');
    const char* lf = next(p, '\n');
    while (p < end) {
        const char* brk = std::min(cr, lf);
        std::memcpy(o, p, size_t(brk - p));
        o += brk - p;
        p = brk;
        if (p == end) break;
        if (*p == '\n') {
            ++loneLf_;
            *o++ = '\r';
            *o++ = '\n';
            ++p;
            lf = next(p, '\n');
            continue;
        }
        ++p; // a CR
        if (p == end) {
            pendingCr_ = true;
            break;
        }
        *o++ = '\r';
        *o++ = '\n';
        if (*p == '\n') {
            ++crLf_;
            ++p;
            lf = next(p, '\n');
        } else {
            ++loneCr_;
        }
        cr = next(p, '\r');
    }
    out.resize(o - out.data());
}

void TLineBreakNormalizer::Finish(QByteArray& out) {
    if (!pendingCr_) return;
    pendingCr_ = false;
    ++loneCr_;
    out.append("\r\n", 2);
}

namespace {

// Bytes at the end of valid UTF-8 that start a sequence the chunk does not finish.
qsizetype UnfinishedTail(const char* data, qsizetype n) {
    for (qsizetype i = n - 1; i >= 0 && i >= n - 4; --i) {
        const auto c = static_cast<unsigned char>(data[i]);
        if ((c & 0xC0) == 0x80) continue;
        const qsizetype len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        return n - i < len ? n - i : 0;
    }
    return 0;
}

} // namespace

TTextLoadResult LoadText(QIODevice& source, qint64 expectedSize, TTextSink& sink,
                         TLoadProgress* progress, qsizetype chunkSize) {
    TTextLoadResult result;
    chunkSize = std::max<qsizetype>(chunkSize, 16);
    bool utf8 = true;
    bool bom = false;
    bool first = true;
    TUtf8Validator validator;
    TLineBreakNormalizer breaks;
    QByteArray in(chunkSize + 4, Qt::Uninitialized);
    QByteArray decoded;
    QByteArray out;
    qsizetype carry = 0; // start of a UTF-8 sequence the previous chunk did not finish
    qint64 reserved = 0;

    // The text grows by the line breaks (and by Windows-1252 conversion): project the final size
    // from what was read so far, so the sink is sized once in the common case.
    auto reserveFor = [&](qint64 pending) {
        const qint64 read = std::max<qint64>(result.bytesRead, 1);
        const qint64 total = std::max(expectedSize, result.bytesRead);
        const qint64 written = result.textBytes + pending;
        const qint64 projected = qint64(double(written) * double(total) / double(read));
        const qint64 need = std::max(projected, written);
        if (need > reserved) {
            reserved = need + need / 64 + 4096;
            sink.Reserve(reserved);
        }
    };
    auto hand = [&](const QByteArray& bytes) {
        if (bytes.isEmpty()) return;
        reserveFor(bytes.size());
        sink.Append(bytes.constData(), bytes.size());
        result.textBytes += bytes.size();
    };
    // Invalid UTF-8: everything is read again as Windows-1252.
    auto restartAs1252 = [&]() {
        if (!source.seek(0)) {
            result.outcome = TLoadOutcome::ReadFailed;
            result.error = source.errorString();
            return false;
        }
        sink.Restart();
        breaks.Reset();
        utf8 = false;
        bom = false;
        carry = 0;
        result.bytesRead = 0;
        result.textBytes = 0;
        reserved = 0;
        return true;
    };

    for (;;) {
        const qint64 n = source.read(in.data() + carry, chunkSize);
        if (n < 0) {
            result.outcome = TLoadOutcome::ReadFailed;
            result.error = source.errorString();
            break;
        }
        if (n == 0) {
            if (utf8 && !validator.Finish()) { // the file ends inside a sequence
                if (!restartAs1252()) break;
                continue;
            }
            break;
        }
        result.bytesRead += n;
        const char* data = in.constData();
        const qsizetype len = carry + qsizetype(n);
        out.clear();
        if (utf8) {
            validator.Feed(data + carry, n);
            if (!validator.Valid()) {
                if (!restartAs1252()) break;
                continue;
            }
            qsizetype skip = 0;
            if (first && len >= 3 && std::memcmp(data, kUtf8Bom, 3) == 0) {
                bom = true;
                skip = 3;
            }
            const qsizetype complete = len - UnfinishedTail(data + skip, len - skip);
            breaks.Feed(data + skip, complete - skip, out);
            carry = len - complete;
            if (carry > 0) std::memmove(in.data(), data + complete, size_t(carry));
        } else {
            decoded.clear();
            AppendWindows1252AsUtf8(data, n, decoded);
            breaks.Feed(decoded.constData(), decoded.size(), out);
        }
        first = false;
        hand(out);
        const bool atEnd = n < chunkSize || source.atEnd();
        if (progress) {
            progress->Advance(result.bytesRead, atEnd);
            if (!atEnd && progress->Cancelled()) {
                result.outcome = TLoadOutcome::Cancelled;
                break;
            }
        }
    }
    out.clear();
    breaks.Finish(out);
    hand(out);
    result.encoding = !utf8 ? TTextEncoding::Windows1252
                      : bom ? TTextEncoding::Utf8Bom
                            : TTextEncoding::Utf8;
    result.lfOnly = breaks.LfOnly();
    return result;
}
