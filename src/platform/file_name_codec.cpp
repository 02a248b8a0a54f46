// Surrogate-escape conversion of file-name bytes (see file_name_codec.h).
#include "platform/file_name_codec.h"

namespace {

constexpr char16_t kEscapeBase = 0xDC00; // escape of byte b (0x80..0xFF) is kEscapeBase + b

// Length of the valid UTF-8 sequence at `at` (1..4), or 0 when the byte there starts none:
// no overlong forms, no surrogates (ED A0..BF), nothing above U+10FFFF (RFC 3629).
int ValidSequenceLength(const unsigned char* p, qsizetype left, char32_t* code) {
    const unsigned char b0 = p[0];
    if (b0 < 0x80) {
        *code = b0;
        return 1;
    }
    int length;
    unsigned char low = 0x80, high = 0xBF; // range of the second byte
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        if (b0 == 0xE0) low = 0xA0;  // overlong below U+0800
        if (b0 == 0xED) high = 0x9F; // U+D800..U+DFFF
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        if (b0 == 0xF0) low = 0x90;  // overlong below U+10000
        if (b0 == 0xF4) high = 0x8F; // above U+10FFFF
    } else {
        return 0; // a continuation byte, C0/C1 (always overlong) or F5..FF
    }
    if (left < length || p[1] < low || p[1] > high) return 0;
    char32_t c = b0 & (0x7F >> length);
    c = (c << 6) | (p[1] & 0x3F);
    for (int i = 2; i < length; ++i) {
        if ((p[i] & 0xC0) != 0x80) return 0;
        c = (c << 6) | (p[i] & 0x3F);
    }
    *code = c;
    return length;
}

void AppendUtf8(QByteArray& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

} // namespace

QString FileNameFromBytes(QByteArrayView bytes) {
    QString name;
    name.reserve(bytes.size());
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype size = bytes.size();
    for (qsizetype i = 0; i < size;) {
        char32_t code = 0;
        const int length = ValidSequenceLength(p + i, size - i, &code);
        if (length == 0) {
            name += QChar(char16_t(kEscapeBase + p[i])); // one byte at a time: exact way back
            ++i;
            continue;
        }
        if (code >= 0x10000) {
            name += QChar(QChar::highSurrogate(code));
            name += QChar(QChar::lowSurrogate(code));
        } else {
            name += QChar(char16_t(code));
        }
        i += length;
    }
    return name;
}

int EscapedByte(QChar c) {
    const char16_t u = c.unicode();
    return u >= kEscapeBase + 0x80 && u <= kEscapeBase + 0xFF ? int(u - kEscapeBase) : -1;
}

QByteArray FileNameToBytes(QStringView name) {
    QByteArray out;
    out.reserve(name.size() * 3 / 2 + 1);
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        if (c.isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate()) {
            AppendUtf8(out, QChar::surrogateToUcs4(c, name[i + 1]));
            ++i;
        } else if (const int byte = EscapedByte(c); byte >= 0) {
            out += char(byte);
        } else if (c.isSurrogate()) {
            AppendUtf8(out, QChar::ReplacementCharacter);
        } else {
            AppendUtf8(out, c.unicode());
        }
    }
    return out;
}

bool HasEscapedBytes(QStringView name) {
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (name[i].isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate())
            ++i;
        else if (EscapedByte(name[i]) >= 0)
            return true;
    }
    return false;
}

QString ReadableFileName(QStringView name) {
    QString shown = name.toString();
    for (qsizetype i = 0; i < shown.size(); ++i) {
        if (shown[i].isHighSurrogate() && i + 1 < shown.size() && shown[i + 1].isLowSurrogate())
            ++i;
        else if (EscapedByte(shown[i]) >= 0)
            shown[i] = QChar::ReplacementCharacter;
    }
    return shown;
}

namespace {
const QString kStoredUrlStart = QStringLiteral("file:///");
} // namespace

QString StoredFileName(const QString& name) {
    if (!HasEscapedBytes(name) || !name.startsWith(QLatin1Char('/'))) return name;
    return QStringLiteral("file://") +
           QString::fromLatin1(FileNameToBytes(name).toPercentEncoding("/"));
}

QString FileNameFromStored(const QString& stored) {
    if (!stored.startsWith(kStoredUrlStart)) return stored;
    // Only what StoredFileName makes is read back: bytes that are not UTF-8. An address of a
    // UTF-8 name (written by hand, or by another program) stays the text it is.
    QString name = FileNameFromBytes(QByteArray::fromPercentEncoding(stored.mid(7).toUtf8()));
    return HasEscapedBytes(name) ? name : stored;
}
