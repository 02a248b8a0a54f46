// TUtf16Index: byte positions of the editor's UTF-8 buffer to UTF-16 offsets and back in O(log n).
#pragma once

#include <QtGlobal>

#include <functional>
#include <vector>

// UTF-16 code units of valid UTF-8 bytes (a four-byte sequence is a surrogate pair: two units).
qsizetype Utf16Length(const char* utf8, qsizetype n);

// Bytes of valid UTF-8 that hold the first `units` UTF-16 code units. An offset that falls
// between the two halves of a surrogate pair goes back to the start of that character.
qsizetype Utf8BytesForUnits(const char* utf8, qsizetype n, qsizetype units);

// A piece of the document: its length in bytes and in UTF-16 code units.
struct TUtf16Block {
    qsizetype bytes = 0;
    qsizetype units = 0;
};

// The document is cut into blocks of a few kilobytes that never split a UTF-8 sequence; each block
// knows its length in bytes and in UTF-16 units, and a Fenwick tree over both lengths finds the
// block of a position or an offset in O(log n). Inside a block the bytes are counted, unless the
// block is plain ASCII (units = bytes), where position and offset differ by a constant.
// An edit changes the lengths of the blocks it touches, so the index follows edits exactly and a
// bulk load builds it from the bytes it already has in hand.
class TUtf16Index {
public:
    // Read access to `length` bytes of the document from byte `from`, valid until the next edit.
    using TBytes = std::function<const char*(qsizetype from, qsizetype length)>;

    explicit TUtf16Index(TBytes bytes);

    void Clear();
    // Bytes appended at the end of the document (a load or a new text); they must not split a
    // UTF-8 sequence.
    void Append(const char* utf8, qsizetype n);
    // The same with the blocks already cut and counted (CutIntoBlocks), e.g. by a loader thread.
    void AppendBlocks(const std::vector<TUtf16Block>& blocks);
    // Cuts UTF-8 text into blocks of a few kilobytes that never split a sequence, appended to out.
    static void CutIntoBlocks(const char* utf8, qsizetype n, std::vector<TUtf16Block>& out);
    // n bytes have just been inserted at byte pos (they are readable now).
    void Inserted(qsizetype pos, qsizetype n);
    // n bytes at byte pos are about to be removed (they are still readable).
    void Removing(qsizetype pos, qsizetype n);
    // Recounts a whole document of totalBytes bytes.
    void Rebuild(qsizetype totalBytes);

    qsizetype Bytes() const { return totalBytes_; }
    qsizetype Units() const { return totalUnits_; }
    bool AllAscii() const { return totalBytes_ == totalUnits_; }

    // UTF-16 offset of a byte position (clamped to the document).
    qsizetype ToOffset(qsizetype pos) const;
    // Byte position of a UTF-16 offset (clamped to the document).
    qsizetype ToPosition(qsizetype offset) const;

    // Recounts everything and compares (for tests and checks): true when the index is exact.
    bool Verify(qsizetype totalBytes) const;
    qsizetype BlockCount() const { return qsizetype(blocks_.size()); }

private:
    using TBlock = TUtf16Block;
    struct TFound {
        qsizetype block; // index of the block, or BlockCount() past the end
        qsizetype bytesBefore;
        qsizetype unitsBefore;
    };

    TFound FindByBytes(qsizetype pos) const;
    TFound FindByUnits(qsizetype offset) const;
    void AddToBlock(qsizetype block, qsizetype bytes, qsizetype units);
    void RebuildTree();
    void Compact();

    TBytes bytes_;
    std::vector<TBlock> blocks_;
    std::vector<qsizetype> treeBytes_; // Fenwick trees, 1-based
    std::vector<qsizetype> treeUnits_;
    qsizetype totalBytes_ = 0;
    qsizetype totalUnits_ = 0;
    qsizetype emptyBlocks_ = 0;
};
