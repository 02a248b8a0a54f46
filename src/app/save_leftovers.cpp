// Removes stale save temporaries and offers the safety copies of interrupted saves in place.
#include "app/save_leftovers.h"

#include "framework/message_boxes.h"
#include "platform/file_access.h"
#include "platform/file_paths.h"
#include "platform/safe_file_writer.h"

void TidySaveLeftovers(const QStringList& files) {
    // The backup copy made before a save is written through a temporary too.
    QStringList backups;
    for (const QString& file : files)
        if (!file.isEmpty()) backups << BackupName(file);
    for (const TSaveLeftovers& backup : FindSaveLeftovers(backups))
        for (const QString& temporary : backup.Temporaries)
            RemoveFile(temporary);
    for (const TSaveLeftovers& found : FindSaveLeftovers(files)) {
        for (const QString& temporary : found.Temporaries)
            RemoveFile(temporary);
        for (const QString& copy : found.SafetyCopies) {
            if (!AskYesNo(QStringLiteral("A save of \"%1\" was interrupted; the text it had "
                                         "before is kept in \"%2\". Put that text back?")
                              .arg(found.File, copy),
                          true))
                continue;
            QString error;
            if (!RestoreSafetyCopy(found.File, copy, &error))
                ShowError(QStringLiteral("Error: ") + error);
        }
    }
}
