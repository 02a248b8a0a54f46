// Wildcard matching and enumeration of matching files.
#include "platform/file_search.h"
#include "platform/file_name_codec.h"

#include "platform/file_paths.h"

#include <QDir>
#include <QFile>

#include <algorithm>

#include <dirent.h>
#include <sys/stat.h>

namespace {

// Lists the files of one folder whose names fit a wildcard pattern. The TFileSearch constructor
// does all the reading: it splits the pattern at the last "/", filters the folder's entries
// through MatchesWildcard and sorts what is left. NextMatch then only walks that stored list, so
// later changes to the folder do not show, and FindMatches drains it into a QStringList.
bool SameChar(QChar a, QChar b) {
    return kFileNameCase == Qt::CaseSensitive ? a == b : a.toCaseFolded() == b.toCaseFolded();
}

} // namespace

bool MatchesWildcard(const QString& fileName, const QString& pattern) {
    if (pattern == QLatin1String("*.*")) return true;
    // Greedy matching with one back-tracking point: the last "*" seen.
    qsizetype n = 0, p = 0, starP = -1, starN = 0;
    while (n < fileName.size()) {
        if (p < pattern.size() && pattern[p] == QLatin1Char('*')) {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == QLatin1Char('?') || SameChar(pattern[p], fileName[n]))) {
            ++p;
            ++n;
        } else if (starP >= 0) {
            // On a mismatch the last star takes in one more character and matching resumes behind
            // it: for "aab" against "*ab", "b" fails at index 1, so starN becomes 1 and "ab" is
            // matched from there.
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == QLatin1Char('*'))
        ++p;
    return p == pattern.size();
}

TFileSearch::TFileSearch(const QString& pattern) : dir_(ExtractDir(pattern)) {
    const QString namePattern = pattern.mid(pattern.lastIndexOf(QLatin1Char('/')) + 1);
    const QByteArray folder = FileNameToBytes(dir_.isEmpty() ? QStringLiteral(".") : dir_);
    DIR* listing = ::opendir(folder.constData());
    // A folder that cannot be opened leaves the list empty, which callers see as no match.
    if (!listing) return;
    while (const dirent* entry = ::readdir(listing)) {
        const QString name = FileNameFromBytes(entry->d_name);
        if (name == QLatin1String(".") || name == QLatin1String("..")) continue;
        if (!MatchesWildcard(name, namePattern)) continue;
        struct stat st {};
        const QByteArray path = folder + '/' + entry->d_name;
        // stat follows links, so a link to a folder is skipped too; an entry whose stat fails is
        // kept.
        if (::stat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
        matches_.append(name);
    }
    ::closedir(listing);
    std::sort(matches_.begin(), matches_.end());
}

bool TFileSearch::NextMatch(QString* name) {
    if (next_ >= matches_.size()) return false;
    *name = JoinPath(dir_, matches_[next_++]);
    return true;
}

QStringList FindMatches(const QString& pattern) {
    TFileSearch search(pattern);
    QStringList names;
    for (QString name; search.NextMatch(&name);)
        names.append(name);
    return names;
}
