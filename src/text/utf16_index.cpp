// TUtf16Index: blocks of the UTF-8 buffer with their UTF-16 lengths, under two Fenwick trees.
#include "text/utf16_index.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

// Blocks are cut at about this many bytes and split again once an edit grows them past the
// maximum: small enough that counting inside one costs a few microseconds.
constexpr qsizetype kBlockBytes = 4096;
constexpr qsizetype kMaxBlockBytes = 4 * kBlockBytes;
// Past this many touched blocks one rebuild of the trees is cheaper than point updates.
constexpr qsizetype kPointUpdateLimit = 64;

constexpr quint64 kHighBits = 0x8080808080808080ULL;

inline bool IsContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

inline qsizetype SequenceLength(unsigned char c) {
    if (c < 0xC0) return 1; // ASCII (or a stray continuation byte: one unit, like a replacement)
    if (c < 0xE0) return 2;
    if (c < 0xF0) return 3;
    return 4;
}

} // namespace

qsizetype Utf16Length(const char* utf8, qsizetype n) {
    // One unit per byte, less one per continuation byte (10xxxxxx), plus one per four-byte lead
    // (11110xxx). Counted 16 bytes at a time in byte lanes the compiler keeps in vector
    // registers (a true comparison is -1 in its lane); a lane holds up to 255 counts, so the
    // lanes are added up every 255 rounds.
    using TLanes = unsigned char __attribute__((vector_size(16)));
    const auto* p = reinterpret_cast<const unsigned char*>(utf8);
    qsizetype units = n;
    qsizetype i = 0;
    while (n - i >= 16) {
        TLanes continuations = {};
        TLanes fourByteLeads = {};
        for (int round = 0; round < 255 && n - i >= 16; ++round, i += 16) {
            TLanes bytes;
            std::memcpy(&bytes, p + i, 16);
            continuations -= reinterpret_cast<TLanes>((bytes & 0xC0) == 0x80);
            fourByteLeads -= reinterpret_cast<TLanes>(bytes >= 0xF0);
        }
        for (int lane = 0; lane < 16; ++lane)
            units += qsizetype(fourByteLeads[lane]) - qsizetype(continuations[lane]);
    }
    for (; i < n; ++i) {
        if (IsContinuation(p[i]))
            --units;
        else if (p[i] >= 0xF0)
            ++units;
    }
    return units;
}

qsizetype Utf8BytesForUnits(const char* utf8, qsizetype n, qsizetype units) {
    const auto* p = reinterpret_cast<const unsigned char*>(utf8);
    qsizetype i = 0;
    qsizetype u = 0;
    while (i < n && u < units) {
        if (i + 8 <= n && u + 8 <= units) {
            quint64 word;
            std::memcpy(&word, p + i, 8);
            if ((word & kHighBits) == 0) {
                i += 8;
                u += 8;
                continue;
            }
        }
        const qsizetype len = SequenceLength(p[i]);
        const qsizetype width = len == 4 ? 2 : 1;
        if (u + width > units) break; // inside a surrogate pair: stay before the character
        u += width;
        i += len;
    }
    return std::min(i, n);
}

TUtf16Index::TUtf16Index(TBytes bytes) : bytes_(std::move(bytes)) {}

void TUtf16Index::Clear() {
    blocks_.clear();
    treeBytes_.assign(1, 0);
    treeUnits_.assign(1, 0);
    totalBytes_ = totalUnits_ = 0;
    emptyBlocks_ = 0;
}

void TUtf16Index::CutIntoBlocks(const char* utf8, qsizetype n, std::vector<TUtf16Block>& out) {
    const auto* p = reinterpret_cast<const unsigned char*>(utf8);
    qsizetype start = 0;
    while (start < n) {
        qsizetype end = std::min(n, start + kBlockBytes);
        while (end < n && IsContinuation(p[end]))
            ++end; // never split a sequence
        out.push_back({end - start, Utf16Length(utf8 + start, end - start)});
        start = end;
    }
}

void TUtf16Index::Append(const char* utf8, qsizetype n) {
    if (n <= 0) return;
    qsizetype used = 0;
    // Top up a short last block first, so many small appends do not make many small blocks.
    if (!blocks_.empty() && blocks_.back().bytes < kBlockBytes) {
        const auto* p = reinterpret_cast<const unsigned char*>(utf8);
        qsizetype end = std::min(n, kBlockBytes - blocks_.back().bytes);
        while (end < n && IsContinuation(p[end]))
            ++end;
        const qsizetype units = Utf16Length(utf8, end);
        blocks_.back().bytes += end;
        blocks_.back().units += units;
        totalBytes_ += end;
        totalUnits_ += units;
        used = end;
    }
    const size_t first = blocks_.size();
    CutIntoBlocks(utf8 + used, n - used, blocks_);
    for (size_t i = first; i < blocks_.size(); ++i) {
        totalBytes_ += blocks_[i].bytes;
        totalUnits_ += blocks_[i].units;
    }
    RebuildTree();
}

void TUtf16Index::AppendBlocks(const std::vector<TUtf16Block>& blocks) {
    if (blocks.empty()) return;
    for (const TBlock& b : blocks) {
        blocks_.push_back(b);
        totalBytes_ += b.bytes;
        totalUnits_ += b.units;
    }
    RebuildTree();
}

void TUtf16Index::Rebuild(qsizetype totalBytes) {
    Clear();
    // Read the document in large pieces; piece ends are moved forward to a sequence start.
    constexpr qsizetype kPiece = 1 << 22;
    qsizetype start = 0;
    while (start < totalBytes) {
        qsizetype len = std::min(kPiece, totalBytes - start);
        const char* p = bytes_(start, std::min(len + 3, totalBytes - start));
        while (start + len < totalBytes && IsContinuation(static_cast<unsigned char>(p[len])))
            ++len;
        CutIntoBlocks(p, len, blocks_);
        start += len;
    }
    for (const TBlock& b : blocks_) {
        totalBytes_ += b.bytes;
        totalUnits_ += b.units;
    }
    RebuildTree();
}

void TUtf16Index::RebuildTree() {
    const size_t n = blocks_.size();
    treeBytes_.assign(n + 1, 0);
    treeUnits_.assign(n + 1, 0);
    emptyBlocks_ = 0;
    for (size_t i = 1; i <= n; ++i) {
        treeBytes_[i] += blocks_[i - 1].bytes;
        treeUnits_[i] += blocks_[i - 1].units;
        if (blocks_[i - 1].bytes == 0) ++emptyBlocks_;
        const size_t parent = i + (i & (~i + 1));
        if (parent <= n) {
            treeBytes_[parent] += treeBytes_[i];
            treeUnits_[parent] += treeUnits_[i];
        }
    }
}

void TUtf16Index::AddToBlock(qsizetype block, qsizetype bytes, qsizetype units) {
    blocks_[block].bytes += bytes;
    blocks_[block].units += units;
    totalBytes_ += bytes;
    totalUnits_ += units;
    const size_t n = blocks_.size();
    for (size_t i = size_t(block) + 1; i <= n; i += i & (~i + 1)) {
        treeBytes_[i] += bytes;
        treeUnits_[i] += units;
    }
}

TUtf16Index::TFound TUtf16Index::FindByBytes(qsizetype pos) const {
    const size_t n = blocks_.size();
    size_t k = 0;
    qsizetype b = 0, u = 0;
    for (size_t step = n ? std::bit_floor(n) : 0; step > 0; step >>= 1) {
        if (k + step <= n && b + treeBytes_[k + step] <= pos) {
            k += step;
            b += treeBytes_[k];
            u += treeUnits_[k];
        }
    }
    return {qsizetype(k), b, u};
}

TUtf16Index::TFound TUtf16Index::FindByUnits(qsizetype offset) const {
    const size_t n = blocks_.size();
    size_t k = 0;
    qsizetype b = 0, u = 0;
    for (size_t step = n ? std::bit_floor(n) : 0; step > 0; step >>= 1) {
        if (k + step <= n && u + treeUnits_[k + step] <= offset) {
            k += step;
            b += treeBytes_[k];
            u += treeUnits_[k];
        }
    }
    return {qsizetype(k), b, u};
}

qsizetype TUtf16Index::ToOffset(qsizetype pos) const {
    if (pos <= 0) return 0;
    if (pos >= totalBytes_) return totalUnits_;
    const TFound f = FindByBytes(pos);
    const TBlock& blk = blocks_[f.block];
    const qsizetype inside = pos - f.bytesBefore;
    if (blk.units == blk.bytes) return f.unitsBefore + inside;
    return f.unitsBefore + Utf16Length(bytes_(f.bytesBefore, inside), inside);
}

qsizetype TUtf16Index::ToPosition(qsizetype offset) const {
    if (offset <= 0) return 0;
    if (offset >= totalUnits_) return totalBytes_;
    const TFound f = FindByUnits(offset);
    const TBlock& blk = blocks_[f.block];
    const qsizetype inside = offset - f.unitsBefore;
    if (blk.units == blk.bytes) return f.bytesBefore + inside;
    return f.bytesBefore + Utf8BytesForUnits(bytes_(f.bytesBefore, blk.bytes), blk.bytes, inside);
}

void TUtf16Index::Inserted(qsizetype pos, qsizetype n) {
    if (n <= 0) return;
    if (blocks_.empty()) {
        Append(bytes_(0, n), n);
        return;
    }
    TFound f = FindByBytes(pos);
    if (f.block == BlockCount()) { // at the very end: the last block takes it
        f.block = BlockCount() - 1;
        f.bytesBefore -= blocks_[f.block].bytes;
    }
    if (blocks_[f.block].bytes == 0) --emptyBlocks_;
    if (blocks_[f.block].bytes + n <= kMaxBlockBytes) {
        AddToBlock(f.block, n, Utf16Length(bytes_(pos, n), n));
        return;
    }
    // Too large for its block: the block with the insertion is cut into blocks again, which
    // counts each byte once. It is read as two parts, up to the insertion's end and after it,
    // because an edit leaves the editor's gap there and reading across the gap would move it.
    const TBlock old = blocks_[f.block];
    const qsizetype start = f.bytesBefore;
    const qsizetype insertedEnd = pos + n;
    const qsizetype end = start + old.bytes + n;
    std::vector<TBlock> pieces;
    CutIntoBlocks(bytes_(start, insertedEnd - start), insertedEnd - start, pieces);
    if (end > insertedEnd)
        CutIntoBlocks(bytes_(insertedEnd, end - insertedEnd), end - insertedEnd, pieces);
    totalBytes_ += n;
    totalUnits_ -= old.units;
    for (const TBlock& piece : pieces)
        totalUnits_ += piece.units;
    blocks_.erase(blocks_.begin() + f.block);
    blocks_.insert(blocks_.begin() + f.block, pieces.begin(), pieces.end());
    RebuildTree();
}

void TUtf16Index::Removing(qsizetype pos, qsizetype n) {
    if (n <= 0 || blocks_.empty()) return;
    n = std::min(n, totalBytes_ - pos);
    TFound f = FindByBytes(pos);
    qsizetype k = f.block;
    qsizetype blockStart = f.bytesBefore;
    qsizetype cur = pos;
    qsizetype remaining = n;
    std::vector<std::pair<qsizetype, TBlock>> changes; // block, bytes and units removed
    while (remaining > 0 && k < BlockCount()) {
        const TBlock& blk = blocks_[k];
        const qsizetype blockEnd = blockStart + blk.bytes;
        const qsizetype overlap = std::min(blockEnd, cur + remaining) - cur;
        if (overlap > 0) {
            qsizetype units;
            if (overlap == blk.bytes)
                units = blk.units;
            else if (blk.units == blk.bytes)
                units = overlap;
            else
                units = Utf16Length(bytes_(cur, overlap), overlap);
            changes.push_back({k, {overlap, units}});
            cur += overlap;
            remaining -= overlap;
        }
        blockStart = blockEnd;
        ++k;
    }
    if (qsizetype(changes.size()) <= kPointUpdateLimit) {
        for (const auto& [block, removed] : changes) {
            AddToBlock(block, -removed.bytes, -removed.units);
            if (blocks_[block].bytes == 0) ++emptyBlocks_;
        }
    } else {
        for (const auto& [block, removed] : changes) {
            blocks_[block].bytes -= removed.bytes;
            blocks_[block].units -= removed.units;
            totalBytes_ -= removed.bytes;
            totalUnits_ -= removed.units;
        }
        RebuildTree();
    }
    if (emptyBlocks_ > std::max<qsizetype>(64, BlockCount() / 2)) Compact();
}

void TUtf16Index::Compact() {
    std::erase_if(blocks_, [](const TBlock& b) { return b.bytes == 0; });
    RebuildTree();
}

bool TUtf16Index::Verify(qsizetype totalBytes) const {
    qsizetype start = 0, units = 0;
    for (const TBlock& b : blocks_) {
        if (b.bytes < 0 || start + b.bytes > totalBytes) return false;
        if (b.bytes > 0) {
            const char* p = bytes_(start, b.bytes);
            if (IsContinuation(static_cast<unsigned char>(p[0]))) return false;
            if (Utf16Length(p, b.bytes) != b.units) return false;
        } else if (b.units != 0) {
            return false;
        }
        start += b.bytes;
        units += b.units;
    }
    if (start != totalBytes || start != totalBytes_ || units != totalUnits_) return false;
    // The trees agree with the blocks.
    qsizetype b = 0, u = 0;
    for (qsizetype k = 0; k < BlockCount(); ++k) {
        const TFound f = FindByBytes(b);
        if (blocks_[k].bytes > 0 && (f.block != k || f.bytesBefore != b || f.unitsBefore != u))
            return false;
        b += blocks_[k].bytes;
        u += blocks_[k].units;
    }
    return true;
}
