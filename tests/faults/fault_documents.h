// The documents the fault tests save again and again: every version differs in every line, so a
// file that mixes two versions, or lacks a part, is never taken for a whole one.
#pragma once

#include <QByteArray>

#include <cstring>

namespace faults {

// Version `version` of a document of about `size` bytes (whole lines ending in LF, or in `eol`).
// Its first line names the version.
inline QByteArray DocumentVersion(int version, qsizetype size, const char* eol = "\n") {
    const QByteArray head = "v" + QByteArray::number(version).rightJustified(6, '0') + " line ";
    const QByteArray tail = QByteArray(" the quick brown fox jumps over the lazy dog") + eol;
    constexpr int kDigits = 8;
    // As many lines as the LF form needs for `size`, whatever the line end.
    const qsizetype lfLine = head.size() + kDigits + tail.size() - qsizetype(qstrlen(eol)) + 1;
    const qsizetype lines = (size + lfLine - 1) / lfLine;
    const qsizetype lineSize = head.size() + kDigits + tail.size();
    QByteArray text(lines * lineSize, Qt::Uninitialized);
    char* p = text.data();
    for (qsizetype line = 0; line < lines; ++line) {
        memcpy(p, head.constData(), size_t(head.size()));
        p += head.size();
        for (qsizetype n = line, i = kDigits - 1; i >= 0; --i, n /= 10)
            p[i] = char('0' + n % 10);
        p += kDigits;
        memcpy(p, tail.constData(), size_t(tail.size()));
        p += tail.size();
    }
    return text;
}

// The version a file holds when it is wholly one version of that size; -1 otherwise.
inline int WholeVersion(const QByteArray& bytes, qsizetype size) {
    if (bytes.size() < 8 || bytes[0] != 'v') return -1;
    bool ok = false;
    const int version = bytes.mid(1, 6).toInt(&ok);
    if (!ok) return -1;
    return bytes == DocumentVersion(version, size) ? version : -1;
}

} // namespace faults
