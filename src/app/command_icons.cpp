// Tool-button icons from the icon theme with built-in fallbacks.
#include "app/command_icons.h"

#include <QFile>

QIcon BuiltInCommandIcon(const QString& themeName) {
    QIcon icon;
    for (const int size : {16, 20, 32, 40}) {
        const QString file = QStringLiteral(":/actions/%1-%2.png").arg(themeName).arg(size);
        if (QFile::exists(file)) icon.addFile(file, QSize(size, size));
    }
    return icon;
}

QIcon CommandIcon(const QString& themeName) {
    if (themeName.isEmpty()) return QIcon();
    // Only the theme's icon of exactly this name: a theme without "edit-find-replace" would
    // otherwise give the shorter name's "edit-find", and Replace would look like Find.
    const QIcon themed = QIcon::fromTheme(themeName);
    if (!themed.isNull() && themed.name() == themeName && !themed.availableSizes().isEmpty())
        return themed;
    return BuiltInCommandIcon(themeName);
}
