// Fuzzes the file-name conversion: any bytes come back exact through the name, valid UTF-8 reads
// as Qt reads it, and a kept name (settings, properties store) leads back to the same bytes.
#include "platform/file_name_codec.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString name = FileNameFromBytes(bytes);
    if (FileNameToBytes(name) != bytes) __builtin_trap();
    // The name holds no surrogate but escapes and whole pairs, so it converts back the same.
    if (FileNameFromBytes(FileNameToBytes(name)) != name) __builtin_trap();
    // Valid UTF-8 reads as Qt reads it; bytes Qt cannot read are escaped.
    const QString qt = QString::fromUtf8(bytes);
    if (HasEscapedBytes(name) ? qt.toUtf8() == bytes : name != qt) __builtin_trap();
    if (ReadableFileName(name).size() != name.size()) __builtin_trap();
    const QString absolute = QLatin1Char('/') + name;
    if (FileNameToBytes(FileNameFromStored(StoredFileName(absolute))) != '/' + bytes)
        __builtin_trap();
    return 0;
}
