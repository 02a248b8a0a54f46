// ProcessParameter: every command-line word, at start-up and in a hand-over, passes through here.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// The settings file chosen by the first "/INI=" word, else the program file with ".INI". Where
// no file of that name exists but one differing only in the extension's case does ("t.ini"),
// that one is used.
QString SettingsFileNameFromArgs(const QStringList& words, const QString& programFile);
// Whether a word names the settings file ("/INI=...", any case).
bool IsSettingsSwitch(const QString& word);

class TParameterProcessor {
public:
    struct Hooks {
        // OpenDocument(name, read-only request, new page wanted).
        std::function<void(const QString&, bool, bool)> openDocument;
        std::function<QString()> defaultExtension; // "txt" unless the settings say otherwise
        std::function<void()> bringForward;        // step 1, once the window has been activated
        std::function<void(const QString&)> favoriteList; // a "/F=" word named this list
    };

    explicit TParameterProcessor(Hooks hooks) : hooks_(std::move(hooks)) {}

    void ProcessParameter(QString word);

    QString PendingParameter;
    bool ReadOnlySwitch = false;
    bool PrintAfterOpen = false;
    QString FavoriteName = QStringLiteral("Favorite");

private:
    void applySwitch(const QString& word);
    Hooks hooks_;
};
