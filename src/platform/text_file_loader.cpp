// Streaming text loader: chunked reads, UTF-8 check with a Windows-1252 restart, CR LF breaks.
#include "platform/text_file_loader.h"

#include <QIODevice>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <mutex>
#include <thread>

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
            ++crLf_;
        } else {
            ++loneCr_;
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
            ++loneLf_;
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
            ++crLf_;
            ++p;
            lf = next(p, '\n');
        } else {
            ++loneCr_;
        }
        cr = next(p, '\r');
    }
    out.resize(o - out.data());
}

void TLineBreakNormalizer::Finish(QByteArray& out) {
    if (!pendingCr_) return;
    pendingCr_ = false;
    ++loneCr_;
    out.append("\r\n", 2);
}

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

// One decoded chunk on its way to the sink.
struct TPiece {
    QByteArray text; // CR LF-normalised UTF-8
    std::vector<TUtf16Block> blocks;
    qint64 bytesRead = 0; // of the file, up to and including this chunk
    bool data = false;    // a chunk of the file (not only the end or a restart)
    bool atEnd = false;   // the end of the file came with this chunk
    bool restart = false; // the file is read again as Windows-1252: forget what came before
    bool last = false;    // nothing follows
    bool failed = false;
    QString error;
    TTextEncoding encoding = TTextEncoding::Utf8; // of the text up to here
    bool lfOnly = true;
};

// Turns the file's chunks into pieces of normalised UTF-8, restarting as Windows-1252 when the
// bytes are no valid UTF-8.
class TChunkDecoder {
public:
    TChunkDecoder(QIODevice& source, qsizetype chunkSize)
        : source_(source), chunkSize_(chunkSize), in_(chunkSize + 4, Qt::Uninitialized) {}

    // The next piece; false once the last one was given.
    bool Next(TPiece& piece) {
        if (done_) return false;
        piece.text.clear();
        piece.blocks.clear();
        piece.data = piece.atEnd = piece.restart = piece.last = piece.failed = false;
        piece.error.clear();
        const qint64 n = source_.read(in_.data() + carry_, chunkSize_);
        if (n < 0) {
            Fail(piece);
        } else if (n == 0) {
            if (utf8_ && !validator_.Finish()) { // the file ends inside a sequence
                Restart(piece);
            } else {
                breaks_.Finish(piece.text);
                piece.last = true;
                done_ = true;
            }
        } else {
            bytesRead_ += n;
            Decode(n, piece);
        }
        if (!piece.text.isEmpty())
            TUtf16Index::CutIntoBlocks(piece.text.constData(), piece.text.size(), piece.blocks);
        piece.bytesRead = bytesRead_;
        piece.encoding = !utf8_ ? TTextEncoding::Windows1252
                         : bom_ ? TTextEncoding::Utf8Bom
                                : TTextEncoding::Utf8;
        piece.lfOnly = breaks_.LfOnly();
        return true;
    }

private:
    void Decode(qint64 n, TPiece& piece) {
        const char* data = in_.constData();
        const qsizetype len = carry_ + qsizetype(n);
        if (utf8_) {
            validator_.Feed(data + carry_, n);
            if (!validator_.Valid()) {
                Restart(piece);
                return;
            }
            qsizetype skip = 0;
            if (first_ && len >= 3 && std::memcmp(data, kUtf8Bom, 3) == 0) {
                bom_ = true;
                skip = 3;
            }
            const qsizetype complete = len - UnfinishedTail(data + skip, len - skip);
            breaks_.Feed(data + skip, complete - skip, piece.text);
            carry_ = len - complete;
            if (carry_ > 0) std::memmove(in_.data(), data + complete, size_t(carry_));
        } else {
            decoded_.clear();
            AppendWindows1252AsUtf8(data, n, decoded_);
            breaks_.Feed(decoded_.constData(), decoded_.size(), piece.text);
        }
        first_ = false;
        piece.data = true;
        piece.atEnd = n < chunkSize_ || source_.atEnd();
    }

    void Restart(TPiece& piece) {
        if (!source_.seek(0)) {
            Fail(piece);
            return;
        }
        piece.restart = true;
        breaks_.Reset();
        utf8_ = false;
        bom_ = false;
        carry_ = 0;
        bytesRead_ = 0;
    }

    void Fail(TPiece& piece) {
        piece.failed = true;
        piece.error = source_.errorString();
        piece.last = true;
        done_ = true;
    }

    QIODevice& source_;
    const qsizetype chunkSize_;
    QByteArray in_;
    QByteArray decoded_;
    TUtf8Validator validator_;
    TLineBreakNormalizer breaks_;
    qsizetype carry_ = 0; // start of a UTF-8 sequence the previous chunk did not finish
    qint64 bytesRead_ = 0;
    bool utf8_ = true;
    bool bom_ = false;
    bool first_ = true;
    bool done_ = false;
};

// Hands the pieces to the sink, sized ahead, and reports progress; false ends the load.
class TPieceConsumer {
public:
    TPieceConsumer(qint64 expectedSize, TTextSink& sink, TLoadProgress* progress)
        : expected_(expectedSize), sink_(sink), progress_(progress) {}

    bool Take(const TPiece& piece) {
        result.encoding = piece.encoding;
        result.lfOnly = piece.lfOnly;
        result.bytesRead = piece.bytesRead;
        if (piece.restart) {
            sink_.Restart();
            result.textBytes = 0;
            reserved_ = 0;
            return true;
        }
        if (!piece.text.isEmpty()) {
            Reserve(piece.text.size());
            sink_.Append(piece.text.constData(), piece.text.size(), piece.blocks);
            result.textBytes += piece.text.size();
        }
        if (piece.failed) {
            result.outcome = TLoadOutcome::ReadFailed;
            result.error = piece.error;
        }
        if (piece.data && progress_) {
            progress_->Advance(piece.bytesRead, piece.atEnd);
            if (!piece.atEnd && !piece.last && progress_->Cancelled()) {
                result.outcome = TLoadOutcome::Cancelled;
                return false;
            }
        }
        return !piece.last;
    }

    TTextLoadResult result;

private:
    // The text grows by the line breaks (and by Windows-1252 conversion): project the final size
    // from what was read so far, so the sink is sized once in the common case.
    void Reserve(qint64 pending) {
        const qint64 read = std::max<qint64>(result.bytesRead, 1);
        const qint64 total = std::max(expected_, result.bytesRead);
        const qint64 written = result.textBytes + pending;
        const qint64 projected = qint64(double(written) * double(total) / double(read));
        const qint64 need = std::max(projected, written);
        if (need > reserved_) {
            reserved_ = need + need / 64 + 4096;
            sink_.Reserve(reserved_);
        }
    }

    const qint64 expected_;
    TTextSink& sink_;
    TLoadProgress* progress_;
    qint64 reserved_ = 0;
};

// Decodes on a second thread, at most one piece ahead of the sink.
class TReadAhead {
public:
    explicit TReadAhead(TChunkDecoder& decoder) : decoder_(decoder) {
        thread_ = std::thread([this] { Run(); });
    }
    ~TReadAhead() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }
    TReadAhead(const TReadAhead&) = delete;
    TReadAhead& operator=(const TReadAhead&) = delete;

    // Waits for the next piece; false when there is none. Rethrows what the decoder threw.
    bool Next(TPiece& piece) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return ready_ || finished_; });
        if (!ready_) {
            if (error_) std::rethrow_exception(error_);
            return false;
        }
        std::swap(piece, slot_);
        ready_ = false;
        lock.unlock();
        changed_.notify_all();
        return true;
    }

private:
    void Run() {
        TPiece piece;
        try {
            while (decoder_.Next(piece)) {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [this] { return !ready_ || stop_; });
                if (stop_) break;
                std::swap(slot_, piece);
                ready_ = true;
                lock.unlock();
                changed_.notify_all();
            }
        } catch (...) {
            std::lock_guard lock(mutex_);
            error_ = std::current_exception();
        }
        {
            std::lock_guard lock(mutex_);
            finished_ = true;
        }
        changed_.notify_all();
    }

    TChunkDecoder& decoder_;
    std::mutex mutex_;
    std::condition_variable changed_;
    TPiece slot_;
    bool ready_ = false;
    bool finished_ = false;
    bool stop_ = false;
    std::exception_ptr error_;
    std::thread thread_; // last: starts after everything above exists
};

} // namespace

TTextLoadResult LoadText(QIODevice& source, qint64 expectedSize, TTextSink& sink,
                         TLoadProgress* progress, qsizetype chunkSize, bool readAhead) {
    TChunkDecoder decoder(source, std::max<qsizetype>(chunkSize, 16));
    TPieceConsumer consumer(expectedSize, sink, progress);
    TPiece piece;
    if (readAhead) {
        TReadAhead ahead(decoder);
        while (ahead.Next(piece) && consumer.Take(piece)) {
        }
    } else {
        while (decoder.Next(piece) && consumer.Take(piece)) {
        }
    }
    return consumer.result;
}
