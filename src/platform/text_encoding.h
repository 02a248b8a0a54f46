// Text encodings of documents: UTF-8 (with or without BOM), Windows-1252, and the OEM (850) mode.
#pragma once

#include <QByteArray>
#include <QString>

// The encoding a document is read and written in. New documents are UTF-8. Oem850 is the DOS
// character set: single bytes read as Windows-1252 and then through the OEM table (OemToAnsi); it
// is never detected, only chosen. Utf16Le and Utf16Be are UTF-16 files, which always start with
// their byte order mark; they are read and written with it.
enum class TTextEncoding { Utf8, Utf8Bom, Windows1252, Oem850, Utf16Le, Utf16Be };

// Strict incremental UTF-8 check: no overlong forms, no surrogates, nothing above U+10FFFF.
// Feed the bytes in any chunks (a sequence may be split between two chunks), then Finish().
class TUtf8Validator {
public:
    void Feed(const char* data, qsizetype n);
    // False once an invalid byte has been seen. An unfinished sequence at the end of the bytes
    // fed so far is not an error yet.
    bool Valid() const { return valid_; }
    // End of input: false when the input was invalid or ends inside a sequence.
    bool Finish();
    // True while every byte fed so far was below 0x80.
    bool AllAscii() const { return ascii_; }
    void Reset() { *this = TUtf8Validator(); }

private:
    bool valid_ = true;
    bool ascii_ = true;
    int need_ = 0;            // continuation bytes still expected
    unsigned char lo_ = 0x80; // allowed range of the next continuation byte
    unsigned char hi_ = 0xBF;
};

// The byte order mark of UTF-8.
inline constexpr char kUtf8Bom[] = "\xEF\xBB\xBF";

// The one rule that tells a file's encoding, fed its bytes in any chunks: a UTF-16 byte order
// mark (FF FE, FE FF) first is Utf16Le / Utf16Be; valid UTF-8 (no bytes too) is Utf8, with a
// leading BOM Utf8Bom; anything else Windows1252, which holds any bytes.
class TEncodingDetector {
public:
    void Feed(const char* data, qsizetype n);
    // False once the bytes fed so far cannot be UTF-8.
    bool StillUtf8() const { return validator_.Valid(); }
    // Whether the bytes began with the UTF-8 BOM (known once three bytes were fed).
    bool Bom() const { return bomMatched_ == 3; }
    // Utf16Le or Utf16Be when the bytes began with that byte order mark (known once two bytes
    // were fed), else Utf8.
    TTextEncoding Utf16() const;
    // The verdict on all bytes fed: the end of the input (a cut sequence makes Windows1252).
    TTextEncoding Finish();
    void Reset() { *this = TEncodingDetector(); }

private:
    TUtf8Validator validator_;
    qint64 seen_ = 0;    // bytes fed, counted up to 3
    int bomMatched_ = 0; // leading bytes that matched the BOM
    unsigned char head_[2] = {};
};

// Appends the UTF-8 form of Windows-1252 bytes to out. The five bytes that code page leaves
// unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D) become U+0081 … so every byte survives a round trip.
void AppendWindows1252AsUtf8(const char* data, qsizetype n, QByteArray& out);

// Appends the Windows-1252 form of valid UTF-8 bytes to out. Returns false at the first character
// the code page cannot hold (or at invalid UTF-8); *badOffset (when given) is then its byte
// offset in data, else -1. On failure out holds the bytes converted before that character.
bool AppendUtf8AsWindows1252(const char* data, qsizetype n, QByteArray& out,
                             qsizetype* badOffset = nullptr);

// Unicode character of a Windows-1252 byte.
char16_t Windows1252ToUnicode(unsigned char byte);
// Windows-1252 byte of a Unicode character, or -1 when the code page cannot hold it.
int UnicodeToWindows1252(char16_t ch);

// The text of a file's bytes in the given encoding, line breaks as they are (the text-file codec,
// text_file_format.h, gives the editor's CR LF text). Utf8Bom drops a leading BOM; Utf8 keeps one
// as U+FEFF. Invalid UTF-8 becomes U+FFFD: pick the encoding with DetectEncoding first.
QString DecodeText(const QByteArray& bytes, TTextEncoding enc);

// The bytes of a text in the given encoding (Utf8Bom writes the BOM first). Refuses — returns
// false, out emptied, *badIndex (when given) the UTF-16 index of the first offending character —
// when a character cannot be held: anything outside Windows-1252 for that encoding and Oem850,
// and an unpaired surrogate for all of them. On success *badIndex is -1.
bool EncodeText(const QString& text, TTextEncoding enc, QByteArray& out,
                qsizetype* badIndex = nullptr);

// The encoding of a file's bytes: a BOM followed by valid UTF-8 gives Utf8Bom, valid UTF-8
// (the empty file too) Utf8, anything else Windows1252 (which holds any bytes).
TTextEncoding DetectEncoding(const QByteArray& bytes);

// The OEM (DOS, code page 850) mode: every character whose Windows-1252 byte is 0x80 or above is
// replaced through a fixed 128-entry table; characters below 0x80 and characters that have no
// Windows-1252 byte never change. Characters with no counterpart become a blank.
QString OemToAnsi(const QString& text);
QString AnsiToOem(const QString& text);
// How the DOS mode reads and writes a file's bytes, so that bytes read are written back the
// same: a byte's character (through the table; a byte the table leaves blank gives the character
// code page 850 has there, or U+F700 + byte), and a character's byte, or -1 when it has none.
char16_t OemByteToChar(unsigned char oem);
int CharToOemByte(char16_t ch);
// The same on single bytes: an OEM byte to its Windows-1252 byte and back.
unsigned char OemToAnsiByte(unsigned char oem);
unsigned char AnsiToOemByte(unsigned char ansi);
