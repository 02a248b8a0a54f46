// Command lines split into words as a POSIX shell would, and started without any shell.
#pragma once

#include <QString>
#include <QStringList>

// Splits a command line into words like a POSIX shell, without expanding or interpreting
// anything: blanks separate words; 'single quotes' keep everything; "double quotes" keep
// everything but \" \\ \$ \` and backslash-newline; outside quotes a backslash keeps the next
// character. Operators (; | & < > $( ) `) are ordinary characters. An unclosed quote gives
// an empty list and *ok false.
QStringList SplitCommandLine(const QString& commandLine, bool* ok = nullptr);

// Quotes a word so that SplitCommandLine gives it back unchanged.
QString QuoteCommandWord(const QString& word);

// Starts the program named by the first word with the other words as its arguments, detached,
// in the working folder (the current one when empty). True when the program was started.
bool StartCommand(const QStringList& words, const QString& workingFolder = QString());
