// Streaming a text file into the editor through the text-file codec, in chunks, with a read-ahead
// thread: encoding detection, Windows-1252 fallback, CR LF breaks.
#pragma once

#include "platform/text_file_format.h"
#include "text/utf16_index.h"

#include <QByteArray>
#include <QString>

#include <vector>

class QIODevice;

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

// TooLarge: the text reached the most the editor can hold (kMaxLoadedTextBytes) and the load
// stopped there, at a character boundary.
enum class TLoadOutcome { Complete, Cancelled, ReadFailed, TooLarge };

// The most UTF-8 bytes of text a load hands on: every offset of such a text, in bytes or UTF-16
// units, still fits an int with room for the editor's text limit.
inline constexpr qint64 kMaxLoadedTextBytes = 0x7FFFFFFF - 0x100000;

struct TTextLoadResult {
    TLoadOutcome outcome = TLoadOutcome::Complete;
    TTextEncoding encoding = TTextEncoding::Utf8;
    bool lfOnly = true; // no break was CR LF or a lone CR
    TLineEndStyle lineEnds = TLineEndStyle::None;
    TRoundTripLoss loss;
    qint64 bytesRead = 0; // of the file, in the encoding finally used
    qint64 textBytes = 0; // UTF-8 bytes handed to the sink
    QString error;        // the device's error text when reading failed
};

// Reads source (positioned at its start) to its end in chunks of chunkSize bytes. Valid UTF-8 is
// passed on as it is (a leading BOM is dropped and reported as Utf8Bom); at the first invalid
// byte the sink restarts and the file is read again as Windows-1252, where every byte becomes a
// character. A NUL byte is an ordinary character. chosen: a single-byte encoding (Windows-1252 or
// the DOS/OEM one) read without detection. expectedSize sizes the sink and the progress.
// The sink and the progress are called on the calling thread. With readAhead a second thread
// reads and decodes the next chunk while the sink takes the current one; it uses the source
// alone until LoadText returns. maxTextBytes: the load ends as TooLarge rather than hand on more.
TTextLoadResult LoadText(QIODevice& source, qint64 expectedSize, TTextSink& sink,
                         TLoadProgress* progress = nullptr, qsizetype chunkSize = 4 << 20,
                         bool readAhead = true, std::optional<TTextEncoding> chosen = std::nullopt,
                         qint64 maxTextBytes = kMaxLoadedTextBytes);
