// Streaming text loader: chunked reads, UTF-8 check with a Windows-1252 restart, CR LF breaks.
#include "platform/text_file_loader.h"

#include <QIODevice>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <mutex>
#include <thread>

namespace {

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
    TLineEndCounts lineEnds;
    TRoundTripLoss loss;
};

// Turns the file's chunks into pieces of normalised UTF-8 through the codec's decoder, reading
// the file again from its start when the decoder finds it is no UTF-8.
class TChunkDecoder {
public:
    TChunkDecoder(QIODevice& source, qsizetype chunkSize, std::optional<TTextEncoding> chosen)
        : source_(source), chunkSize_(chunkSize), in_(chunkSize, Qt::Uninitialized),
          decoder_(chosen) {}

    // The next piece; false once the last one was given.
    bool Next(TPiece& piece) {
        if (done_) return false;
        piece.text.clear();
        piece.blocks.clear();
        piece.data = piece.atEnd = piece.restart = piece.last = piece.failed = false;
        piece.error.clear();
        const qint64 n = source_.read(in_.data(), chunkSize_);
        if (n < 0) {
            Fail(piece);
        } else if (n == 0) {
            if (!decoder_.Finish(piece.text)) {
                Restart(piece);
            } else {
                piece.last = true;
                done_ = true;
            }
        } else {
            bytesRead_ += n;
            if (decoder_.Feed(in_.constData(), n, piece.text)) {
                piece.data = true;
                piece.atEnd = n < chunkSize_ || source_.atEnd();
            } else {
                Restart(piece);
            }
        }
        if (!piece.text.isEmpty())
            TUtf16Index::CutIntoBlocks(piece.text.constData(), piece.text.size(), piece.blocks);
        piece.bytesRead = bytesRead_;
        piece.encoding = decoder_.Encoding();
        piece.lineEnds = decoder_.LineEnds();
        piece.loss = decoder_.Loss();
        return true;
    }

private:
    void Restart(TPiece& piece) {
        piece.text.clear();
        if (!source_.seek(0)) {
            Fail(piece);
            return;
        }
        piece.restart = true;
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
    TTextFileDecoder decoder_;
    qint64 bytesRead_ = 0;
    bool done_ = false;
};

// Hands the pieces to the sink, sized ahead, and reports progress; false ends the load.
class TPieceConsumer {
public:
    TPieceConsumer(qint64 expectedSize, TTextSink& sink, TLoadProgress* progress,
                   qint64 maxTextBytes)
        : expected_(expectedSize), sink_(sink), progress_(progress), max_(maxTextBytes) {}

    bool Take(const TPiece& piece) {
        result.encoding = piece.encoding;
        result.lfOnly = piece.lineEnds.LfOnly();
        result.lineEnds = piece.lineEnds.Style();
        result.loss = piece.loss;
        result.bytesRead = piece.bytesRead;
        if (piece.restart) {
            sink_.Restart();
            result.textBytes = 0;
            reserved_ = 0;
            return true;
        }
        if (result.textBytes + piece.text.size() > max_) {
            TakeCut(piece);
            return false;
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
    // The part of the piece that still fits, ended at a character boundary and never between
    // the CR and the LF of a break; the load ends there.
    void TakeCut(const TPiece& piece) {
        const char* text = piece.text.constData();
        qsizetype cut = qsizetype(std::max<qint64>(0, max_ - result.textBytes));
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
            --cut;
        if (cut > 0 && text[cut - 1] == '\r' && text[cut] == '\n') --cut;
        if (cut > 0) {
            std::vector<TUtf16Block> blocks;
            TUtf16Index::CutIntoBlocks(text, cut, blocks);
            Reserve(cut);
            sink_.Append(text, cut, blocks);
            result.textBytes += cut;
        }
        result.outcome = TLoadOutcome::TooLarge;
    }

    // The text grows by the line breaks (and by Windows-1252 conversion): project the final size
    // from what was read so far, so the sink is sized once in the common case.
    void Reserve(qint64 pending) {
        const qint64 read = std::max<qint64>(result.bytesRead, 1);
        const qint64 total = std::max(expected_, result.bytesRead);
        const qint64 written = result.textBytes + pending;
        const qint64 projected = qint64(double(written) * double(total) / double(read));
        const qint64 need = std::min(std::max(projected, written), max_);
        if (need > reserved_) {
            reserved_ = std::min(need + need / 64 + 4096, max_);
            sink_.Reserve(reserved_);
        }
    }

    const qint64 expected_;
    TTextSink& sink_;
    TLoadProgress* progress_;
    const qint64 max_;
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
                         TLoadProgress* progress, qsizetype chunkSize, bool readAhead,
                         std::optional<TTextEncoding> chosen, qint64 maxTextBytes) {
    TChunkDecoder decoder(source, std::max<qsizetype>(chunkSize, 16), chosen);
    TPieceConsumer consumer(expectedSize, sink, progress, maxTextBytes);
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
