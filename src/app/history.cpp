// The Reopen list: adding on top, dropping the oldest beyond ten, captions by position.
#include "app/history.h"

#include "platform/file_name_codec.h"
#include "platform/file_paths.h"

void THistoryList::AddToHistory(const QString& name) {
    if (name.isEmpty()) return;
    for (const QString& present : names_)
        if (SameFileName(present, name)) return;
    // The menu holds the placeholder as well: more than ten items means ten files.
    if (MenuItemCount() > MaxFiles) names_.removeLast();
    names_.prepend(name);
}

void THistoryList::RemoveFromHistory(const QString& name) {
    for (qsizetype i = 0; i < names_.size(); ++i) {
        if (SameFileName(names_[i], name)) {
            names_.removeAt(i);
            return;
        }
    }
}

QString THistoryList::Caption(int index) const {
    return QLatin1Char('&') + QString::number(index) + QLatin1Char(' ') + names_.at(index);
}

QString THistoryList::MenuText(int index) const {
    QString name = ReadableFileName(names_.at(index));
    name.replace(QLatin1Char('&'), QLatin1String("&&"));
    return QLatin1Char('&') + QString::number(index) + QLatin1Char(' ') + name;
}
