// THistoryList: the "&Reopen" list of recently closed files, without its menu.
#pragma once

#include <QString>
#include <QStringList>

// At most ten file names, the most recently added first. The menu shows them as "&0 " + name
// to "&9 " + name, followed by the disabled placeholder "[Nothing]", which is visible only
// while the list is empty.
class THistoryList {
public:
    static constexpr int MaxFiles = 10;

    // Puts the name on top. An empty name, or one already in the list (file names compared as
    // the file system compares them), changes nothing: an item already there does not move.
    // With ten names the oldest one goes.
    void AddToHistory(const QString& name);
    // Removes the first item with that name, if any.
    void RemoveFromHistory(const QString& name);
    void Clear() { names_.clear(); }

    // Top (most recent) first.
    const QStringList& Names() const { return names_; }
    int Count() const { return int(names_.size()); }
    bool IsEmpty() const { return names_.isEmpty(); }
    // Items of the submenu, the placeholder included (what the settings file stores as
    // "HistoryCount").
    int MenuItemCount() const { return Count() + 1; }
    bool PlaceholderVisible() const { return names_.isEmpty(); }

    // The caption of item `index` as stored: "&" + its digit + " " + the name.
    QString Caption(int index) const;
    // The same for a Qt menu: the "&"s inside the name doubled so they show as written, bytes
    // that are not UTF-8 shown as U+FFFD.
    QString MenuText(int index) const;
    static QString PlaceholderText() { return QStringLiteral("[Nothing]"); }

    bool operator==(const THistoryList&) const = default;

private:
    QStringList names_;
};
