// Desktop entries and mimeapps.list files: reading them and choosing the default application.
//
// mimeapps.list is an INI-form file with the groups [Default Applications],
// [Added Associations] and [Removed Associations], each line "mime/type=id1.desktop;id2;".
// They are read from the config home, the config dirs, the data home's and the data dirs'
// applications folders, in that order; in each folder "<desktop>-mimeapps.list" comes first.
#include "framework/desktop_entries.h"

#include "platform/shell_command.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QTextStream>

#include <algorithm>

namespace {
using TGroups = QHash<QString, QHash<QString, QString>>; // group -> key -> value

// Groups and keys of an INI-form XDG file; the first occurrence of a key counts.
TGroups readGroups(const QString& path) {
    TGroups groups;
    QFile file(path);
    // A file that can't be opened gives the same empty result as one without groups, so callers
    // can pass paths that may not exist.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return groups;
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    QString group;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        // A header seen twice adds to the same group, and the first value of a key still wins
        // across both parts.
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            group = line.mid(1, line.size() - 2);
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Drops lines with no "=", lines with an empty key ("=x" gives eq 0) and keys that stand
        // before the first group header. Only the first "=" splits, so "Exec=env A=b app" keeps
        // "env A=b app" as its value.
        if (eq <= 0 || group.isEmpty()) continue;
        auto& keys = groups[group];
        const QString key = line.left(eq).trimmed();
        if (!keys.contains(key)) keys.insert(key, line.mid(eq + 1).trimmed());
    }
    return groups;
}

QStringList splitList(const QString& value) {
    QStringList items = value.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (QString& item : items)
        item = item.trimmed();
    // SkipEmptyParts runs before the trim, so items made of spaces are still there and go here:
    // "a.desktop; ;b.desktop;" gives two items.
    items.removeAll(QString());
    return items;
}

// Resolves the escapes of a desktop-entry string value.
QString unescapeValue(const QString& value) {
    // One pass from left to right, so an escaped backslash can't start a second escape: the three
    // characters \\s become \s, not a backslash and a space. A single backslash at the end of the
    // value is kept.
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] != QLatin1Char('\\') || i + 1 >= value.size()) {
            out += value[i];
            continue;
        }
        const QChar next = value[++i];
        switch (next.unicode()) {
        case 's':
            out += QLatin1Char(' ');
            break;
        case 'n':
            out += QLatin1Char('\n');
            break;
        case 't':
            out += QLatin1Char('\t');
            break;
        case 'r':
            out += QLatin1Char('\r');
            break;
        case '\\':
            out += QLatin1Char('\\');
            break;
        default: // not a string escape: left for the command-line quoting rules
            out += QLatin1Char('\\');
            out += next;
        }
    }
    return out;
}

// The user's data home comes before the system data dirs. The searches below stop at the first
// match, so this order is what lets a user's entry override a system one.
QStringList applicationDirs(const TXdgDirs& dirs) {
    QStringList out;
    for (const QString& base : QStringList{dirs.dataHome} + dirs.dataDirs)
        if (!base.isEmpty()) out << QDir(base).filePath(QStringLiteral("applications"));
    return out;
}

// The mimeapps.list files, most important first.
QStringList mimeappsFiles(const TXdgDirs& dirs) {
    QStringList folders = QStringList{dirs.configHome} + dirs.configDirs + applicationDirs(dirs);
    QStringList files;
    for (const QString& folder : folders) {
        // An empty base would make QDir mean the current directory, so it is skipped.
        if (folder.isEmpty()) continue;
        for (const QString& desktop : dirs.desktops)
            files << QDir(folder).filePath(desktop + QStringLiteral("-mimeapps.list"));
        files << QDir(folder).filePath(QStringLiteral("mimeapps.list"));
    }
    return files;
}

// Only the first file found for the id is judged. A user's copy with Hidden=true therefore makes
// the id count as not installed, even when a system folder holds a usable copy.
bool installed(const QString& id, const TXdgDirs& dirs) {
    const QString file = FindDesktopEntryFile(id, dirs);
    if (file.isEmpty()) return false;
    const auto entry = ReadDesktopEntry(file);
    return entry && !entry->hidden && !entry->exec.isEmpty();
}

// Keeps the order of the list and passes over ids whose application is gone, so a stale first
// choice falls through to the next one.
QString firstInstalled(const QStringList& ids, const TXdgDirs& dirs,
                       const QSet<QString>& removed = {}) {
    for (const QString& id : ids)
        if (!removed.contains(id) && installed(id, dirs)) return id;
    return {};
}

// Every desktop-file id in the applications folders (first folder wins) with its file.
QList<std::pair<QString, QString>> allEntries(const TXdgDirs& dirs) {
    QList<std::pair<QString, QString>> out;
    QSet<QString> seen;
    for (const QString& folder : applicationDirs(dirs)) {
        QList<std::pair<QString, QString>> here;
        QDirIterator it(folder, {QStringLiteral("*.desktop")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QString id = QDir(folder).relativeFilePath(path);
            // Forms the id from the path below the folder: kde/kate.desktop becomes
            // kde-kate.desktop, which FindDesktopEntryFile turns back into a path.
            id.replace(QLatin1Char('/'), QLatin1Char('-'));
            if (!seen.contains(id)) here.append({id, path});
        }
        // The directory iterator promises no order. Sorting by id within the folder makes the
        // later scan pick the same application each time.
        std::sort(here.begin(), here.end());
        for (const auto& entry : here)
            seen.insert(entry.first);
        out += here;
    }
    return out;
}

using TEntryList = QList<std::pair<QString, QString>>;

// Tries the sources from the most to the least explicit and returns at the first installed id. The
// caller passes the same entries for each type, so the folders are scanned at most once per
// lookup.
QString defaultFor(const QString& mimeType, const TXdgDirs& dirs,
                   std::optional<TEntryList>& entries) {
    const QStringList files = mimeappsFiles(dirs);
    // Parsed once up front, because both the defaults pass and the associations pass below go
    // through them.
    QList<TGroups> lists;
    for (const QString& file : files)
        lists << readGroups(file);

    // This pass covers every file before associations are looked at, so a default in the least
    // important file beats an added association in the most important one.
    for (const TGroups& groups : lists) {
        const QString id = firstInstalled(
            splitList(groups.value(QStringLiteral("Default Applications")).value(mimeType)), dirs);
        if (!id.isEmpty()) return id;
    }
    for (const QString& folder : applicationDirs(dirs)) {
        const TGroups groups = readGroups(QDir(folder).filePath(QStringLiteral("defaults.list")));
        const QString id = firstInstalled(
            splitList(groups.value(QStringLiteral("Default Applications")).value(mimeType)), dirs);
        if (!id.isEmpty()) return id;
    }
    // Grows from file to file. A removal blocks additions in its own file, in less important files
    // and in the final scan, but not an addition in a more important file, which has already been
    // tried. Defaults are not subject to it.
    QSet<QString> removed;
    for (const TGroups& groups : lists) {
        for (const QString& id :
             splitList(groups.value(QStringLiteral("Removed Associations")).value(mimeType)))
            removed.insert(id);
        const QString id = firstInstalled(
            splitList(groups.value(QStringLiteral("Added Associations")).value(mimeType)), dirs,
            removed);
        if (!id.isEmpty()) return id;
    }
    if (!entries) entries = allEntries(dirs); // the folder scan only when it is needed
    for (const auto& [id, path] : *entries) {
        if (removed.contains(id)) continue;
        // The scan kept only the first folder's file for an id, so a hidden user entry also masks
        // the system entry here.
        const auto entry = ReadDesktopEntry(path);
        if (entry && !entry->hidden && !entry->exec.isEmpty() &&
            entry->mimeTypes.contains(mimeType))
            return id;
    }
    return {};
}

// Expands the field codes of one Exec word: %f %F %u %U become `file` (when given), "%%" is
// "%", other codes go. A word that was nothing but codes that went is dropped (nullopt).
std::optional<QString> expandWord(const QString& word, const QString* file, bool& fileUsed) {
    // "--file=%f" with /tmp/a becomes "--file=/tmp/a", and "100%%" becomes "100%". A lone "%" at
    // the end of the word is copied as it is.
    QString out;
    bool hadCode = false;
    for (qsizetype i = 0; i < word.size(); ++i) {
        if (word[i] != QLatin1Char('%') || i + 1 >= word.size()) {
            out += word[i];
            continue;
        }
        const QChar code = word[++i];
        if (code == QLatin1Char('%')) {
            out += code;
            continue;
        }
        hadCode = true;
        if (file && QStringLiteral("fFuU").contains(code)) {
            out += *file;
            fileUsed = true;
        }
    }
    // hadCode tells a word emptied by its codes, such as "%i", from a word that was empty in the
    // command line; the latter stays as an empty argument.
    if (hadCode && out.isEmpty()) return std::nullopt;
    return out;
}
} // namespace

TXdgDirs TXdgDirs::FromEnvironment() {
    const QString home = QDir::homePath();
    // The fallback applies when the variable is unset, empty or holds nothing but colons.
    auto pathList = [](const char* name, const QStringList& fallback) {
        const QStringList dirs =
            qEnvironmentVariable(name).split(QLatin1Char(':'), Qt::SkipEmptyParts);
        return dirs.isEmpty() ? fallback : dirs;
    };
    TXdgDirs dirs;
    dirs.configHome = qEnvironmentVariable("XDG_CONFIG_HOME", home + QStringLiteral("/.config"));
    dirs.configDirs = pathList("XDG_CONFIG_DIRS", {QStringLiteral("/etc/xdg")});
    dirs.dataHome = qEnvironmentVariable("XDG_DATA_HOME", home + QStringLiteral("/.local/share"));
    dirs.dataDirs = pathList("XDG_DATA_DIRS",
                             {QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")});
    // The order is kept, so "X:GNOME" looks for x-mimeapps.list before gnome-mimeapps.list in each
    // folder.
    for (const QString& desktop : pathList("XDG_CURRENT_DESKTOP", {}))
        dirs.desktops << desktop.toLower();
    return dirs;
}

std::optional<TDesktopEntry> ReadDesktopEntry(const QString& path) {
    if (!QFile::exists(path)) return std::nullopt;
    const TGroups groups = readGroups(path);
    const auto group = groups.constFind(QStringLiteral("Desktop Entry"));
    if (group == groups.constEnd()) return std::nullopt;
    TDesktopEntry entry;
    entry.path = path;
    // Only the string escapes are resolved here. Quotes and field codes stay in exec for the
    // functions that split it into words. A missing key leaves exec empty, which the lookups treat
    // as not usable.
    entry.exec = unescapeValue(group->value(QStringLiteral("Exec")));
    entry.mimeTypes = splitList(group->value(QStringLiteral("MimeType")));
    entry.hidden = group->value(QStringLiteral("Hidden")) == QLatin1String("true");
    return entry;
}

QString FindDesktopEntryFile(const QString& id, const TXdgDirs& dirs) {
    // An id is a flat name; with a slash it would act as a path and could lead out of the
    // applications folders.
    if (id.isEmpty() || id.contains(QLatin1Char('/'))) return {};
    for (const QString& folder : applicationDirs(dirs)) {
        const QString direct = QDir(folder).filePath(id);
        if (QFile::exists(direct)) return direct;
        // "vendor-name.desktop" may live in vendor/name.desktop
        for (qsizetype dash = id.indexOf(QLatin1Char('-')); dash > 0;
             dash = id.indexOf(QLatin1Char('-'), dash + 1)) {
            // Each round turns the dashes up to the current one into slashes: a-b-c.desktop is
            // tried as a/b-c.desktop, then as a/b/c.desktop. Both come before the next folder, so
            // a nested file in an earlier folder beats a direct one in a later folder.
            QString nested = id;
            for (qsizetype i = 0; i <= dash; ++i)
                if (nested[i] == QLatin1Char('-')) nested[i] = QLatin1Char('/');
            const QString path = QDir(folder).filePath(nested);
            if (QFile::exists(path)) return path;
        }
    }
    return {};
}

QString DefaultApplication(const QStringList& mimeTypes, const TXdgDirs& dirs) {
    // Stays unset until a type gets as far as the folder scan, then serves the remaining types.
    // The order of the types matters most: any match for the first type beats a default set for
    // the second.
    std::optional<TEntryList> entries;
    for (const QString& type : mimeTypes) {
        const QString id = defaultFor(type, dirs, entries);
        if (!id.isEmpty()) return id;
    }
    return {};
}

QString ExecWithoutFieldCodes(const QString& exec) {
    bool ok = false;
    const QStringList words = SplitCommandLine(exec, &ok);
    if (!ok) return {};
    QStringList kept;
    // expandWord needs the flag, but with a null file it never sets it.
    bool unused = false;
    // Splitting took the words out of their quotes, so each kept word is quoted again before
    // joining: "app --open %U" gives "app --open".
    for (const QString& word : words)
        if (const auto expanded = expandWord(word, nullptr, unused))
            kept << QuoteCommandWord(*expanded);
    return kept.join(QLatin1Char(' '));
}

QStringList ExecArgumentsForFile(const QString& exec, const QString& file) {
    bool ok = false;
    const QStringList words = SplitCommandLine(exec, &ok);
    if (!ok || words.isEmpty()) return {};
    QStringList args;
    bool fileUsed = false;
    // Once a word has taken the file, later words get a null file and their codes go: "app %f %u"
    // gives app and the file, once. The words are not quoted again, because each is an argument of
    // its own and a file name with spaces stays whole.
    for (const QString& word : words)
        if (const auto expanded = expandWord(word, fileUsed ? nullptr : &file, fileUsed))
            args << *expanded;
    if (!fileUsed) args << file;
    return args;
}
