// Reading and writing the settings file's sections in their fixed order, with the reading rules
// and the upgrade steps for files of older versions.
#include "app/settings.h"

#include "app/parameter_processor.h"
#include "platform/file_name_codec.h"
#include "platform/file_status.h"
#include "platform/system_paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <vector>

namespace {
// Carries the options between a TProfileFile in memory and a TSettings value, and decides which
// file on disk stands behind them. RequestedSettingsFile picks a path, the TSettingsFile
// constructor resolves and loads it, then ReadVersion must run before LoadSettings, whose
// first-run test and upgrade steps depend on V. At exit SaveSettings lets WriteSettings change
// that same profile and then saves it. Reading repairs many out-of-range numbers, while writing
// stores numbers as they stand, so code that changes a TSettings in between has to keep the ranges
// itself.
const QString kProgram = QStringLiteral("Program");
const QString kOptions = QStringLiteral("Options");
const QString kHistory = QStringLiteral("History");
const QString kAutoLoad = QStringLiteral("AutoLoad");
const QString kRestoreWindows = QStringLiteral("RestoreWindows");
const QString kFileName = QStringLiteral("FileName_");
// The main window's placement keys: "T" + its component name.
const QString kMainWindowPrefix = QStringLiteral("TQRM_FrmNotepad");

// ApplyPreferences applies the same three limits as plain numbers, so a change here has to be made
// there as well.
constexpr int kFontNameLength = 31;
constexpr int kDateFilterLength = 80;
constexpr int kMaxIndentSize = 99;

// The number after `prefix` in a name like "FileName_12", as the decimal numbers written there
// (no sign, no leading zero); 0 when the name is not of that form.
qint64 numberAfter(const QString& name, const QString& prefix) {
    if (!name.startsWith(prefix, Qt::CaseInsensitive)) return 0;
    const QStringView digits = QStringView(name).mid(prefix.size());
    // Ten digits at most keep n below 10,000,000,000, which fits a qint64 though not an int. A
    // leading zero is refused because callers rebuild the key from the number: "FileName_07" would
    // be looked up as "FileName_7", a different key.
    if (digits.isEmpty() || digits.size() > 10 || digits.front() == QLatin1Char('0')) return 0;
    qint64 n = 0;
    for (const QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return 0;
        n = n * 10 + (c.unicode() - u'0');
    }
    return n;
}

// The numbers n of the keys prefix + n (1 <= n <= count) present in the section, ascending.
// Equivalent to trying every number up to the count, without the loop a huge count would cost.
std::vector<qint64> numberedKeys(const TProfileFile& ini, const QString& section,
                                 const QString& prefix, qint64 count) {
    std::vector<qint64> numbers;
    for (const QString& key : ini.Keys(section)) {
        const qint64 n = numberAfter(key, prefix);
        // A count of zero or less accepts nothing, as n is at least 1 here. With count 2, the keys
        // 1, 2 and 5 give 1 and 2.
        if (n >= 1 && n <= count) numbers.push_back(n);
    }
    std::sort(numbers.begin(), numbers.end());
    // The prefix is matched in any case, so two spellings of a key could give the same number.
    // std::unique drops only neighbouring duplicates and therefore needs the sort first.
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    return numbers;
}

QString numbered(const QString& prefix, qint64 n) {
    return prefix + QString::number(n);
}

// A setting held in one byte takes the low eight bits of the number read.
int lowByte(int value) {
    // 266 gives 10, 256 gives 0 and -1 gives 255. The result is never negative, so callers need to
    // check only for zero or for too large a value.
    return value & 0xFF;
}

// Bold and italic together give "BI", neither gives an empty string. LoadSettings looks for each
// letter separately, so their order does not matter.
QString fontStyleText(const TSettingsFont& font) {
    QString style;
    if (font.Bold) style += QLatin1Char('B');
    if (font.Italic) style += QLatin1Char('I');
    return style;
}

// A missing file, or a folder of that name, leaves the list unchanged.
void addIfFile(QStringList& list, const QString& dir, const QString& name) {
    const QString path = QDir(dir).filePath(name);
    if (QFileInfo(path).isFile()) list << path;
}
} // namespace

QString DefaultFileBoxFilter() {
    return QStringLiteral("Text files (*.txt)|*.txt|DOS Ascii (*.txt;*.asc)|*.txt;*.asc|"
                          "HTML files (*.*htm*)|*.*htm*|Ini files (*.ini)|*.ini|"
                          "All files (*.*)|*.*");
}

int AsciiFilterIndex(const QString& filterString) {
    const QStringList parts = filterString.split(QLatin1Char('|'));
    // Even positions hold descriptions and odd ones patterns, so the step of two keeps a pattern
    // from matching. In the built-in list the hit is at i = 2, giving 2 / 2 + 1 = 2.
    for (qsizetype i = 0; i < parts.size(); i += 2)
        if (parts[i].toUpper().contains(QLatin1String("ASCII"))) return int(i / 2) + 1;
    return 0;
}

QString FavoriteBaseName(const QString& name) {
    // Without a slash lastIndexOf gives -1, and mid(0) keeps the whole name.
    QString base = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = base.lastIndexOf(QLatin1Char('.'));
    // Only the last extension goes. A name such as ".fvr" becomes empty, which LoadSettings
    // replaces with "Favorite".
    if (dot >= 0) base.truncate(dot);
    return base;
}

void ReadVersion(const TProfileFile& ini, TSettings& s) {
    s.V = ini.ReadInteger(kProgram, QStringLiteral("V"), 0);
    if (s.V > 201)
        s.FileProperties = ini.ReadString(kOptions, QStringLiteral("FileProperties"),
                                          QStringLiteral("FileProp.inf"));
}

TLoadResult LoadSettings(TProfileFile& ini, TSettings& s, const QString& programDir,
                         const QString& settingsDir) {
    TLoadResult result;
    result.NotFirstRun = s.V > 0;
    // Without a positive V none of the upgrade steps run, even if the file holds other sections.
    if (s.V <= 0) {
        addIfFile(result.WelcomeFiles, DataDirOf(programDir), QStringLiteral("Readme.txt"));
    } else {
        if (s.V < 199) {
            // The favourite list was "Favorite.txt" then; an existing ".fvr" is not replaced.
            const QString old = QDir(settingsDir).filePath(QStringLiteral("Favorite.txt"));
            if (QFileInfo(old).isFile())
                QFile::rename(old, QDir(settingsDir).filePath(QStringLiteral("Favorite.fvr")));
        }
        // This test is separate from the two for 199: a file with V 150 goes through the rename,
        // the welcome text and the erasing, one with V 250 gets only the welcome text.
        if (s.V < kSettingsVersion)
            addIfFile(result.WelcomeFiles, DataDirOf(programDir), QStringLiteral("WhatsNew.txt"));
        if (s.V < 199) {
            // Has to come before the reads below, so that they find no old keys and fall back to
            // their defaults. The file on disk is unchanged until the profile is saved.
            ini.EraseSection(kOptions);
            ini.EraseSection(kRestoreWindows);
        }
    }

    const auto readBool = [&](const char* key, bool def) {
        return ini.ReadBool(kOptions, QLatin1String(key), def);
    };
    const auto readInt = [&](const char* key, int def) {
        return ini.ReadInteger(kOptions, QLatin1String(key), def);
    };
    const auto readString = [&](const char* key, const QString& def) {
        return ini.ReadString(kOptions, QLatin1String(key), def);
    };

    s.MinimizeToTray = readBool("MinimizeToTray", false);
    s.ShowSelector = readBool("ShowSelector", s.ShowSelector);
    s.ShowClipbook = readBool("ShowClipbook", s.ShowClipbook);
    s.ClipbookTemplate = readString("ClipbookTemplate", QStringLiteral("HTML"));
    s.ScaleDialogs = readBool("ScaleDialogs", s.ScaleDialogs);
    // A capacity below one would let the store grow without bound.
    s.MaxStoreProperties = readInt("MaxStoreProperties", 100);
    if (s.MaxStoreProperties < 1) s.MaxStoreProperties = 100;
    s.AutoLoadFiles = readBool("AutoLoadFiles", false);
    // Depends on AutoLoadFiles having been read just above. If the file has both switched on,
    // AutoLoadFiles wins and this one becomes false, which the next WriteSettings then stores.
    s.AutoLoadFavorites = s.AutoLoadFiles ? false : readBool("AutoLoadFavorites", false);
    s.FavoriteName = FavoriteBaseName(readString("FavoriteName", QStringLiteral("Favorite")));
    if (s.FavoriteName.isEmpty()) s.FavoriteName = QStringLiteral("Favorite");
    s.AutoSaveFiles = readBool("AutoSaveFiles", false);
    s.AutoRefresh = readBool("AutoRefresh", s.AutoRefresh);
    s.MakeBackups = readBool("MakeBackups", false);
    s.MaxSnapshotSize = readInt("MaxSnapshotSize", 256);
    // Zero is accepted here, unlike for MaxStoreProperties; only a negative size goes back to 256.
    if (s.MaxSnapshotSize < 0) s.MaxSnapshotSize = 256;
    s.AutoSavePos = readBool("AutoSavePos", true);

    s.Font.Name = readString("FontName", QStringLiteral("Courier New")).left(kFontNameLength);
    const int size = lowByte(readInt("FontSize", 10));
    // A stored 0 or 256 has a low byte of 0, and the size already held then stays.
    if (size != 0) s.Font.Size = size;
    const QString style = readString("FontStyle", QString()).toUpper();
    s.Font.Bold = style.contains(QLatin1Char('B'));
    s.Font.Italic = style.contains(QLatin1Char('I'));

    s.TabSettings = readString("TabSettings", s.TabSettings);
    s.TabUnits = lowByte(readInt("TabUnits", 0));
    // The low byte is taken first, so 258 passes as 2 while 259 becomes 3 and is reset to 0.
    if (s.TabUnits > 2) s.TabUnits = 0; // no such unit
    s.ColorTabs = readBool("ColorTabs", s.ColorTabs);
    s.TextColor = readInt("TextColor", s.TextColor);
    // For a V below 202 the system text colour is replaced by 0, which is black; from 202 on it is
    // kept as a system colour.
    if (s.V < 202 && s.TextColor == kColorWindowText) s.TextColor = 0;
    s.PageColor = readInt("PageColor", s.PageColor);
    s.WordWrap = readBool("WordWrap", false);
    s.ManyUndoLevels = readBool("ManyUndoLevels", false);
    s.ShowLineNumbers = readBool("ShowLineNumbers", false);
    s.IndentSize = lowByte(readInt("IndentSize", 1));
    if (s.IndentSize == 0) s.IndentSize = 1;
    // Together these steps turn 256 into 0 and then 1, and 200 into 99.
    s.IndentSize = std::min(s.IndentSize, kMaxIndentSize);

    s.UseLargeButtons = readBool("UseLargeButtons", s.UseLargeButtons);
    s.HideMenu = readBool("HideMenu", s.HideMenu);
    s.HideButtonBar = readBool("HideButtonBar", s.HideButtonBar);
    s.HideRuler = readBool("HideRuler", false);
    s.HideStatusBar = readBool("HideStatusBar", s.HideStatusBar);
    s.RulerUnits = readInt("RulerUnits", 0);
    // The whole number is tested here, not its low byte, so negative values need their own check
    // and 258 becomes 0.
    if (s.RulerUnits < 0 || s.RulerUnits > 2) s.RulerUnits = 0; // no such unit
    s.DefaultDirectory = readString("DefaultDirectory", s.DefaultDirectory);
    s.FileBoxFilter = readString("FileBoxFilter", DefaultFileBoxFilter());
    s.FileBoxExt = readString("FileBoxExt", QStringLiteral("txt"));
    s.DateFilter = readString("DateFilter", s.DateFilter).left(kDateFilterLength);
    s.UseRegSettings = readBool("UseRegSettings", s.UseRegSettings);
    // UseRegSettings must be read first. While it is on, the stored name is ignored and the one
    // already in s stays.
    if (!s.UseRegSettings) s.BrowserName = readString("BrowserName", s.BrowserName);

    // Oldest first: "FileName_" + count down to "FileName_1", so number 1 ends on top.
    const int historyCount = ini.ReadInteger(kHistory, QStringLiteral("HistoryCount"), 0);
    // The count is only an upper limit. With count 3 and only the keys 1 and 3 present, the loop
    // adds 3 and then 1, and the gap produces no entry.
    const std::vector<qint64> history = numberedKeys(ini, kHistory, kFileName, historyCount);
    for (auto n = history.rbegin(); n != history.rend(); ++n)
        s.History.AddToHistory(
            FileNameFromStored(ini.ReadString(kHistory, numbered(kFileName, *n), QString())));

    if (s.AutoLoadFiles) {
        const int count = ini.ReadInteger(kAutoLoad, QStringLiteral("LoadFiles"), 0);
        // Taken in ascending order, unlike the history, because the numbers follow the order of
        // the tabs.
        for (const qint64 n : numberedKeys(ini, kAutoLoad, kFileName, count)) {
            const QString name =
                FileNameFromStored(ini.ReadString(kAutoLoad, numbered(kFileName, n), QString()));
            if (!name.isEmpty()) result.PreviousDocuments << name;
        }
    }
    return result;
}

// "Options" is not erased as a whole, so keys that are read but not written here, such as
// "MaxSnapshotSize", keep what the profile holds.
void WriteSettings(TProfileFile& ini, const TSettings& s, const TExitState& exit) {
    // Older versions kept one section per document, counted by "LoadFiles" in "Options".
    const int legacy = ini.ReadInteger(kOptions, QStringLiteral("LoadFiles"), 0);
    const QString legacyPrefix = QStringLiteral("File_");
    // Up to 4096 each possible name is erased directly, and a negative count does nothing. Above
    // that the sections present are listed once, so a huge count does not mean a huge loop.
    if (legacy <= 4096) {
        // Looked up by name: listing every section of a huge file would cost more than it.
        for (int n = 1; n <= legacy; ++n)
            ini.EraseSection(legacyPrefix + QString::number(n));
    } else {
        for (const QString& section : ini.Sections()) {
            const qint64 n = numberAfter(section, legacyPrefix);
            // With a count of 5000, "File_12" goes, while "File_6000" and "File_012" stay.
            if (n >= 1 && n <= legacy) ini.EraseSection(section);
        }
    }

    ini.WriteString(kProgram, QStringLiteral("Version"), QStringLiteral("2.3"));
    // Taken from the constant and not from s.V, so the next load is neither a first run nor an
    // upgrade.
    ini.WriteInteger(kProgram, QStringLiteral("V"), kSettingsVersion);

    const auto writeBool = [&](const char* key, bool value) {
        ini.WriteBool(kOptions, QLatin1String(key), value);
    };
    const auto writeInt = [&](const char* key, int value) {
        ini.WriteInteger(kOptions, QLatin1String(key), value);
    };
    const auto writeString = [&](const char* key, const QString& value) {
        ini.WriteString(kOptions, QLatin1String(key), value);
    };
    writeBool("ShowSelector", s.ShowSelector);
    writeBool("ShowClipbook", s.ShowClipbook);
    writeString("ClipbookTemplate", s.ClipbookTemplate);
    writeInt("MaxStoreProperties", s.MaxStoreProperties);
    writeBool("AutoLoadFiles", s.AutoLoadFiles);
    writeBool("AutoLoadFavorites", s.AutoLoadFavorites);
    writeString("FavoriteName", FavoriteBaseName(s.FavoriteName));
    writeBool("AutoSaveFiles", s.AutoSaveFiles);
    writeBool("AutoRefresh", s.AutoRefresh);
    writeBool("MakeBackups", s.MakeBackups);
    writeBool("AutoSavePos", s.AutoSavePos);
    writeBool("MinimizeToTray", s.MinimizeToTray);
    // The window is recorded as visible whatever state exit gives, even when it sits in the tray.
    // If either option is off, both keys stay as the profile has them.
    if (s.AutoSavePos && s.MinimizeToTray) {
        ini.WriteInteger(kRestoreWindows, kMainWindowPrefix + QStringLiteral("_Visible"), 1);
        ini.WriteInteger(kRestoreWindows, kMainWindowPrefix + QStringLiteral("_WindowState"),
                         exit.WindowState);
    }
    writeString("FontName", s.Font.Name);
    writeInt("FontSize", s.Font.Size);
    writeString("FontStyle", fontStyleText(s.Font));
    writeString("TabSettings", s.TabSettings);
    writeInt("TabUnits", s.TabUnits);
    writeInt("PageColor", s.PageColor);
    writeInt("TextColor", s.TextColor);
    writeBool("ColorTabs", s.ColorTabs);
    writeBool("WordWrap", s.WordWrap);
    writeBool("ManyUndoLevels", s.ManyUndoLevels);
    writeBool("ShowLineNumbers", s.ShowLineNumbers);
    writeInt("IndentSize", s.IndentSize);
    writeBool("UseLargeButtons", s.UseLargeButtons);
    writeBool("HideMenu", s.HideMenu);
    writeBool("HideButtonBar", s.HideButtonBar);
    writeBool("HideRuler", s.HideRuler);
    writeBool("HideStatusBar", s.HideStatusBar);
    writeInt("RulerUnits", s.RulerUnits);
    writeString("DefaultDirectory", s.DefaultDirectory);
    writeString("FileBoxFilter", s.FileBoxFilter);
    writeString("FileBoxExt", s.FileBoxExt);
    writeString("DateFilter", s.DateFilter);
    writeBool("UseRegSettings", s.UseRegSettings);
    // Writing an empty name loses nothing that would be read back, since LoadSettings skips the
    // key while UseRegSettings is on.
    writeString("BrowserName", s.UseRegSettings ? QString() : s.BrowserName);

    // Erased first because a shorter list would leave old keys behind: after five documents and
    // now two, numbers 3 to 5 would remain.
    ini.EraseSection(kAutoLoad);
    const int loadFiles = s.AutoLoadFiles ? int(exit.PageFileNames.size()) : 0;
    ini.WriteInteger(kAutoLoad, QStringLiteral("LoadFiles"), loadFiles);
    for (int i = 0; i < loadFiles; ++i)
        ini.WriteString(kAutoLoad, numbered(kFileName, i + 1),
                        StoredFileName(exit.PageFileNames[i]));

    // Last item first, each under its position, so the top item is number 1.
    ini.EraseSection(kHistory);
    // Every name held is written below, but LoadSettings takes none numbered above this count.
    ini.WriteInteger(kHistory, QStringLiteral("HistoryCount"), s.History.MenuItemCount());
    for (int i = s.History.Count() - 1; i >= 0; --i)
        ini.WriteString(kHistory, numbered(kFileName, i + 1), StoredFileName(s.History.Names()[i]));
}

QString RequestedSettingsFile(const QStringList& words, const QString& programFile) {
    // The first such word decides even if the file it names does not exist; the other places are
    // then not looked at.
    if (std::any_of(words.cbegin(), words.cend(), &IsSettingsSwitch))
        return SettingsFileNameFromArgs(words, programFile);
    const QString beside = SettingsFileNameFromArgs({}, programFile);
    // The name comes back even when no such file exists, so it has to be tested here. The fallback
    // below is returned untested and may name a file still to be created.
    if (QFileInfo::exists(beside)) return beside;
    return QDir(WindowsDir()).filePath(QStringLiteral("quillory.INI"));
}

QString ResolveSettingsFileName(const QString& requested) {
    const QFileInfo info(requested);
    // The folder is tested, not the file. Only the file name is carried over, so "my.INI" on a
    // read-only medium becomes "my.INI" in WindowsDir().
    if (!IsCdRomDrive(info.absolutePath())) return requested;
    return QDir(WindowsDir()).filePath(info.fileName());
}

TSettingsFile::TSettingsFile(const QString& requested)
    : fileName_(ResolveSettingsFileName(requested)) {
    // The path is already resolved when the body runs. A failed load does not stop construction;
    // its message stays in loadError_ for the caller to query.
    profile_.Load(fileName_, &loadError_);
}

QString TSettingsFile::Folder() const {
    return QFileInfo(fileName_).absolutePath();
}

bool TSettingsFile::FolderWritable() const {
    // Asked anew on each call rather than remembered, so the answer can change during the run.
    return !DriveNotWritable(QFileInfo(fileName_).absolutePath());
}

bool TSettingsFile::Save(QString* error) {
    // The skipped save also returns true and leaves error untouched, so a caller that must know
    // the difference has to ask FolderWritable() itself.
    if (!FolderWritable()) return true;
    return profile_.Save(error);
}

bool SaveSettings(TSettingsFile& file, const TSettings& s, const TExitState& exit, QString* error) {
    // Tested before WriteSettings, so with an unwritable folder the profile in memory is not
    // changed either. The profile is then saved directly, which avoids testing the folder a second
    // time.
    if (!file.FolderWritable()) return true;
    WriteSettings(file.Profile(), s, exit);
    return file.Profile().Save(error);
}
