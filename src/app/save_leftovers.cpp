// Removes stale save temporaries and offers the safety copies of interrupted saves in place.
#include "app/save_leftovers.h"

#include "framework/message_boxes.h"
#include "platform/file_paths.h"
#include "platform/safe_file_writer.h"

#include <QFile>
#include <QSet>

void TidySaveLeftovers(const QStringList& files) {
    QSet<QString> seen;
    for (const QString& file : files) {
        if (file.isEmpty() || seen.contains(file)) continue;
        seen.insert(file);
        const TSaveLeftovers found = FindSaveLeftovers(file);
        // The backup copy made before a save is written through a temporary too.
        for (const QString& temporary :
             found.Temporaries + FindSaveLeftovers(BackupName(file)).Temporaries)
            QFile::remove(temporary);
        for (const QString& copy : found.SafetyCopies) {
            if (!AskYesNo(QStringLiteral("A save of \"%1\" was interrupted; the text it had "
                                         "before is kept in \"%2\". Put that text back?")
                              .arg(file, copy),
                          true))
                continue;
            QString error;
            if (!RestoreSafetyCopy(file, copy, &error))
                ShowError(QStringLiteral("Error: ") + error);
        }
    }
}
