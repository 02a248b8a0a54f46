// Table-driven conversions between UTF-8, UTF-16, Windows-1252 and code page 850.
#include "platform/text_encoding.h"

#include <QStringDecoder>

#include <array>
#include <cstdint>
#include <cstring>

namespace {

// Windows-1252 bytes 0x80..0x9F; the five unassigned ones map to the C1 control of their value.
constexpr std::array<char16_t, 32> kHigh1252 = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80..87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88..8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90..97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98..9F
};

// Starts from the identity, which is right for 0x00..0x7F and 0xA0..0xFF, then overwrites the 32
// entries from 0x80 on. Byte 0xE9 stays U+00E9, while byte 0x80 becomes U+20AC.
constexpr std::array<char16_t, 256> MakeToUnicode() {
    std::array<char16_t, 256> t{};
    for (int b = 0; b < 256; ++b)
        t[b] = static_cast<char16_t>(b);
    for (int i = 0; i < 32; ++i)
        t[0x80 + i] = kHigh1252[i];
    return t;
}
constexpr std::array<char16_t, 256> kToUnicode = MakeToUnicode();

// UTF-8 form of every Windows-1252 byte: length and up to three bytes.
struct Utf8Form {
    // From 1 to 3; the bytes beyond this length stay zero.
    unsigned char len;
    char bytes[3];
};
// Derived from kToUnicode at compile time, so the two tables cannot disagree. Byte 0xE9 is U+00E9
// and gives C3 A9; byte 0x80 is U+20AC and gives E2 82 AC.
constexpr std::array<Utf8Form, 256> MakeUtf8Forms() {
    std::array<Utf8Form, 256> t{};
    for (int b = 0; b < 256; ++b) {
        const unsigned u = kToUnicode[b];
        Utf8Form f{};
        if (u < 0x80) {
            f.len = 1;
            f.bytes[0] = static_cast<char>(u);
        } else if (u < 0x800) {
            f.len = 2;
            f.bytes[0] = static_cast<char>(0xC0 | (u >> 6));
            f.bytes[1] = static_cast<char>(0x80 | (u & 0x3F));
        } else {
            f.len = 3;
            f.bytes[0] = static_cast<char>(0xE0 | (u >> 12));
            f.bytes[1] = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            f.bytes[2] = static_cast<char>(0x80 | (u & 0x3F));
        }
        t[b] = f;
    }
    return t;
}
constexpr std::array<Utf8Form, 256> kUtf8Forms = MakeUtf8Forms();

// The top bit of each of eight bytes. A word that has none of them set holds only ASCII, whatever
// the byte order of the machine.
constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

// Length of the run of bytes below 0x80 at the start of [p, end).
inline qsizetype AsciiRun(const unsigned char* p, const unsigned char* end) {
    const unsigned char* q = p;
    // A block with a high byte in it is not consumed here: the narrower loops below scan it again
    // to find the exact place. The memcpy allows reading at addresses that are not aligned for a
    // 64-bit word.
    while (end - q >= 32) {
        std::uint64_t w[4];
        std::memcpy(w, q, 32);
        if ((w[0] | w[1] | w[2] | w[3]) & kHighBits) break;
        q += 32;
    }
    while (end - q >= 8) {
        std::uint64_t w;
        std::memcpy(&w, q, 8);
        if (w & kHighBits) break;
        q += 8;
    }
    // At most seven bytes pass here, either because fewer than eight are left or because the next
    // eight hold a high byte.
    while (q < end && *q < 0x80)
        ++q;
    return q - p;
}

// Code page 850 bytes 0x80..0xFF to Windows-1252 bytes: the published code pages, except that
// characters with no counterpart (box drawing, blocks, dotless i, ƒ, and the macron, acute,
// soft hyphen, cedilla and no-break space of the OEM side) become a blank, the box line 0xC4
// becomes the macron 0xAF, and the two thorns are exchanged.
constexpr std::array<unsigned char, 128> kOemToAnsi = {
    0xC7, 0xFC, 0xE9, 0xE2, 0xE4, 0xE0, 0xE5, 0xE7, 0xEA, 0xEB, 0xE8, 0xEF, 0xEE, 0xEC, 0xC4, 0xC5,
    0xC9, 0xE6, 0xC6, 0xF4, 0xF6, 0xF2, 0xFB, 0xF9, 0xFF, 0xD6, 0xDC, 0xF8, 0xA3, 0xD8, 0xD7, 0x20,
    0xE1, 0xED, 0xF3, 0xFA, 0xF1, 0xD1, 0xAA, 0xBA, 0xBF, 0xAE, 0xAC, 0xBD, 0xBC, 0xA1, 0xAB, 0xBB,
    0x20, 0x20, 0x20, 0x20, 0x20, 0xC1, 0xC2, 0xC0, 0xA9, 0x20, 0x20, 0x20, 0x20, 0xA2, 0xA5, 0x20,
    0x20, 0x20, 0x20, 0x20, 0xAF, 0x20, 0xE3, 0xC3, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0xA4,
    0xF0, 0xD0, 0xCA, 0xCB, 0xC8, 0x20, 0xCD, 0xCE, 0xCF, 0x20, 0x20, 0x20, 0x20, 0xA6, 0xCC, 0x20,
    0xD3, 0xDF, 0xD4, 0xD2, 0xF5, 0xD5, 0xB5, 0xDE, 0xFE, 0xDA, 0xDB, 0xD9, 0xFD, 0xDD, 0x20, 0x20,
    0x20, 0xB1, 0x20, 0xBE, 0xB6, 0xA7, 0xF7, 0x20, 0xB0, 0xA8, 0xB7, 0xB9, 0xB3, 0xB2, 0x20, 0x20,
};

// Windows-1252 bytes 0x80..0xFF to code page 850 bytes: 0x80..0x90 and 0x93..0xA0 become a blank,
// the quotes 0x91, 0x92 and the acute 0xB4 an apostrophe, the soft hyphen a hyphen, the macron
// the box line 0xC4, the cedilla a comma, and the two thorns are exchanged.
constexpr std::array<unsigned char, 128> kAnsiToOem = {
    0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20,
    0x20, 0x27, 0x27, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20,
    0x20, 0xAD, 0xBD, 0x9C, 0xCF, 0xBE, 0xDD, 0xF5, 0xF9, 0xB8, 0xA6, 0xAE, 0xAA, 0x2D, 0xA9, 0xC4,
    0xF8, 0xF1, 0xFD, 0xFC, 0x27, 0xE6, 0xF4, 0xFA, 0x2C, 0xFB, 0xA7, 0xAF, 0xAC, 0xAB, 0xF3, 0xA8,
    0xB7, 0xB5, 0xB6, 0xC7, 0x8E, 0x8F, 0x92, 0x80, 0xD4, 0x90, 0xD2, 0xD3, 0xDE, 0xD6, 0xD7, 0xD8,
    0xD1, 0xA5, 0xE3, 0xE0, 0xE2, 0xE5, 0x99, 0x9E, 0x9D, 0xEB, 0xE9, 0xEA, 0x9A, 0xED, 0xE7, 0xE1,
    0x85, 0xA0, 0x83, 0xC6, 0x84, 0x86, 0x91, 0x87, 0x8A, 0x82, 0x88, 0x89, 0x8D, 0xA1, 0x8C, 0x8B,
    0xD0, 0xA4, 0x95, 0xA2, 0x93, 0xE4, 0x94, 0xF6, 0x9B, 0x97, 0xA3, 0x96, 0x81, 0xEC, 0xE8, 0x98,
};

bool IsHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

// Index of the first unpaired surrogate, or -1.
qsizetype FirstUnpairedSurrogate(const QString& text) {
    const char16_t* s = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = s[i];
        if (c < 0xD800 || c > 0xDFFF) continue;
        // The bound is tested before s[i + 1] is read, so a high surrogate at the very end counts
        // as unpaired. A low surrogate met here has no high one before it, since pairs are skipped
        // whole.
        if (IsHighSurrogate(c) && i + 1 < n && IsLowSurrogate(s[i + 1])) {
            ++i;
            continue;
        }
        return i;
    }
    return -1;
}

// UTF-8 to UTF-16 keeping a leading U+FEFF as a character (Qt's fromUtf8 drops it).
QString Utf8ToString(QByteArrayView bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

bool HasBom(const QByteArray& bytes) {
    return bytes.startsWith(QByteArrayView(kUtf8Bom, 3));
}

// Works on text whose characters stand for single bytes: character to Windows-1252 byte, through
// the table, and back to a character. With kOemToAnsi, U+201A is byte 0x82, whose entry is 0xE9,
// so it becomes U+00E9. The length never changes, so indexes into the text stay good.
QString MapThroughTable(const QString& text, const std::array<unsigned char, 128>& table) {
    QString out = text;
    // The non-const data() detaches the copy, so writing through s leaves the caller's text as it
    // was.
    char16_t* s = reinterpret_cast<char16_t*>(out.data());
    for (qsizetype i = 0, n = out.size(); i < n; ++i) {
        if (s[i] < 0x80) continue;
        const int b = UnicodeToWindows1252(s[i]);
        if (b < 0x80) continue; // no Windows-1252 byte: left alone
        s[i] = kToUnicode[table[b - 0x80]];
    }
    return out;
}

} // namespace

// A state machine whose whole state is in the members, so a sequence may be cut anywhere between
// two calls. With need_ at 0 the next byte must be ASCII or a lead byte, otherwise a continuation
// byte within lo_..hi_. After the first invalid byte nothing more is read until Reset().
void TUtf8Validator::Feed(const char* data, qsizetype n) {
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    const auto* end = p + n;
    while (valid_ && p < end) {
        if (need_ == 0) {
            p += AsciiRun(p, end);
            // The ASCII run may reach the end of the chunk; without this test the next line would
            // read past it.
            if (p == end) break;
            const unsigned char c = *p++;
            ascii_ = false;
            // The full continuation range is set first; the lead bytes below that need a narrower
            // one then change a single bound.
            lo_ = 0x80;
            hi_ = 0xBF;
            // 0xC0 and 0xC1 are left out because they could only start overlong forms. They fall
            // to the last branch, together with stray continuation bytes and 0xF5 and above.
            if (c >= 0xC2 && c <= 0xDF) {
                need_ = 1;
            } else if (c == 0xE0) {
                need_ = 2;
                lo_ = 0xA0; // no overlong three-byte forms
            } else if (c == 0xED) {
                need_ = 2;
                hi_ = 0x9F; // no surrogates
            } else if (c >= 0xE1 && c <= 0xEF) {
                need_ = 2;
            } else if (c == 0xF0) {
                need_ = 3;
                lo_ = 0x90; // no overlong four-byte forms
            } else if (c >= 0xF1 && c <= 0xF3) {
                need_ = 3;
            } else if (c == 0xF4) {
                need_ = 3;
                hi_ = 0x8F; // nothing above U+10FFFF
            } else {
                valid_ = false;
            }
        } else {
            const unsigned char c = *p++;
            // Here E0 80 fails because 0x80 is below the 0xA0 set by the lead byte, and ED A0
            // fails because 0xA0 is above 0x9F.
            if (c < lo_ || c > hi_) {
                valid_ = false;
            } else {
                --need_;
                // Only the first continuation byte has a narrowed range, so the full one comes
                // back for those that follow.
                lo_ = 0x80;
                hi_ = 0xBF;
            }
        }
    }
}

bool TUtf8Validator::Finish() {
    // This verdict stays: after a cut sequence Valid() is false too, and the validator needs
    // Reset() before it is used for other input.
    if (need_ != 0) valid_ = false;
    return valid_;
}

char16_t Windows1252ToUnicode(unsigned char byte) {
    return kToUnicode[byte];
}

// The inverse of kToUnicode, so a change in kHigh1252 has to be made in this switch too. The
// result is an int because all 256 byte values are valid and -1 has to be told from them.
int UnicodeToWindows1252(char16_t ch) {
    // In these ranges the byte equals the code. U+0080..U+009F is not among them: only the five
    // unassigned values are accepted below, and U+0080 gives -1 because byte 0x80 is the euro
    // sign.
    if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF)) return ch;
    switch (ch) {
    case 0x0081:
        return 0x81;
    case 0x008D:
        return 0x8D;
    case 0x008F:
        return 0x8F;
    case 0x0090:
        return 0x90;
    case 0x009D:
        return 0x9D;
    case 0x20AC:
        return 0x80;
    case 0x201A:
        return 0x82;
    case 0x0192:
        return 0x83;
    case 0x201E:
        return 0x84;
    case 0x2026:
        return 0x85;
    case 0x2020:
        return 0x86;
    case 0x2021:
        return 0x87;
    case 0x02C6:
        return 0x88;
    case 0x2030:
        return 0x89;
    case 0x0160:
        return 0x8A;
    case 0x2039:
        return 0x8B;
    case 0x0152:
        return 0x8C;
    case 0x017D:
        return 0x8E;
    case 0x2018:
        return 0x91;
    case 0x2019:
        return 0x92;
    case 0x201C:
        return 0x93;
    case 0x201D:
        return 0x94;
    case 0x2022:
        return 0x95;
    case 0x2013:
        return 0x96;
    case 0x2014:
        return 0x97;
    case 0x02DC:
        return 0x98;
    case 0x2122:
        return 0x99;
    case 0x0161:
        return 0x9A;
    case 0x203A:
        return 0x9B;
    case 0x0153:
        return 0x9C;
    case 0x017E:
        return 0x9E;
    case 0x0178:
        return 0x9F;
    default:
        return -1;
    }
}

void AppendWindows1252AsUtf8(const char* data, qsizetype n, QByteArray& out) {
    const auto* begin = reinterpret_cast<const unsigned char*>(data);
    const auto* end = begin + n;
    // First pass sizes the result exactly, so a large file is never over-allocated.
    qsizetype length = 0;
    // Must step through the data just as the second pass does, since that pass writes without
    // checking for space.
    for (const unsigned char* p = begin; p < end;) {
        const qsizetype run = AsciiRun(p, end);
        length += run;
        p += run;
        if (p < end) length += kUtf8Forms[*p++].len;
    }
    // What out already holds is kept, and the new bytes go after it. The pointer is taken after
    // the resize, which may move the buffer.
    const qsizetype start = out.size();
    out.resize(start + length);
    char* d = out.data() + start;
    for (const unsigned char* p = begin; p < end;) {
        const qsizetype run = AsciiRun(p, end);
        std::memcpy(d, p, static_cast<size_t>(run));
        d += run;
        p += run;
        if (p == end) break;
        const Utf8Form& f = kUtf8Forms[*p++];
        d[0] = f.bytes[0];
        // Written without a test because a byte that ends an ASCII run is 0x80 or above, and its
        // form has at least two bytes. The third is tested, as writing it for a two-byte form
        // could pass the end of the buffer.
        d[1] = f.bytes[1];
        if (f.len == 3) d[2] = f.bytes[2];
        d += f.len;
    }
}

bool AppendUtf8AsWindows1252(const char* data, qsizetype n, QByteArray& out, qsizetype* badOffset) {
    const auto* begin = reinterpret_cast<const unsigned char*>(data);
    const auto* end = begin + n;
    // Enough for the whole result, since each character takes at least one byte in UTF-8 and
    // exactly one in Windows-1252.
    out.reserve(out.size() + n);
    for (const unsigned char* p = begin; p < end;) {
        const qsizetype run = AsciiRun(p, end);
        out.append(reinterpret_cast<const char*>(p), run);
        p += run;
        if (p == end) break;
        // Only two- and three-byte forms can be Windows-1252 characters (all are below U+2200).
        const unsigned char c = *p;
        unsigned u = 0;
        int len = 0;
        // The count of bytes left is tested before p[1] and p[2] are read, so a sequence cut by
        // the end of the data leaves len at 0 and is refused.
        if (c >= 0xC2 && c <= 0xDF && end - p >= 2 && (p[1] & 0xC0) == 0x80) {
            // C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
            u = ((c & 0x1Fu) << 6) | (p[1] & 0x3Fu);
            len = 2;
        } else if (c >= 0xE0 && c <= 0xEF && end - p >= 3 && (p[1] & 0xC0) == 0x80 &&
                   (p[2] & 0xC0) == 0x80) {
            // E2 82 AC gives 0x2000 | 0x0080 | 0x002C = 0x20AC, the euro sign, which becomes byte
            // 0x80.
            u = ((c & 0x0Fu) << 12) | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3Fu);
            len = 3;
            // E0 81 81 would otherwise come out as 0x41 and be taken for the letter A. 0xFFFF has
            // no Windows-1252 byte, so the common test below refuses it.
            if (u < 0x800) u = 0xFFFF; // overlong: refused below
        }
        // A len of 0 covers four-byte, malformed and cut sequences alike. Encoded surrogates such
        // as ED A0 80 do get a value, here 0xD800, but the lookup has no byte for it.
        const int b = len ? UnicodeToWindows1252(static_cast<char16_t>(u)) : -1;
        if (b < 0) {
            if (badOffset) *badOffset = p - begin;
            return false;
        }
        out.append(static_cast<char>(b));
        p += len;
    }
    if (badOffset) *badOffset = -1;
    return true;
}

QString DecodeText(const QByteArray& bytes, TTextEncoding enc) {
    switch (enc) {
    case TTextEncoding::Utf8Bom:
        // The mark is cut off by hand because Utf8ToString would keep it as a character. Bytes
        // without one are decoded whole.
        if (HasBom(bytes)) return Utf8ToString(QByteArrayView(bytes).sliced(3));
        return Utf8ToString(bytes);
    case TTextEncoding::Utf8:
        return Utf8ToString(bytes);
    case TTextEncoding::Oem850:
        // Two steps: each byte becomes its Windows-1252 character, then the table exchanges it.
        // Byte 0x82 is first U+201A and then U+00E9.
        return OemToAnsi(DecodeText(bytes, TTextEncoding::Windows1252));
    case TTextEncoding::Utf16Le:
    case TTextEncoding::Utf16Be: {
        QStringDecoder decoder(enc == TTextEncoding::Utf16Le ? QStringConverter::Utf16LE
                                                             : QStringConverter::Utf16BE);
        return decoder.decode(bytes); // drops the byte order mark
    }
    case TTextEncoding::Windows1252:
        break;
    }
    // One character for each byte, so the string has its final length from the start and the loop
    // fills every place left uninitialized.
    QString out(bytes.size(), Qt::Uninitialized);
    char16_t* d = reinterpret_cast<char16_t*>(out.data());
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.constData());
    for (qsizetype i = 0, n = bytes.size(); i < n; ++i)
        d[i] = kToUnicode[s[i]];
    return out;
}

bool EncodeText(const QString& text, TTextEncoding enc, QByteArray& out, qsizetype* badIndex) {
    // The OEM table keeps a character's length and leaves those without a Windows-1252 byte as
    // they are, so the refused character and its index are those of the text itself.
    out.clear();
    // This branch sets *badIndex and returns by itself; the other encodings share the ending at
    // the bottom.
    if (enc == TTextEncoding::Oem850) {
        out.resize(text.size());
        qsizetype bad = -1;
        for (qsizetype i = 0, n = text.size(); i < n; ++i) {
            const int b = CharToOemByte(text.at(i).unicode());
            if (b < 0) {
                bad = i;
                break;
            }
            out[i] = static_cast<char>(b);
        }
        if (badIndex) *badIndex = bad;
        if (bad >= 0) out.clear();
        return bad < 0;
    }
    qsizetype bad = -1;
    if (enc == TTextEncoding::Windows1252) {
        out.resize(text.size());
        const char16_t* s = reinterpret_cast<const char16_t*>(text.constData());
        char* d = out.data();
        for (qsizetype i = 0, n = text.size(); i < n; ++i) {
            const int b = UnicodeToWindows1252(s[i]);
            if (b < 0) {
                bad = i;
                break;
            }
            d[i] = static_cast<char>(b);
        }
    } else if (enc == TTextEncoding::Utf16Le || enc == TTextEncoding::Utf16Be) {
        // Checked before anything is written, because a lone surrogate could be stored in UTF-16
        // but would not be valid text.
        bad = FirstUnpairedSurrogate(text);
        if (bad < 0) {
            const bool le = enc == TTextEncoding::Utf16Le;
            // Two bytes for each UTF-16 unit and two for the byte order mark: a text of two units
            // takes 6 bytes.
            out.resize(2 * (text.size() + 1));
            char* d = out.data();
            // Shifts the bytes out of the value, so the result does not depend on the byte order
            // of the machine.
            auto put = [&d, le](char16_t u) {
                *d++ = static_cast<char>(le ? u & 0xFF : u >> 8);
                *d++ = static_cast<char>(le ? u >> 8 : u & 0xFF);
            };
            // The mark goes through the same function as the text, which makes it FF FE for
            // Utf16Le and FE FF for Utf16Be.
            put(0xFEFF);
            for (QChar c : text)
                put(c.unicode());
        }
    } else {
        // toUtf8 would silently put a replacement in place of an unpaired surrogate, so the text
        // is searched first and refused.
        bad = FirstUnpairedSurrogate(text);
        if (bad < 0) {
            if (enc == TTextEncoding::Utf8Bom) out.append(kUtf8Bom, 3);
            out.append(text.toUtf8());
        }
    }
    if (badIndex) *badIndex = bad;
    if (bad >= 0) {
        out.clear();
        return false;
    }
    return true;
}

void TEncodingDetector::Feed(const char* data, qsizetype n) {
    // Only the first three bytes of the whole input matter here, however they are spread over the
    // calls; after that the loop no longer runs.
    for (qsizetype i = 0; seen_ < 3 && i < n; ++i, ++seen_) {
        if (seen_ < 2) head_[seen_] = static_cast<unsigned char>(data[i]);
        // The two counts are equal only while all earlier bytes matched, so one mismatch ends the
        // comparison for good. For EF 41 BF the count stops at 1, and the third byte is not
        // compared because seen_ is then 2.
        if (bomMatched_ == seen_ && data[i] == kUtf8Bom[seen_]) ++bomMatched_;
    }
    // The BOM is passed on too; it is a valid three-byte sequence and does not spoil the verdict.
    validator_.Feed(data, n);
}

TTextEncoding TEncodingDetector::Utf16() const {
    // Utf8 here means only that no UTF-16 mark was seen, not that the bytes are valid UTF-8.
    if (seen_ < 2) return TTextEncoding::Utf8;
    if (head_[0] == 0xFF && head_[1] == 0xFE) return TTextEncoding::Utf16Le;
    if (head_[0] == 0xFE && head_[1] == 0xFF) return TTextEncoding::Utf16Be;
    return TTextEncoding::Utf8;
}

TTextEncoding TEncodingDetector::Finish() {
    // Has to come before the UTF-8 check: 0xFF and 0xFE are never valid there, so a UTF-16 file
    // would be taken for Windows1252.
    if (const TTextEncoding utf16 = Utf16(); utf16 != TTextEncoding::Utf8) return utf16;
    // The validator's own Finish() is needed, not Valid(): a file that ends in a lone 0xE9 is only
    // then found to be cut and becomes Windows1252.
    if (!validator_.Finish()) return TTextEncoding::Windows1252;
    return Bom() ? TTextEncoding::Utf8Bom : TTextEncoding::Utf8;
}

TTextEncoding DetectEncoding(const QByteArray& bytes) {
    TEncodingDetector detector;
    detector.Feed(bytes.constData(), bytes.size());
    return detector.Finish();
}

unsigned char OemToAnsiByte(unsigned char oem) {
    return oem < 0x80 ? oem : kOemToAnsi[oem - 0x80];
}

unsigned char AnsiToOemByte(unsigned char ansi) {
    return ansi < 0x80 ? ansi : kAnsiToOem[ansi - 0x80];
}

namespace {
// The DOS bytes the table leaves blank, shown as the characters code page 850 has there: box
// drawing and blocks, the dotless i, the double low line and the black square. Those whose
// character Windows-1252 also holds (ƒ, macron, acute, soft hyphen, cedilla, no-break space)
// would come back as another DOS byte: they show as private-use characters U+F700 + byte.
constexpr struct {
    unsigned char oem;
    char16_t ch;
} kOemGlyphs[] = {
    {0xB0, 0x2591}, {0xB1, 0x2592}, {0xB2, 0x2593}, {0xB3, 0x2502}, {0xB4, 0x2524}, {0xB9, 0x2563},
    {0xBA, 0x2551}, {0xBB, 0x2557}, {0xBC, 0x255D}, {0xBF, 0x2510}, {0xC0, 0x2514}, {0xC1, 0x2534},
    {0xC2, 0x252C}, {0xC3, 0x251C}, {0xC5, 0x253C}, {0xC8, 0x255A}, {0xC9, 0x2554}, {0xCA, 0x2569},
    {0xCB, 0x2566}, {0xCC, 0x2560}, {0xCD, 0x2550}, {0xCE, 0x256C}, {0xD5, 0x0131}, {0xD9, 0x2518},
    {0xDA, 0x250C}, {0xDB, 0x2588}, {0xDC, 0x2584}, {0xDF, 0x2580}, {0xF2, 0x2017}, {0xFE, 0x25A0},
};
// Added to a byte from 0x80 up it gives U+F780..U+F7FF, the range CharToOemByte turns back by
// subtraction.
constexpr char16_t kOemPrivateBase = 0xF700;
} // namespace

char16_t OemByteToChar(unsigned char oem) {
    const unsigned char ansi = OemToAnsiByte(oem);
    // 0x20 marks a byte without counterpart only from 0x80 up; the real blank is below that and
    // returns here.
    if (oem < 0x80 || ansi != 0x20) return Windows1252ToUnicode(ansi);
    // Byte 0xB3 is found here and gives U+2502. Byte 0x9F is not in the list and gives U+F79F.
    for (const auto& g : kOemGlyphs)
        if (g.oem == oem) return g.ch;
    return char16_t(kOemPrivateBase + oem);
}

// Undoes OemByteToChar by trying its three sources: the private-use range, the glyph list, then
// the Windows-1252 table.
int CharToOemByte(char16_t ch) {
    if (ch >= kOemPrivateBase + 0x80 && ch <= kOemPrivateBase + 0xFF) return ch - kOemPrivateBase;
    for (const auto& g : kOemGlyphs)
        if (g.ch == ch) return g.oem;
    const int ansi = UnicodeToWindows1252(ch);
    // -1 comes only from characters outside Windows-1252. Those inside it that have no DOS
    // counterpart give a blank: the euro sign is byte 0x80, and its entry in kAnsiToOem is 0x20.
    return ansi < 0 ? -1 : AnsiToOemByte(static_cast<unsigned char>(ansi));
}

QString OemToAnsi(const QString& text) {
    return MapThroughTable(text, kOemToAnsi);
}

// The result is still text, with each DOS byte shown as its Windows-1252 character: U+00E9 has the
// entry 0x82 and becomes U+201A, which OemToAnsi turns back into U+00E9. Characters that became a
// blank cannot be brought back.
QString AnsiToOem(const QString& text) {
    return MapThroughTable(text, kAnsiToOem);
}
