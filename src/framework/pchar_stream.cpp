// Saving a zero-terminated text from memory.
#include "framework/pchar_stream.h"

#include "platform/safe_file_writer.h"

#include <QByteArray>

#include <cstring>

void TPCharStream::SetText(const char* buffer, qsizetype length) {
    if (length > 0 && buffer) {
        data_ = buffer;
        size_ = length;
    } else {
        data_ = nullptr;
        size_ = 0;
    }
}

bool TPCharStream::SaveToFile(const QString& name, QString* error) const {
    // The text ends at its zero; the size bounds the search should the zero be missing.
    const qsizetype length = data_ ? qsizetype(strnlen(data_, std::size_t(size_))) : 0;
    return WriteFileSafely(name, QByteArray::fromRawData(data_ ? data_ : "", length), error);
}
