// Writing a transform's result front to back, into a new string or over its own source.
#pragma once

#include <QString>
#include <QStringView>

#include <algorithm>
#include <cstring>

// Writes characters front to back from `dst` on. `dst` may be the source being read, as long as
// the writer never overtakes the reader, which holds for every transform whose result is never
// longer than the part of the source read so far.
class TWriter {
public:
    explicit TWriter(char16_t* dst) : p_(dst) {}
    void Put(char16_t c) { p_[w_++] = c; }
    void Put(const char16_t* s, qsizetype n) {
        if (s != p_ + w_) std::memmove(p_ + w_, s, size_t(n) * sizeof(char16_t));
        w_ += n;
    }
    void PutSpaces(qsizetype n) {
        std::fill_n(p_ + w_, n, u' ');
        w_ += n;
    }
    void Break() {
        p_[w_++] = u'\r';
        p_[w_++] = u'\n';
    }
    qsizetype Size() const { return w_; }
    char16_t Last() const { return p_[w_ - 1]; }
    void Drop() { --w_; }

private:
    char16_t* p_;
    qsizetype w_ = 0;
};

inline char16_t* Chars(QString& s) {
    return reinterpret_cast<char16_t*>(s.data());
}

// Runs a transform whose result is never longer than its input, fn(source, size, destination)
// returning the result's length, into a new string.
template <typename Fn> QString ShrinkInto(QStringView text, Fn fn) {
    QString out(text.size(), Qt::Uninitialized);
    out.truncate(fn(text.utf16(), text.size(), Chars(out)));
    return out;
}

// The same over the text's own buffer (a shared text is copied first), so no new memory is
// touched.
template <typename Fn> QString ShrinkInPlace(QString&& text, Fn fn) {
    char16_t* p = Chars(text);
    text.truncate(fn(p, text.size(), p));
    return std::move(text);
}
