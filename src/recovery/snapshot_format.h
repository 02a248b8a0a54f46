// A snapshot of a document with unsaved changes: what it holds and its bytes on disk.
#pragma once

#include "platform/process_identity.h"
#include "platform/text_file_format.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>
#include <span>

struct TSnapshot {
    TProcessIdentity owner; // the program run that wrote it
    QString fileName;       // empty for an untitled document
    int untitledNumber = 0; // "Untitled.N" of an untitled document
    // How the document's file is written: its encoding (Oem850 for the OEM character-set mode)
    // and its line ends (CrLf or Lf).
    TTextFileFormat format;
    qint64 caret = 0;    // UTF-16 offset of the caret in the text
    qint64 fileDate = 0; // modification time (ns) of the file when loaded or saved; 0: none
    QByteArray text;     // the editor's text: UTF-8 with CR LF breaks
};

// The file of a snapshot, in the format written now.
QByteArray SerializeSnapshot(const TSnapshot& snapshot);
// The file as the first version of the format had it (checked by SHA-256), which is still read:
// snapshots an older program left behind are offered back too.
QByteArray SerializeSnapshotVersion1(const TSnapshot& snapshot);

// A snapshot file built where it is written from, so that a large text is copied once: the
// memory is made ready first (on the writer thread: touching 50 MB of new memory costs tens of
// ms), the header and the text are put in it at the moment the text is taken, then the checksum
// is filled in (on the writer thread again).
class TSnapshotImage {
public:
    TSnapshotImage() = default;
    // Room for a snapshot of a text of about `textBytes` bytes, with some to spare for the header
    // and for a text that grew a little meanwhile; its memory is touched now.
    static TSnapshotImage WithRoomFor(qint64 textBytes);
    // Lays out the header of `fields` (their text is not used) with `text` after it. False, with
    // the image left empty, when they do not fit in its room.
    bool Fill(const TSnapshot& fields, std::span<const QByteArrayView> text);
    bool Fill(const TSnapshot& fields, QByteArrayView text) { return Fill(fields, {&text, 1}); }
    // Fills in the checksum of the text: the bytes are then the whole file.
    void Seal();
    const QByteArray& Bytes() const { return bytes_; }

private:
    QByteArray bytes_;
    qsizetype textStart_ = 0;
    qsizetype checksumAt_ = 0;
};

struct TSnapshotParse {
    std::optional<TSnapshot> snapshot;
    QString error; // why the bytes are not a whole snapshot, when they are not
};
TSnapshotParse ParseSnapshot(const QByteArray& bytes);
// The header alone (owner, names, format; no text), for deciding whose a snapshot is without
// reading all of it. Empty when the header is damaged.
std::optional<TSnapshot> ParseSnapshotHeader(const QByteArray& head);
