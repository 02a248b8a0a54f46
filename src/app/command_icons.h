// The tool buttons' icons: the desktop's icon theme by freedesktop name, else a built-in set of
// the same meanings.
#pragma once

#include <QIcon>
#include <QString>

// The theme's icon of exactly that name, or the built-in ":/actions/<name>-<size>.png" icon when
// the theme has none (or there is no theme). A null icon for a name without a built-in icon.
QIcon CommandIcon(const QString& themeName);
// The built-in icon alone.
QIcon BuiltInCommandIcon(const QString& themeName);
