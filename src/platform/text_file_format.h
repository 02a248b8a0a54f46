// The text-file codec: a document file's bytes to the editor's text and back, the format as a
// value.
//
// Reading: the encoding is detected (TEncodingDetector: valid UTF-8, with or without its BOM, else
// Windows-1252, which holds any bytes) unless a single-byte one is chosen (Windows-1252, or the
// DOS/OEM code page 850, whose bytes can look like UTF-8); a UTF-8 BOM is dropped and remembered;
// every line break (CR LF, a lone LF, a lone CR) becomes CR LF, the editor's text model, and the
// style the file had is reported. Writing: the CR LF text in a chosen encoding and line-end style;
// a character the encoding cannot hold is an error value naming it and its line. The streamed
// loader (text_file_loader.h) feeds the decoder chunk by chunk; saving encodes the whole text.
#pragma once

#include "platform/text_encoding.h"

#include <QByteArray>
#include <QString>
#include <QStringDecoder>

#include <optional>

// The line breaks of a file: one style, several (Mixed), or none at all.
enum class TLineEndStyle { None, CrLf, Lf, Cr, Mixed };

struct TLineEndCounts {
    qint64 crLf = 0;
    qint64 lf = 0; // lone LFs
    qint64 cr = 0; // lone CRs
    TLineEndStyle Style() const;
    // No break was CR LF or a lone CR (also when there was no break).
    bool LfOnly() const { return crLf == 0 && cr == 0; }
};

// How a file is written: its encoding (Utf8Bom writes the BOM first) and its line breaks (CrLf,
// Lf or Cr; None and Mixed write CR LF).
struct TTextFileFormat {
    TTextEncoding encoding = TTextEncoding::Utf8;
    TLineEndStyle lineEnds = TLineEndStyle::CrLf;
    bool operator==(const TTextFileFormat&) const = default;
};

// What writing a decoded text back in the format it was read in would not restore byte for byte.
struct TRoundTripLoss {
    bool lineEnds = false;    // the breaks were mixed: they are written in one style
    bool undecodable = false; // UTF-16 with a lone surrogate or an odd last byte
    bool Any() const { return lineEnds || undecodable; }
};

// Rewrites every line break — CR LF, a lone CR, a lone LF — as CR LF while the text streams by.
// A CR that ends one chunk is held back until the next chunk shows whether an LF follows.
class TLineBreakNormalizer {
public:
    // Appends data to out with CR LF breaks (out grows by at most 2 × n + 2 bytes).
    void Feed(const char* data, qsizetype n, QByteArray& out);
    // End of the text: writes a CR still held back.
    void Finish(QByteArray& out);
    void Reset() { *this = TLineBreakNormalizer(); }

    // True while no break seen so far was CR LF or a lone CR (also when there was no break).
    bool LfOnly() const { return counts_.LfOnly(); }
    qint64 CrLfCount() const { return counts_.crLf; }
    qint64 LoneCrCount() const { return counts_.cr; }
    qint64 LoneLfCount() const { return counts_.lf; }
    const TLineEndCounts& Counts() const { return counts_; }

private:
    bool pendingCr_ = false;
    TLineEndCounts counts_;
};

// Decodes a file's bytes, fed in any chunks, to UTF-8 with CR LF breaks, never splitting a
// sequence between two appends.
class TTextFileDecoder {
public:
    // chosen: a single-byte encoding (Windows1252 or Oem850) read without detection; empty (or
    // a UTF-8 one) detects.
    explicit TTextFileDecoder(std::optional<TTextEncoding> chosen = std::nullopt);

    // Appends the text of the next bytes to out and returns true. False when the bytes turn out
    // not to be UTF-8: nothing is appended, the decoder now reads Windows-1252, and the caller
    // feeds the bytes again from the first (dropping what was appended before).
    bool Feed(const char* data, qsizetype n, QByteArray& out);
    // The end of the bytes; false as for Feed (the bytes end inside a UTF-8 sequence).
    bool Finish(QByteArray& out);

    // The encoding of the bytes so far (Utf8Bom once the BOM was seen).
    TTextEncoding Encoding() const;
    const TLineEndCounts& LineEnds() const { return breaks_.Counts(); }
    TRoundTripLoss Loss() const;

private:
    void FeedUtf8(const char* data, qsizetype n, QByteArray& out);
    void FeedComplete(const char* data, qsizetype n, QByteArray& out);
    void FeedSingleBytes(const char* data, qsizetype n, QByteArray& out);
    void FeedUtf16(const char* data, qsizetype n, QByteArray& out);
    bool FeedDecided(const char* data, qsizetype n, QByteArray& out);
    void SwitchToWindows1252();

    TTextEncoding single_ = TTextEncoding::Windows1252; // once not UTF-8
    bool utf8_ = true;
    bool atStart_ = true; // nothing of the text handed over yet (the BOM may still come)
    TEncodingDetector detector_;
    TLineBreakNormalizer breaks_;
    char tail_[4] = {}; // a UTF-8 sequence the previous bytes did not finish
    qsizetype tailLength_ = 0;
    QByteArray converted_; // single-byte text as UTF-8
    bool decided_ = false; // the first two bytes were seen: a UTF-16 mark or not
    QByteArray head_;      // the bytes before that
    std::optional<QStringDecoder> utf16_;
    TTextEncoding utf16Encoding_ = TTextEncoding::Utf16Le;
    qint64 utf16Bytes_ = 0;
    QString highSurrogate_; // the first half of a pair the last chunk cut
    bool lostUtf16_ = false;
};

// A whole file decoded.
struct TDecodedTextFile {
    QString text; // CR LF breaks
    TTextEncoding encoding = TTextEncoding::Utf8;
    bool bom = false;
    TLineEndStyle lineEnds = TLineEndStyle::None;
    TRoundTripLoss loss;
    // The format that writes the text back as it was read (but for the loss).
    TTextFileFormat Format() const;
};

TDecodedTextFile DecodeTextFile(const QByteArray& bytes,
                                std::optional<TTextEncoding> chosen = std::nullopt);

// A character the chosen encoding cannot hold: the first one of the text.
struct TEncodeError {
    qsizetype index = -1; // UTF-16 index in the text given
    int line = 0;         // counted from 1
    QString character;    // a surrogate pair whole
};

struct TEncodedTextFile {
    QByteArray bytes; // empty when there is an error
    std::optional<TEncodeError> error;
    bool Ok() const { return !error.has_value(); }
};

// The bytes of a text with CR LF breaks written in a format. Lf drops every CR, Cr every LF of a
// CR LF pair.
TEncodedTextFile EncodeTextFile(const QString& text, const TTextFileFormat& format);

// The same for text held as UTF-8 (the editor's own bytes) written in a UTF-8 format, without
// going through UTF-16: byte for byte what EncodeTextFile writes for that text. Empty when the
// format is not UTF-8 or the bytes are not valid UTF-8 (encode the text as a QString then). With
// the plain Utf8 format and CR LF breaks the result refers to utf8 itself instead of copying it:
// write it before utf8 changes. The check and any rewriting run on several threads (threads 0:
// by the machine and the size).
std::optional<QByteArray> EncodeUtf8TextFile(QByteArrayView utf8, const TTextFileFormat& format,
                                             int threads = 0);
