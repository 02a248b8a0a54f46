// Streaming a text file into the editor: encoding detection, Windows-1252 fallback, CR LF breaks.
#pragma once

#include "platform/text_encoding.h"
#include "text/utf16_index.h"

#include <QByteArray>
#include <QString>

#include <vector>

class QIODevice;

// Rewrites every line break — CR LF, a lone CR, a lone LF — as CR LF while the text streams by.
// A CR that ends one chunk is held back until the next chunk shows whether an LF follows.
class TLineBreakNormalizer {
public:
    // Appends data to out with CR LF breaks (out grows by at most 2 × n + 2 bytes).
    void Feed(const char* data, qsizetype n, QByteArray& out);
    // End of the text: writes a CR still held back.
    void Finish(QByteArray& out);
    void Reset() { *this = TLineBreakNormalizer(); }

    // True while no break seen so far was CR LF or a lone CR (also when there was no break).
    bool LfOnly() const { return crLf_ == 0 && loneCr_ == 0; }
    qint64 CrLfCount() const { return crLf_; }
    qint64 LoneCrCount() const { return loneCr_; }
    qint64 LoneLfCount() const { return loneLf_; }

private:
    bool pendingCr_ = false;
    qint64 crLf_ = 0;
    qint64 loneCr_ = 0;
    qint64 loneLf_ = 0;
};

// Receives the decoded text: valid UTF-8 with CR LF breaks, never splitting a sequence.
class TTextSink {
public:
    virtual ~TTextSink() = default;
    // The text will be about this many bytes long (asked again when a larger size is expected).
    virtual void Reserve(qint64 bytes) = 0;
    // blocks: the same text cut into blocks with their UTF-16 lengths (TUtf16Index::AppendBlocks).
    virtual void Append(const char* utf8, qsizetype n, const std::vector<TUtf16Block>& blocks) = 0;
    // Forget everything appended: the file turned out not to be UTF-8 and is read again.
    virtual void Restart() = 0;
};

// Progress of a load, in bytes of the file.
class TLoadProgress {
public:
    virtual ~TLoadProgress() = default;
    // bytesRead of the file are read; atEnd once the end of the file has been reached.
    virtual void Advance(qint64 bytesRead, bool atEnd) = 0;
    // True when the user asked to stop: the load ends with the text read so far.
    virtual bool Cancelled() = 0;
};

enum class TLoadOutcome { Complete, Cancelled, ReadFailed };

struct TTextLoadResult {
    TLoadOutcome outcome = TLoadOutcome::Complete;
    TTextEncoding encoding = TTextEncoding::Utf8;
    bool lfOnly = true;   // no break was CR LF or a lone CR
    qint64 bytesRead = 0; // of the file, in the encoding finally used
    qint64 textBytes = 0; // UTF-8 bytes handed to the sink
    QString error;        // the device's error text when reading failed
};

// Reads source (positioned at its start) to its end in chunks of chunkSize bytes. Valid UTF-8 is
// passed on as it is (a leading BOM is dropped and reported as Utf8Bom); at the first invalid
// byte the sink restarts and the file is read again as Windows-1252, where every byte becomes a
// character. A NUL byte is an ordinary character. expectedSize sizes the sink and the progress.
// The sink and the progress are called on the calling thread. With readAhead a second thread
// reads and decodes the next chunk while the sink takes the current one; it uses the source
// alone until LoadText returns.
TTextLoadResult LoadText(QIODevice& source, qint64 expectedSize, TTextSink& sink,
                         TLoadProgress* progress = nullptr, qsizetype chunkSize = 4 << 20,
                         bool readAhead = true);
