// The tool buttons' icons in the main window: the icon theme's by freedesktop name, else the
// built-in set; one icon per command, the same one on its large and small button.
#include "app/command_icons.h"
#include "app/command_table.h"
#include "app/main_commands.h"
#include "app/main_window.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {
// Sets the icon theme (with its search paths) for one test; an empty name is no theme.
class ScopedIconTheme {
public:
    ScopedIconTheme(const QStringList& paths, const QString& name)
        : paths_(QIcon::themeSearchPaths()), name_(QIcon::themeName()),
          fallback_(QIcon::fallbackThemeName()) {
        QIcon::setThemeSearchPaths(paths);
        QIcon::setFallbackThemeName(QString());
        QIcon::setThemeName(name);
    }
    ~ScopedIconTheme() {
        QIcon::setThemeSearchPaths(paths_);
        QIcon::setFallbackThemeName(fallback_);
        QIcon::setThemeName(name_);
    }

private:
    QStringList paths_;
    QString name_;
    QString fallback_;
};

QImage Pixels(const QIcon& icon, int size) {
    return icon.pixmap(QSize(size, size)).toImage().convertToFormat(QImage::Format_ARGB32);
}

std::unique_ptr<TQRM_FrmNotepad> MakeWindow() {
    auto w = std::make_unique<TQRM_FrmNotepad>(TStartupOptions{});
    w->show();
    QApplication::processEvents();
    return w;
}

// A theme of our own whose icons are plain squares, each of its own colour.
void WriteTheme(const QString& root, const QStringList& names) {
    QDir(root).mkpath(QStringLiteral("Squares/16x16/actions"));
    QFile index(root + QStringLiteral("/Squares/index.theme"));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.write("[Icon Theme]\nName=Squares\nDirectories=16x16/actions\n\n"
                "[16x16/actions]\nSize=16\nType=Fixed\n");
    index.close();
    for (int i = 0; i < names.size(); ++i) {
        QImage square(16, 16, QImage::Format_ARGB32);
        square.fill(QColor::fromHsv(i * 359 / names.size(), 255, 200));
        ASSERT_TRUE(square.save(root + QStringLiteral("/Squares/16x16/actions/") + names[i] +
                                QStringLiteral(".png")));
    }
}

// Every icon button of both bars with its command and icon name.
struct TShown {
    QString button;
    TCommandId command;
    QString iconName;
};

std::vector<TShown> IconButtons() {
    std::vector<TShown> shown;
    for (std::span<const TButtonItem> bar : {LargeButtonItems(), SmallButtonItems()})
        for (const TButtonItem& b : bar)
            if (*b.icon)
                shown.push_back(
                    {QString::fromLatin1(b.name), b.command, QString::fromLatin1(b.icon)});
    return shown;
}

// Saves both bars, small and large, for a person to look at.
void SaveBars(TQRM_FrmNotepad& w, const QString& tag) {
    w.resize(900, 300);
    w.SetUseLargeButtons(false);
    QApplication::processEvents();
    w.findChild<QWidget*>(QStringLiteral("PSpeedButtonBar"))
        ->grab()
        .save(QDir::tempPath() + QStringLiteral("/quillory-toolbar-small-%1.png").arg(tag));
    w.SetUseLargeButtons(true);
    QApplication::processEvents();
    w.findChild<QWidget*>(QStringLiteral("PButtonBar"))
        ->grab()
        .save(QDir::tempPath() + QStringLiteral("/quillory-toolbar-large-%1.png").arg(tag));
    w.SetUseLargeButtons(false);
}
} // namespace

TEST(ToolButtonIcons, OneIconPerCommandAndEachHasABuiltInOne) {
    QHash<QString, TCommandId> commandOfIcon;
    QHash<TCommandId, QString> iconOfCommand;
    for (const TShown& s : IconButtons()) {
        SCOPED_TRACE(s.button.toStdString());
        if (commandOfIcon.contains(s.iconName)) {
            EXPECT_EQ(commandOfIcon.value(s.iconName), s.command)
                << s.iconName.toStdString() << " shows two commands";
        }
        if (iconOfCommand.contains(s.command)) {
            EXPECT_EQ(iconOfCommand.value(s.command), s.iconName) << "one command, two icons";
        }
        commandOfIcon.insert(s.iconName, s.command);
        iconOfCommand.insert(s.command, s.iconName);
        const QIcon builtIn = BuiltInCommandIcon(s.iconName);
        ASSERT_FALSE(builtIn.isNull()) << "no built-in " << s.iconName.toStdString();
        for (const int size : {16, 20})
            EXPECT_EQ(builtIn.pixmap(QSize(size, size)).size(), QSize(size, size));
    }
    // The built-in images differ from one another as much as the names do.
    QSet<QByteArray> images;
    for (auto it = commandOfIcon.cbegin(); it != commandOfIcon.cend(); ++it) {
        const QImage image = Pixels(BuiltInCommandIcon(it.key()), 16);
        images.insert(
            QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes()));
    }
    EXPECT_EQ(images.size(), commandOfIcon.size()) << "two built-in icons look the same";
    EXPECT_FALSE(BuiltInCommandIcon(QStringLiteral("window-close")).isNull());
}

TEST(ToolButtonIcons, WithoutAThemeTheButtonsShowTheBuiltInSet) {
    QTemporaryDir nothing;
    const ScopedIconTheme theme({nothing.path()}, QStringLiteral("NoSuchTheme"));
    auto w = MakeWindow();
    for (const TShown& s : IconButtons()) {
        SCOPED_TRACE(s.button.toStdString());
        QToolButton* button = w->Commands().Button(s.button);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(Pixels(button->icon(), 16), Pixels(BuiltInCommandIcon(s.iconName), 16));
    }
    auto* close = w->findChild<QToolButton*>(QStringLiteral("SBClosePage"));
    EXPECT_EQ(Pixels(close->icon(), 16),
              Pixels(BuiltInCommandIcon(QStringLiteral("window-close")), 16));
    SaveBars(*w, QStringLiteral("builtin"));
}

// The bars under a real desktop theme, where one is installed, kept for a person to look at;
// the theme's icons are found by their names.
TEST(ToolButtonIcons, AnInstalledDesktopThemeIsFoundByName) {
    const QString system = QStringLiteral("/usr/share/icons");
    const bool adwaita = QFileInfo::exists(system + QStringLiteral("/Adwaita/index.theme"));
    QTemporaryDir root;
    if (!adwaita) WriteTheme(root.path(), {QStringLiteral("document-open")});
    const ScopedIconTheme theme({adwaita ? system : root.path()},
                                adwaita ? QStringLiteral("Adwaita") : QStringLiteral("Squares"));
    auto w = MakeWindow();
    const QIcon open = w->Commands().Button(QStringLiteral("SBOpen"))->icon();
    EXPECT_EQ(open.name(), QStringLiteral("document-open"));
    EXPECT_NE(Pixels(open, 16), Pixels(BuiltInCommandIcon(QStringLiteral("document-open")), 16));
    SaveBars(*w, adwaita ? QStringLiteral("adwaita") : QStringLiteral("squares"));
}

TEST(ToolButtonIcons, TheDesktopThemeIsUsedByNameWhereItHasTheIcon) {
    QTemporaryDir root;
    // The theme lacks the Replace icon: that button keeps its built-in one, not the theme's Find
    // icon of the shorter name.
    QStringList themed;
    for (const TShown& s : IconButtons())
        if (s.iconName != QLatin1String("edit-find-replace") && !themed.contains(s.iconName))
            themed << s.iconName;
    WriteTheme(root.path(), themed);
    const ScopedIconTheme theme({root.path()}, QStringLiteral("Squares"));
    auto w = MakeWindow();
    for (const TShown& s : IconButtons()) {
        SCOPED_TRACE(s.button.toStdString());
        const QImage shown = Pixels(w->Commands().Button(s.button)->icon(), 16);
        if (themed.contains(s.iconName)) {
            const QImage square(root.path() + "/Squares/16x16/actions/" + s.iconName + ".png");
            EXPECT_EQ(shown, square.convertToFormat(QImage::Format_ARGB32));
        } else {
            EXPECT_EQ(shown, Pixels(BuiltInCommandIcon(s.iconName), 16));
        }
    }
}
