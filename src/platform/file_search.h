// Enumerating the files that match a wildcard pattern.
#pragma once

#include <QString>
#include <QStringList>

// True when the file name matches the pattern: "*" stands for any run of characters, "?" for one
// character, everything else for itself (compared as file names are); "*.*" matches every name.
bool MatchesWildcard(const QString& fileName, const QString& pattern);

// The files (hidden ones and links to files included; folders, "." and ".." not) whose names
// match the last component of `pattern`, in the folder of `pattern` (ExtractDir; the current
// directory when it has none). Each match is JoinPath(ExtractDir(pattern), found name). The
// matches come in name order, as the file dialogs and shells list them.
//
//     TFileSearch search(pattern);
//     for (QString name; search.NextMatch(&name);) open(name);
class TFileSearch {
public:
    explicit TFileSearch(const QString& pattern);

    // The folder the matches are in, as taken from the pattern.
    const QString& Dir() const { return dir_; }
    // Gives the next match; false at the end.
    bool NextMatch(QString* name);

private:
    QString dir_;
    QStringList matches_;
    qsizetype next_ = 0;
};

// All matches of a pattern, in the order TFileSearch gives them.
QStringList FindMatches(const QString& pattern);
