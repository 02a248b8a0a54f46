// The text-file codec: chunked decoding with detection and CR LF breaks, and the encoder.
#include "platform/text_file_format.h"

#include "text/parallel_slices.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <utility>
#include <vector>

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

// Length of the UTF-8 sequence a lead byte starts.
qsizetype SequenceLength(unsigned char lead) {
    return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

bool IsSingleByte(TTextEncoding enc) {
    return enc == TTextEncoding::Windows1252 || enc == TTextEncoding::Oem850;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Line ends

TLineEndStyle TLineEndCounts::Style() const {
    const int kinds = (crLf > 0) + (lf > 0) + (cr > 0);
    if (kinds == 0) return TLineEndStyle::None;
    if (kinds > 1) return TLineEndStyle::Mixed;
    return crLf > 0 ? TLineEndStyle::CrLf : lf > 0 ? TLineEndStyle::Lf : TLineEndStyle::Cr;
}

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
            ++counts_.crLf;
        } else {
            ++counts_.cr;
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
            ++counts_.lf;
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
            ++counts_.crLf;
            ++p;
            lf = next(p, '\n');
        } else {
            ++counts_.cr;
        }
        cr = next(p, '\r');
    }
    out.resize(o - out.data());
}

void TLineBreakNormalizer::Finish(QByteArray& out) {
    if (!pendingCr_) return;
    pendingCr_ = false;
    ++counts_.cr;
    out.append("\r\n", 2);
}

// ---------------------------------------------------------------------------------------------
// Decoding

TTextFileDecoder::TTextFileDecoder(std::optional<TTextEncoding> chosen) {
    if (chosen && IsSingleByte(*chosen)) {
        utf8_ = false;
        single_ = *chosen;
    }
}

bool TTextFileDecoder::Feed(const char* data, qsizetype n, QByteArray& out) {
    if (n <= 0) return true;
    if (!decided_ && utf8_) {
        // A UTF-16 file is told by its first two bytes: hold them back until both are here.
        head_.append(data, n);
        if (head_.size() < 2) return true;
        decided_ = true;
        const QByteArray head = std::exchange(head_, QByteArray());
        const auto b0 = static_cast<unsigned char>(head[0]);
        const auto b1 = static_cast<unsigned char>(head[1]);
        if ((b0 == 0xFF && b1 == 0xFE) || (b0 == 0xFE && b1 == 0xFF)) {
            utf16Encoding_ = b0 == 0xFF ? TTextEncoding::Utf16Le : TTextEncoding::Utf16Be;
            utf16_.emplace(b0 == 0xFF ? QStringConverter::Utf16LE : QStringConverter::Utf16BE,
                           QStringConverter::Flag::ConvertInitialBom);
            FeedUtf16(head.constData() + 2, head.size() - 2, out);
            return true;
        }
        return FeedDecided(head.constData(), head.size(), out);
    }
    return FeedDecided(data, n, out);
}

bool TTextFileDecoder::FeedDecided(const char* data, qsizetype n, QByteArray& out) {
    if (utf16_) {
        FeedUtf16(data, n, out);
        return true;
    }
    if (!utf8_) {
        FeedSingleBytes(data, n, out);
        return true;
    }
    detector_.Feed(data, n);
    if (!detector_.StillUtf8()) {
        SwitchToWindows1252();
        return false;
    }
    FeedUtf8(data, n, out);
    return true;
}

void TTextFileDecoder::FeedUtf16(const char* data, qsizetype n, QByteArray& out) {
    utf16Bytes_ += n;
    // A pair of surrogates cut between two chunks: its first half waits for the second.
    QString text = std::exchange(highSurrogate_, QString()) + (*utf16_)(QByteArrayView(data, n));
    if (!text.isEmpty() && text.back().isHighSurrogate()) {
        highSurrogate_ = text.back();
        text.chop(1);
    }
    for (qsizetype i = 0; i < text.size() && !lostUtf16_; ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && (i + 1 == text.size() || !text.at(i + 1).isLowSurrogate()))
            lostUtf16_ = true;
        else if (c.isLowSurrogate() && (i == 0 || !text.at(i - 1).isHighSurrogate()))
            lostUtf16_ = true;
    }
    converted_ = text.toUtf8();
    breaks_.Feed(converted_.constData(), converted_.size(), out);
}

bool TTextFileDecoder::Finish(QByteArray& out) {
    if (!decided_ && utf8_) { // fewer than two bytes in all
        decided_ = true;
        const QByteArray head = std::exchange(head_, QByteArray());
        if (!head.isEmpty() && !FeedDecided(head.constData(), head.size(), out)) return false;
    }
    if (utf16_) {
        if (!highSurrogate_.isEmpty()) { // a lone first half at the end
            lostUtf16_ = true;
            converted_ = QString(QChar::ReplacementCharacter).toUtf8();
            breaks_.Feed(converted_.constData(), converted_.size(), out);
            highSurrogate_.clear();
        }
        breaks_.Finish(out);
        return true;
    }
    if (utf8_ && detector_.Finish() == TTextEncoding::Windows1252) { // ends inside a sequence
        SwitchToWindows1252();
        return false;
    }
    breaks_.Finish(out);
    return true;
}

TTextEncoding TTextFileDecoder::Encoding() const {
    if (utf16_) return utf16Encoding_;
    if (!utf8_) return single_;
    return detector_.Bom() ? TTextEncoding::Utf8Bom : TTextEncoding::Utf8;
}

TRoundTripLoss TTextFileDecoder::Loss() const {
    TRoundTripLoss loss;
    loss.lineEnds = LineEnds().Style() == TLineEndStyle::Mixed;
    loss.undecodable = utf16_ && (utf16_->hasError() || utf16Bytes_ % 2 != 0 || lostUtf16_);
    return loss;
}

void TTextFileDecoder::SwitchToWindows1252() {
    utf8_ = false;
    single_ = TTextEncoding::Windows1252;
    breaks_.Reset();
    tailLength_ = 0;
    atStart_ = true;
}

// Valid UTF-8 so far: first completes a sequence the previous bytes cut, then hands on the
// complete sequences and keeps an unfinished one at the end.
void TTextFileDecoder::FeedUtf8(const char* data, qsizetype n, QByteArray& out) {
    if (tailLength_ > 0) {
        const qsizetype need = SequenceLength(static_cast<unsigned char>(tail_[0])) - tailLength_;
        const qsizetype take = std::min(need, n);
        std::memcpy(tail_ + tailLength_, data, size_t(take));
        tailLength_ += take;
        data += take;
        n -= take;
        if (take < need) return;
        FeedComplete(tail_, tailLength_, out);
        tailLength_ = 0;
    }
    const qsizetype complete = n - UnfinishedTail(data, n);
    FeedComplete(data, complete, out);
    tailLength_ = n - complete;
    std::memcpy(tail_, data + complete, size_t(tailLength_));
}

// Whole sequences; the BOM, a sequence of its own, is dropped at the start of the file.
void TTextFileDecoder::FeedComplete(const char* data, qsizetype n, QByteArray& out) {
    if (n <= 0) return;
    if (atStart_) {
        atStart_ = false;
        if (detector_.Bom()) {
            data += 3;
            n -= 3;
        }
    }
    breaks_.Feed(data, n, out);
}

void TTextFileDecoder::FeedSingleBytes(const char* data, qsizetype n, QByteArray& out) {
    converted_.clear();
    if (single_ == TTextEncoding::Oem850) {
        QString chars(n, Qt::Uninitialized);
        for (qsizetype i = 0; i < n; ++i)
            chars[i] = QChar(OemByteToChar(static_cast<unsigned char>(data[i])));
        converted_ = chars.toUtf8();
    } else {
        AppendWindows1252AsUtf8(data, n, converted_);
    }
    breaks_.Feed(converted_.constData(), converted_.size(), out);
}

TTextFileFormat TDecodedTextFile::Format() const {
    TTextFileFormat format;
    format.encoding = encoding;
    format.lineEnds = lineEnds == TLineEndStyle::Lf || lineEnds == TLineEndStyle::Cr
                          ? lineEnds
                          : TLineEndStyle::CrLf;
    return format;
}

TDecodedTextFile DecodeTextFile(const QByteArray& bytes, std::optional<TTextEncoding> chosen) {
    TTextFileDecoder decoder(chosen);
    QByteArray utf8;
    utf8.reserve(bytes.size() + bytes.size() / 16 + 16);
    if (!decoder.Feed(bytes.constData(), bytes.size(), utf8) || !decoder.Finish(utf8)) {
        utf8.clear(); // not UTF-8: read again as Windows-1252, which never fails
        decoder.Feed(bytes.constData(), bytes.size(), utf8);
        decoder.Finish(utf8);
    }
    TDecodedTextFile file;
    file.text = QString::fromUtf8(utf8);
    file.encoding = decoder.Encoding();
    file.bom = file.encoding == TTextEncoding::Utf8Bom;
    file.lineEnds = decoder.LineEnds().Style();
    file.loss = decoder.Loss();
    return file;
}

// ---------------------------------------------------------------------------------------------
// Encoding

TEncodedTextFile EncodeTextFile(const QString& text, const TTextFileFormat& format) {
    TEncodedTextFile result;
    qsizetype bad = -1;
    bool ok = false;
    switch (format.lineEnds) {
    case TLineEndStyle::Lf:
        ok = EncodeText(QString(text).remove(QLatin1Char('\r')), format.encoding, result.bytes,
                        &bad);
        break;
    case TLineEndStyle::Cr:
        ok = EncodeText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\r")),
                        format.encoding, result.bytes, &bad);
        break;
    case TLineEndStyle::CrLf:
    case TLineEndStyle::None:
    case TLineEndStyle::Mixed:
        ok = EncodeText(text, format.encoding, result.bytes, &bad);
        break;
    }
    if (ok) return result;
    // Only line breaks differ between the text and what was encoded, and a break never fails:
    // find the first refused character in the text itself.
    QByteArray unused;
    EncodeText(text, format.encoding, unused, &bad);
    TEncodeError error;
    error.index = bad;
    if (bad >= 0) {
        error.character = text.mid(bad, text.at(bad).isHighSurrogate() ? 2 : 1);
        error.line = int(QStringView(text).left(bad).count(QLatin1Char('\n'))) + 1;
    }
    result.bytes.clear();
    result.error = error;
    return result;
}

namespace {

// Pieces smaller than this are not worth a thread of their own.
constexpr qsizetype kUtf8BytesPerThread = 1 << 20;

// Where the pieces of a UTF-8 text start: 0, then at or after each even cut the first byte that
// begins a character and is not the LF of a CR LF pair, so that each piece is checked and has
// its breaks rewritten as it would be inside the whole text.
std::vector<qsizetype> Utf8PieceStarts(const char* p, qsizetype n, int pieces) {
    return PieceStarts(n, pieces, [p](qsizetype at) {
        return (static_cast<unsigned char>(p[at]) & 0xC0) != 0x80 &&
               !(p[at] == '\n' && at > 0 && p[at - 1] == '\r');
    });
}

// The bytes a piece becomes: Lf drops every CR, Cr the LF of each CR LF pair.
qsizetype RewrittenSize(const char* p, qsizetype n, TLineEndStyle style) {
    qsizetype size = n;
    const char* const end = p + n;
    for (const char* cr = p;
         (cr = static_cast<const char*>(std::memchr(cr, '\r', size_t(end - cr)))); ++cr) {
        if (style == TLineEndStyle::Lf)
            --size;
        else if (cr + 1 < end && cr[1] == '\n')
            --size;
    }
    return size;
}

char* RewriteBreaks(const char* p, qsizetype n, TLineEndStyle style, char* out) {
    const char* const end = p + n;
    while (p < end) {
        const char* cr = static_cast<const char*>(std::memchr(p, '\r', size_t(end - p)));
        if (!cr) cr = end;
        std::memcpy(out, p, size_t(cr - p));
        out += cr - p;
        if (cr == end) break;
        if (style == TLineEndStyle::Cr) {
            *out++ = '\r';
            if (cr + 1 < end && cr[1] == '\n') ++cr;
        }
        p = cr + 1;
    }
    return out;
}

} // namespace

std::optional<QByteArray> EncodeUtf8TextFile(QByteArrayView utf8, const TTextFileFormat& format,
                                             int threads) {
    if (format.encoding != TTextEncoding::Utf8 && format.encoding != TTextEncoding::Utf8Bom)
        return std::nullopt;
    const bool bom = format.encoding == TTextEncoding::Utf8Bom;
    const bool crLf = format.lineEnds != TLineEndStyle::Lf && format.lineEnds != TLineEndStyle::Cr;
    const char* const p = utf8.data();
    const qsizetype n = utf8.size();
    const int pieces = PieceCount(n, threads, kUtf8BytesPerThread);
    const std::vector<qsizetype> starts = Utf8PieceStarts(p, n, pieces);
    // First each piece is checked and measured, then written at its place in the result.
    std::vector<qsizetype> sizes(size_t(pieces) + 1, 0);
    std::atomic<bool> valid{true};
    ForSlices(pieces, pieces, [&](int k, qsizetype, qsizetype) {
        const qsizetype b = starts[size_t(k)], e = starts[size_t(k) + 1];
        TUtf8Validator validator;
        validator.Feed(p + b, e - b);
        if (!validator.Finish()) valid.store(false, std::memory_order_relaxed);
        sizes[size_t(k) + 1] = crLf ? e - b : RewrittenSize(p + b, e - b, format.lineEnds);
    });
    if (!valid.load()) return std::nullopt;
    if (crLf && !bom) return QByteArray::fromRawData(p, n);
    sizes[0] = bom ? 3 : 0;
    for (int k = 0; k < pieces; ++k)
        sizes[size_t(k) + 1] += sizes[size_t(k)];
    QByteArray out(sizes[size_t(pieces)], Qt::Uninitialized);
    if (bom) std::memcpy(out.data(), kUtf8Bom, 3);
    char* const to = out.data();
    ForSlices(pieces, pieces, [&](int k, qsizetype, qsizetype) {
        const qsizetype b = starts[size_t(k)], e = starts[size_t(k) + 1];
        if (crLf)
            std::memcpy(to + sizes[size_t(k)], p + b, size_t(e - b));
        else
            RewriteBreaks(p + b, e - b, format.lineEnds, to + sizes[size_t(k)]);
    });
    return out;
}
