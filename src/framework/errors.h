// The program's own exceptions: EProgramError with a message, EFail with a numeric error code.
#pragma once

#include <QString>

#include <cstdint>
#include <stdexcept>

// Base of the program's exceptions: what() is the UTF-8 message, Message() the same as QString.
class EProgramError : public std::runtime_error {
public:
    explicit EProgramError(const QString& message);
    QString Message() const;
};

// Fails with the error text of a 16-bit code (see ErrorText).
class EFail : public EProgramError {
public:
    explicit EFail(std::uint16_t code);
    std::uint16_t Code() const { return code_; }

private:
    std::uint16_t code_;
};

// Error codes the program raises itself.
namespace ErrorCode {
inline constexpr std::uint16_t IncompatibleProcedure = 1026;
inline constexpr std::uint16_t InvalidIndex = 1030;
inline constexpr std::uint16_t DuplicateValue = 1031;
} // namespace ErrorCode

// The fixed text of a code, or "<category> error!   ID: <code>" for codes without one.
QString ErrorText(std::uint16_t code);
