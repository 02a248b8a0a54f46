// The documents the fault tests save again and again: every version differs in every line, so a
// file that mixes two versions, or lacks a part, is never taken for a whole one.
#pragma once

#include <QByteArray>

namespace faults {

// Version `version` of a document of about `size` bytes (whole lines ending in LF, or in `eol`).
// Its first line names the version.
inline QByteArray DocumentVersion(int version, qsizetype size, const char* eol = "\n") {
    QByteArray text;
    text.reserve(size + 128);
    const QByteArray head = "v" + QByteArray::number(version).rightJustified(6, '0') + " line ";
    const QByteArray tail = QByteArray(" the quick brown fox jumps over the lazy dog") + eol;
    // As many lines as the LF form needs for `size`, whatever the line end.
    const qsizetype lfLine = head.size() + 8 + tail.size() - qsizetype(qstrlen(eol)) + 1;
    for (qint64 line = 0; line * lfLine < size; ++line)
        text += head + QByteArray::number(line).rightJustified(8, '0') + tail;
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
