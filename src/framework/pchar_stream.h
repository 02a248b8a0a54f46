// TPCharStream: a zero-terminated text in memory, seen through the caller's buffer.
#pragma once

#include <QString>

class TPCharStream {
public:
    // With length > 0 the stream uses buffer (length + 1 bytes, the terminating zero included)
    // without copying it; the buffer must outlive that use. With 0 the stream is emptied.
    void SetText(const char* buffer, qsizetype length);
    void Clear() { SetText(nullptr, 0); }

    const char* Memory() const { return data_; }
    // The stream's size in bytes, without the terminating zero.
    qsizetype Size() const { return size_; }

    // Creates or replaces the file with the text up to its terminating zero (an empty stream
    // gives an empty file). False on failure, with a text naming the file in `error`.
    bool SaveToFile(const QString& name, QString* error = nullptr) const;

private:
    const char* data_ = nullptr;
    qsizetype size_ = 0;
};
