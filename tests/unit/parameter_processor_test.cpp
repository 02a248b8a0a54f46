// Command-line words: the switch table, rejoined names, the flush, the settings path.
#include "app/parameter_processor.h"

#include "support/qt_printers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
struct Opened {
    QString name;
    bool readOnly;
};

// The hooks capture this, so a Harness must stay where it was built and not be copied. The two
// result lists are declared before the processor, so they exist before it and outlive it.
struct Harness {
    std::vector<Opened> opened;
    QStringList lists; // names the favourite-list hook was given
    TParameterProcessor p{
        TParameterProcessor::Hooks{[this](const QString& n, bool ro, bool) {
                                       opened.push_back({n, ro});
                                   },
                                   [] { return QStringLiteral("txt"); }, nullptr,
                                   [this](const QString& name) { lists << name; }}};

    // An empty word ends a hand-over and flushes the waiting words. It is sent only if something
    // is still pending, so after names that were complete the switches keep their state.
    void Run(const QStringList& words) {
        for (const QString& w : words)
            p.ProcessParameter(w);
        if (!p.PendingParameter.isEmpty()) p.ProcessParameter(QString());
    }
    // Drops the folders, so the expected names need not contain the temporary path.
    QStringList Names() const {
        QStringList out;
        for (const auto& o : opened)
            out << QFileInfo(o.name).fileName();
        return out;
    }
};
} // namespace

// One row of the table. A word without a dot waits for the next: "My", "Long", "File.txt" open as
// one name. If no dot arrives, as with "My", "Notes", the flush appends the hook's "txt"
// extension.
struct WordsCase {
    const char* label;
    QStringList words;
    QStringList opened;
};

class ParameterWords : public ::testing::TestWithParam<WordsCase> {};

TEST_P(ParameterWords, OpensTheRejoinedNames) {
    QTemporaryDir dir;
    // An empty current folder keeps stray files from changing the result, because an existing file
    // without an extension opens under its own name.
    QDir::setCurrent(dir.path());
    Harness h;
    h.Run(GetParam().words);
    EXPECT_EQ(h.Names(), GetParam().opened) << GetParam().label;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ParameterWords,
    ::testing::Values(
        WordsCase{"split long name", {"My", "Long", "File.txt"}, {"My Long File.txt"}},
        WordsCase{"no dot completed at flush", {"My", "Notes"}, {"My Notes.txt"}},
        WordsCase{"two names", {"a.txt", "b.txt"}, {"a.txt", "b.txt"}},
        WordsCase{"switches are not names", {"/R", "-NS", "/P", "a.txt"}, {"a.txt"}},
        WordsCase{"lone slash and dash ignored", {"/", "-", "a.txt"}, {"a.txt"}},
        WordsCase{"empty word flushes nothing", {"", ""}, {}},
        WordsCase{"absolute path is no switch", {"/R", "/abs/My", "Doc.txt"}, {"My Doc.txt"}},
        WordsCase{"favourite switch is no name", {"/F=work.fvr", "x.txt"}, {"x.txt"}}),
    [](const auto& info) {
        // GoogleTest allows only letters, digits and underscores in these names, so "two names"
        // becomes "two_names". Labels must stay distinct after this replacement.
        std::string s = info.param.label;
        for (char& c : s)
            if (!isalnum(static_cast<unsigned char>(c))) c = '_';
        return s;
    });

TEST(ParameterSwitches, ReadOnlyAndPrintFlags) {
    Harness h;
    // Both names contain a dot, so nothing is left pending and Run sends no empty word. That
    // leaves /R set until the explicit flush below.
    h.Run({"/R", "a.txt", "b.txt"});
    ASSERT_EQ(h.opened.size(), 2u);
    EXPECT_TRUE(h.opened[0].readOnly);
    EXPECT_TRUE(h.opened[1].readOnly);
    h.p.ProcessParameter(QString());
    EXPECT_FALSE(h.p.ReadOnlySwitch) << "the end of a hand-over clears /R";

    Harness print;
    print.p.ProcessParameter("/P");
    EXPECT_TRUE(print.p.PrintAfterOpen);
    print.p.ProcessParameter("-NS");
    EXPECT_FALSE(print.p.PrintAfterOpen) << "a switch of another letter cancels printing";
    print.p.ProcessParameter("-p");
    EXPECT_TRUE(print.p.PrintAfterOpen) << "letters compare without case";
    // Sent while the flag is on, so this shows that a longer word does not clear it.
    print.p.ProcessParameter("/Pxx");
    EXPECT_TRUE(print.p.PrintAfterOpen) << "longer /P words are ignored";
    print.p.ProcessParameter("/Rx");
    EXPECT_FALSE(print.p.ReadOnlySwitch);
}

TEST(ParameterSwitches, FavoriteName) {
    Harness h;
    // The folder and the last extension are cut off but the inner dot stays, giving "work.list".
    h.p.ProcessParameter("/F=/home/u/lists/work.list.fvr");
    EXPECT_EQ(h.p.FavoriteName, "work.list");
    h.p.ProcessParameter("-F=x");
    EXPECT_EQ(h.p.FavoriteName, "x");
    h.p.ProcessParameter("/F=");
    h.p.ProcessParameter("/Fxyz");
    EXPECT_EQ(h.p.FavoriteName, "x") << "too short or no '=' third: ignored";
    // A path that ends in a slash has no file name, so the list hook is not called.
    h.p.ProcessParameter("/F=/lists/");
    EXPECT_EQ(h.lists, (QStringList{"work.list", "x"})) << "the hook hears of named lists only";
}

TEST(ParameterWords, ExistingFileWithoutExtensionOpensAsItIs) {
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    // The file must exist before the words are processed. Otherwise "Makefile" would count as an
    // unfinished name and get ".txt" at the flush.
    QFile f(dir.filePath("Makefile"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    Harness h;
    h.Run({"Makefile"});
    ASSERT_EQ(h.opened.size(), 1u);
    EXPECT_EQ(h.opened[0].name, QFileInfo(dir.filePath("Makefile")).absoluteFilePath());
}

TEST(ParameterWords, WildcardGetsTheCurrentDirectory) {
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    Harness h;
    h.Run({"*.txt"});
    ASSERT_EQ(h.opened.size(), 1u);
    // The pattern reaches the hook unexpanded. The current path is asked for again, since it can
    // differ from dir.path() when the temporary folder lies behind a symbolic link.
    EXPECT_EQ(h.opened[0].name, QDir::currentPath() + "/*.txt");
}

// The first word has a dot and opens alone. The null character is a word of length one, so it does
// not act as a flush; it is joined with "?" and the tab, while "-" and "/" are dropped.
TEST(ParameterWords, AnyBytesDoNotCrash) {
    Harness h;
    h.Run({QString::fromUtf8("\xff\xfe.txt"), QString(QChar(0)), "?", "-", "/", "\t"});
    // The undotted words wait and are joined at the flush, where "?" makes it a wildcard.
    ASSERT_EQ(h.opened.size(), 2u);
    EXPECT_TRUE(h.opened[1].name.endsWith(QString(QChar(0)) + " ? \t.txt"));
}

TEST(SettingsPath, IniSwitch) {
    // A name without a folder is placed beside the program and gets the extension ".INI".
    EXPECT_EQ(SettingsFileNameFromArgs({"/INI=work"}, "/opt/app/quillory"), "/opt/app/work.INI");
    // The first such switch wins, its letters match in either case, and the typed ".txt" is
    // replaced.
    EXPECT_EQ(SettingsFileNameFromArgs({"a.txt", "/ini=/cfg/x.txt", "/INI=/other/y"},
                                       "/opt/app/quillory"),
              "/cfg/x.INI");
    EXPECT_EQ(SettingsFileNameFromArgs({}, "/opt/app/quillory"), "/opt/app/quillory.INI");
    // The dot in the folder name must not be taken for the start of an extension.
    EXPECT_EQ(SettingsFileNameFromArgs({"/INI=/cfg.d/plain"}, "/opt/app/quillory"),
              "/cfg.d/plain.INI");
}

TEST(SettingsPath, AnExistingFileWhoseExtensionDiffersOnlyInCaseIsUsed) {
    struct TCase {
        const char* label;
        QStringList present; // files in the folder before the start
        QString word;        // the "/INI=" word, relative to the folder
        QString expected;    // the file name chosen in the folder
    };
    // The rows show the order of choice: the name with ".INI", then the spelling typed, then
    // another case variant, and ".INI" again if none exists. With t.Ini and t.iNi present, the
    // word t.iNi picks t.iNi. Rows with two variants need a case-sensitive file system.
    const TCase cases[] = {
        {"only the lower-case file", {"t.ini"}, "t.ini", "t.ini"},
        {"typed upper, file lower", {"t.ini"}, "t.INI", "t.ini"},
        {"no extension typed", {"t.ini"}, "t", "t.ini"},
        {"mixed case on disk", {"t.Ini"}, "t.ini", "t.Ini"},
        {"the exact name wins over a variant", {"t.ini", "t.INI"}, "t.ini", "t.INI"},
        {"the typed spelling before others", {"t.Ini", "t.iNi"}, "t.iNi", "t.iNi"},
        {"another extension is no variant", {"t.txt"}, "t.txt", "t.INI"},
        {"nothing there", {}, "t.ini", "t.INI"},
        {"a variant of another stem is not used", {"u.ini"}, "t.ini", "t.INI"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.label);
        // A new folder for each row, so that files of earlier rows cannot be picked up as
        // variants.
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        for (const QString& name : c.present) {
            QFile file(dir.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        // With a folder in the word and relative to the program's folder.
        EXPECT_EQ(SettingsFileNameFromArgs({"/INI=" + dir.filePath(c.word)}, "/nowhere/quillory"),
                  dir.filePath(c.expected));
        EXPECT_EQ(SettingsFileNameFromArgs({"/INI=" + c.word}, dir.filePath("quillory")),
                  dir.filePath(c.expected));
    }
    // Without the switch, the default name built from the program's own name follows the same
    // rule, so the existing lower-case file is chosen over "quillory.INI".
    QTemporaryDir dir;
    QFile own(dir.filePath("quillory.ini"));
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    EXPECT_EQ(SettingsFileNameFromArgs({}, dir.filePath("quillory")), dir.filePath("quillory.ini"));
}
