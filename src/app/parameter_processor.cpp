// Command-line words: switches, names split at blanks rejoined, wildcards, the settings path.
#include "app/parameter_processor.h"

#include "platform/file_access.h"
#include "platform/file_paths.h"

#include <QDir>
#include <QFileInfo>

namespace {
bool hasDirectoryPart(const QString& name) {
    return name.contains(QLatin1Char('/'));
}

// "/" starts both switches and absolute paths here: a word is a switch unless the part before
// its "=" holds another "/" or the word names an existing file.
bool isSwitch(const QString& word) {
    if (word.startsWith(QLatin1Char('-')) || word == QLatin1String("/")) return true;
    if (!word.startsWith(QLatin1Char('/'))) return false;
    const QString head = word.left(word.indexOf(QLatin1Char('=')));
    return !head.mid(1).contains(QLatin1Char('/')) && !FileExists(word);
}

// The settings file is "<name>.INI"; where that does not exist but a file whose extension
// differs only in case does (the user's own "t.ini"), that file is the one meant. The case the
// user typed is tried first, then "ini", then any other spelling.
QString existingIniSpelling(const QString& path, const QString& typedExt) {
    if (QFileInfo::exists(path)) return path;
    const QString stem = path.left(path.size() - 3);
    QStringList spellings;
    if (typedExt.compare(QLatin1String("ini"), Qt::CaseInsensitive) == 0) spellings << typedExt;
    spellings << QStringLiteral("ini");
    for (int bits = 0; bits < 8; ++bits) {
        QString ext = QStringLiteral("ini");
        for (int i = 0; i < 3; ++i)
            if (bits & (1 << i)) ext[i] = ext[i].toUpper();
        spellings << ext;
    }
    for (const QString& ext : spellings)
        if (QFileInfo::exists(stem + ext)) return stem + ext;
    return path;
}

} // namespace

bool IsSettingsSwitch(const QString& word) {
    return word.size() >= 5 && word.left(5).toUpper() == QStringLiteral("/INI=");
}

QString SettingsFileNameFromArgs(const QStringList& words, const QString& programFile) {
    for (const QString& word : words) {
        if (!IsSettingsSwitch(word)) continue;
        const QString given = word.mid(5);
        const QString name = ChangeExt(given, QStringLiteral("INI"));
        const QString typedExt = ExtNoDot(given);
        if (hasDirectoryPart(name))
            return existingIniSpelling(QDir::cleanPath(QFileInfo(name).absoluteFilePath()),
                                       typedExt);
        return existingIniSpelling(QFileInfo(programFile).absolutePath() + QLatin1Char('/') + name,
                                   typedExt);
    }
    return existingIniSpelling(ChangeExt(programFile, QStringLiteral("INI")), QString());
}

void TParameterProcessor::applySwitch(const QString& word) {
    if (word.size() < 2) return; // just "/" or "-"
    const QChar letter = word.at(1).toUpper();
    if (letter == QLatin1Char('F')) {
        if (word.size() >= 4 && word.at(2) == QLatin1Char('=')) {
            const QString base = QFileInfo(word.mid(3)).fileName();
            const int dot = int(base.lastIndexOf(QLatin1Char('.')));
            FavoriteName = dot >= 0 ? base.left(dot) : base;
            if (hooks_.favoriteList && !FavoriteName.isEmpty()) hooks_.favoriteList(FavoriteName);
        }
    } else if (letter == QLatin1Char('P')) {
        if (word.size() == 2) PrintAfterOpen = true;
    } else if (letter == QLatin1Char('R')) {
        if (word.size() == 2) ReadOnlySwitch = true;
    } else if (letter == QLatin1Char('I')) {
        // "/INI=" is read at start-up only.
    } else {
        PrintAfterOpen = false;
    }
}

void TParameterProcessor::ProcessParameter(QString word) {
    if (hooks_.bringForward) hooks_.bringForward();
    bool flush = false;
    if (word.isEmpty()) {
        ReadOnlySwitch = false;
        if (PendingParameter.isEmpty()) return;
        word = PendingParameter;
        PendingParameter.clear();
        flush = true;
    }
    if (isSwitch(word)) {
        applySwitch(word);
        return;
    }
    bool hasDot = word.contains(QLatin1Char('.'));
    // Names without an extension are common here: an existing name is complete as it stands
    // (a folder, fifo or device too: it is reported as such, not taken for "<name>.txt").
    if (!hasDot && PendingParameter.isEmpty() && FileExists(word)) hasDot = true;
    if (flush && !hasDot) {
        word += QLatin1Char('.') +
                (hooks_.defaultExtension ? hooks_.defaultExtension() : QStringLiteral("txt"));
        hasDot = true;
    }
    if (!hasDot || !PendingParameter.isEmpty()) {
        if (!PendingParameter.isEmpty()) PendingParameter += QLatin1Char(' ');
        PendingParameter += word;
    }
    if (!hasDot) return;
    if (!PendingParameter.isEmpty()) {
        word = PendingParameter;
        PendingParameter.clear();
    }
    if (word.contains(QLatin1Char('*')) || word.contains(QLatin1Char('?'))) {
        word = hasDirectoryPart(word) ? LongFullName(word) : JoinPath(CurrentFolder(), word);
    } else if (FileExists(word)) {
        word = LongFullName(word);
    }
    if (hooks_.openDocument) hooks_.openDocument(word, ReadOnlySwitch, true);
}
