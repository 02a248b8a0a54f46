// Fuzzes the command-line word processor: any words, switches and names must be handled.
#include "app/parameter_processor.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString input = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    int opened = 0;
    TParameterProcessor p(
        TParameterProcessor::Hooks{[&opened](const QString&, bool, bool) { ++opened; },
                                   [] { return QStringLiteral("txt"); }, nullptr, nullptr});
    const QStringList words = input.split(QLatin1Char('\n'));
    for (const QString& word : words)
        p.ProcessParameter(word);
    p.ProcessParameter(QString());
    // Every name is handed on once it is complete: nothing is left waiting after the flush.
    if (!p.PendingParameter.isEmpty()) __builtin_trap();
    SettingsFileNameFromArgs(words, QStringLiteral("/opt/quillory/quillory"));
    return opened >= 0 ? 0 : 1;
}
