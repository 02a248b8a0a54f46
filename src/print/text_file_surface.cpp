// A drawing surface that writes the printed lines to a text file.
#include "print/text_file_surface.h"

#include <QSaveFile>

namespace {
// Gathers the printed lines as UTF-8 in a memory buffer and hands it to a QSaveFile whenever it
// reaches 1 << 20 = 1048576 bytes. BeginJob opens the file, TextOut and NewPage add to the buffer,
// and EndJob flushes the rest and commits. A write error is kept until EndJob, which reports it
// and cancels the file.
constexpr qsizetype FlushSize = 1 << 20;
}

TTextFileSurface::TTextFileSurface(QString fileName, TPrintSurface& measure)
    : fileName_(std::move(fileName)), measure_(measure) {}

TTextFileSurface::~TTextFileSurface() {
    AbortJob();
}

bool TTextFileSurface::BeginJob(const TPrintJobSettings&, QString* error) {
    file_ = std::make_unique<QSaveFile>(fileName_);
    if (!file_->open(QIODevice::WriteOnly)) {
        if (error)
            *error =
                QStringLiteral("Cannot create \"%1\": %2").arg(fileName_, file_->errorString());
        file_.reset();
        return false;
    }
    buffer_.clear();
    buffer_.reserve(FlushSize + 4096);
    writeError_.clear();
    return true;
}

void TTextFileSurface::flush() {
    if (!file_ || buffer_.isEmpty()) return;
    // After the first failure nothing more is written and its message stays. The buffer is emptied
    // all the same, so a failed job does not pile up text in memory.
    if (writeError_.isEmpty() && file_->write(buffer_) != buffer_.size())
        writeError_ =
            QStringLiteral("Cannot write \"%1\": %2").arg(fileName_, file_->errorString());
    buffer_.clear();
}

bool TTextFileSurface::EndJob(QString* error) {
    if (!file_) return false;
    flush();
    bool ok = writeError_.isEmpty();
    // The commit gives the file its final name, so it comes after the last flush and only if no
    // write failed.
    if (ok && !file_->commit()) {
        ok = false;
        writeError_ =
            QStringLiteral("Cannot write \"%1\": %2").arg(fileName_, file_->errorString());
    }
    if (!ok) {
        file_->cancelWriting();
        if (error) *error = writeError_;
    }
    file_.reset();
    return ok;
}

void TTextFileSurface::AbortJob() {
    if (!file_) return;
    file_->cancelWriting();
    file_.reset();
    buffer_.clear();
}

void TTextFileSurface::NewPage() {
    buffer_.append("\f\n");
}

void TTextFileSurface::TextOut(int, int, QStringView text, const TTabStops&) {
    if (!file_) return;
    // ASCII goes straight into the buffer; anything else through the UTF-8 encoder.
    const qsizetype n = text.size();
    const qsizetype at = buffer_.size();
    // Sized for pure ASCII plus the line feed: "abc" at 10 makes 14 bytes, the feed at 13.
    buffer_.resize(at + n + 1);
    char* out = buffer_.data() + at;
    const char16_t* in = text.utf16();
    qsizetype i = 0;
    while (i < n && in[i] < 0x80) {
        out[i] = char(in[i]);
        ++i;
    }
    if (i < n) {
        // Cuts before the first non-ASCII unit, so no surrogate pair is split: "aé" keeps one
        // byte, then gets two more and the feed.
        buffer_.truncate(at + i);
        buffer_.append(text.sliced(i).toUtf8());
        buffer_.append('\n');
    } else {
        out[n] = '\n';
    }
    if (buffer_.size() >= FlushSize) flush();
}
