// The text is cut after line feeds: a line feed is one byte and one UTF-16 unit and never part
// of a longer sequence, so each piece converts as it would inside the whole text.
#include "text/utf8_convert.h"

#include "text/parallel_slices.h"
#include "text/utf16_index.h"

#include <QStringDecoder>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Pieces smaller than this are not worth a thread of their own.
constexpr qsizetype kBytesPerThread = 1 << 20;

// Where the pieces start: 0, then after the first line feed at or after each even cut.
template <typename Unit>
std::vector<qsizetype> LinePieceStarts(const Unit* p, qsizetype n, int pieces) {
    return PieceStarts(n, pieces, [p](qsizetype at) { return at > 0 && p[at - 1] == Unit('\n'); });
}

// Converts each piece on its own thread, then copies the results into one buffer.
template <typename Out, typename In, typename Convert>
Out Pieced(const In* p, qsizetype n, int pieces, const Convert& convert) {
    const std::vector<qsizetype> starts = LinePieceStarts(p, n, pieces);
    std::vector<Out> parts(static_cast<size_t>(pieces));
    ForSlices(pieces, pieces, [&](int k, qsizetype, qsizetype) {
        const qsizetype b = starts[size_t(k)], e = starts[size_t(k) + 1];
        if (e > b) parts[size_t(k)] = convert(p + b, e - b);
    });
    std::vector<qsizetype> at(size_t(pieces) + 1, 0);
    for (int k = 0; k < pieces; ++k)
        at[size_t(k) + 1] = at[size_t(k)] + parts[size_t(k)].size();
    Out out(at[size_t(pieces)], Qt::Uninitialized);
    auto* to = out.data();
    ForSlices(pieces, pieces, [&](int k, qsizetype, qsizetype) {
        const Out& part = parts[size_t(k)];
        if (!part.isEmpty())
            std::memcpy(to + at[size_t(k)], part.constData(), size_t(part.size()) * sizeof(*to));
        parts[size_t(k)] = Out();
    });
    return out;
}

} // namespace

QString DecodeUtf8(QByteArrayView bytes, int threads) {
    const int pieces = PieceCount(bytes.size(), threads, kBytesPerThread);
    if (pieces <= 1) return QString::fromUtf8(bytes);
    // QString::fromUtf8 drops a byte order mark that starts the text and keeps one inside it:
    // the first is passed over here, and every piece keeps one it starts with.
    const qsizetype skip = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    const char* p = bytes.data() + skip;
    const qsizetype n = bytes.size() - skip;
    const auto decode = [](QChar* to, const char* from, qsizetype length) {
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                         QStringDecoder::Flag::ConvertInitialBom);
        return decoder.appendToBuffer(to, QByteArrayView(from, length));
    };
    // Valid UTF-8 decodes to exactly Utf16Length units, so each piece is decoded straight into
    // its place in the result: no second copy, and half the fresh memory.
    const std::vector<qsizetype> starts = LinePieceStarts(p, n, pieces);
    std::vector<qsizetype> units(size_t(pieces), 0);
    std::vector<char> valid(size_t(pieces), 0);
    ForSlices(pieces, pieces, [&](int k, qsizetype, qsizetype) {
        const qsizetype b = starts[size_t(k)], e = starts[size_t(k) + 1];
        valid[size_t(k)] = QByteArrayView(p + b, e - b).isValidUtf8();
        if (valid[size_t(k)]) units[size_t(k)] = Utf16Length(p + b, e - b);
    });
    if (std::find(valid.begin(), valid.end(), 0) != valid.end()) {
        // Broken UTF-8: its replacement characters make other lengths. Each piece is decoded
        // on its own, then they are joined.
        return Pieced<QString>(p, n, pieces, [&decode](const char* from, qsizetype length) {
            QString piece(length, Qt::Uninitialized); // never more units than bytes
            piece.truncate(decode(piece.data(), from, length) - piece.constData());
            return piece;
        });
    }
    std::vector<qsizetype> at(size_t(pieces) + 1, 0);
    for (int k = 0; k < pieces; ++k)
        at[size_t(k) + 1] = at[size_t(k)] + units[size_t(k)];
    QString out(at[size_t(pieces)], Qt::Uninitialized);
    ForSlices(pieces, pieces, [&](int k, qsizetype, qsizetype) {
        const qsizetype b = starts[size_t(k)], e = starts[size_t(k) + 1];
        decode(out.data() + at[size_t(k)], p + b, e - b);
    });
    return out;
}

QByteArray EncodeUtf8(QStringView text, int threads) {
    const int pieces = PieceCount(text.size() * 2, threads, kBytesPerThread);
    if (pieces <= 1) return text.toUtf8();
    return Pieced<QByteArray>(
        text.utf16(), text.size(), pieces,
        [](const char16_t* p, qsizetype n) { return QStringView(p, n).toUtf8(); });
}
