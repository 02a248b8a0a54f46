// Clipbook templates: the item record, the template file format, and the loaded template with
// its ordering, loading, saving and adding of items (no widgets).
#pragma once

#include "platform/text_encoding.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>
#include <vector>

// The text of one Clipbook item. A text that starts with "^!" makes it a command item.
class TClipBlock {
public:
    explicit TClipBlock(const QString& text = QString()) { SetText(text); }
    const QString& Text() const { return FText; }
    void SetText(const QString& text) {
        FText = text;
        FCommand = FText.startsWith(QLatin1String("^!"));
    }
    bool IsCommand() const { return FCommand; }

private:
    QString FText;
    bool FCommand = false;
};

// A title and its text, as the item list shows and the file stores them.
struct TClipItem {
    QString title;
    TClipBlock block;
};

// A template file that could not be read or written; the message names the file.
class EClipFile : public std::runtime_error {
public:
    explicit EClipFile(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString Message() const { return QString::fromUtf8(what()); }
};

// The extension of template files.
inline constexpr QLatin1StringView kTemplateExt("clb");

// The names of the template files in the directory ("*.clb", name without its extension),
// sorted without regard to case; false when there is none.
bool ListTemplates(const QString& directory, QStringList& names);
// directory "/" name ".clb"; empty for an empty name.
QString TemplatePath(const QString& directory, const QString& name);
// Where templates live: the directory of the template setting's value when it has one, else
// the program's directory, else the current directory.
QString ClipbookDirectory(const QString& templateSetting, const QString& programDir,
                          const QString& currentDir);

// Characters a typed template name may hold: for a new or renamed template, for the name asked
// when an unnamed template is saved, and in the template chooser. Control characters other
// than backspace, "*", "?", the path separator "/" and "\" are never allowed; the first set also
// refuses ".".
bool IsTemplateNameChar(QChar c);
bool IsSaveNameChar(QChar c);
bool IsChooserNameChar(QChar c);

// The lines of a file's text: a line ends at CR LF, a lone CR or a lone LF; a break at the
// very end starts no further line.
QStringList SplitTemplateLines(QStringView text);

// Asked for the title of a text being added (the proposed title in, the title or empty out).
using TTitleAsker = std::function<QString(const QString& proposed)>;

// The template the Clipbook window shows: the items, where its file is and how it is laid out.
class TClipTemplate {
public:
    QString Directory;
    QString Name; // file name without directory and extension; empty: none chosen

    bool MultiLine() const { return multiLine_; }
    void SetMultiLine(bool value) { multiLine_ = value; }
    bool Sorted() const { return sorted_; }
    // On: the items are put in title order. Off: the order stays. Marks modified.
    void SetSorted(bool value);
    bool Modified() const { return modified_; }
    void SetModified(bool value) { modified_ = value; }

    QString Path() const { return TemplatePath(Directory, Name); }

    const std::vector<TClipItem>& Items() const { return items_; }
    int Count() const { return int(items_.size()); }
    const TClipItem& Item(int index) const { return items_[std::size_t(index)]; }
    // The first item whose title is exactly this one (letter case counts), or -1.
    int IndexOfTitle(const QString& title) const;

    // Reads the file of the current name (clears the modified flag). No name or no file gives
    // an empty multi-line, sorted template. A file that cannot be read throws EClipFile.
    void Load();
    // Fills the list from a file's lines (see the format at the top of clip_template.cpp).
    void Parse(const QStringList& lines);
    // The lines the file is written as.
    QStringList Lines() const;
    // Writes the file of the current name (which must not be empty) and clears the modified
    // flag; throws EClipFile when it cannot, leaving the flag set.
    void Save();
    // The bytes Save writes, in the encoding the file was read in where it holds the text.
    QByteArray FileBytes() const;

    // Adds an item made from a text (see the rules in the .cpp); the item's index, or -1.
    int AddText(const QString& text, const TTitleAsker& askTitle);
    // A new title for an item (the text stays); a sorted list moves it. Returns its new index.
    // Switches to the multi-line layout, which stores titles apart from texts.
    int SetTitle(int index, const QString& title);
    void Remove(int index);
    // Moves an item to another place; a sorted list becomes unsorted first.
    void Move(int from, int to);
    void Clear() { items_.clear(); }

private:
    int insert(TClipItem item);

    std::vector<TClipItem> items_;
    TTextEncoding encoding_ = TTextEncoding::Utf8;
    bool multiLine_ = true;
    bool sorted_ = false;
    bool modified_ = false;
};
