// The file-status test with its error box: what every open and save checks first.
#pragma once

#include "framework/message_boxes.h"
#include "platform/file_status.h"

// Shows the error box for a status other than FileStatusCode::CanOpen; returns the code.
inline int ReportFileStatus(const QString& name, int code) {
    if (code != FileStatusCode::CanOpen) ShowError(FileStatusMessage(name, code));
    return code;
}

// ReportFileStatus(name, FileStatus(name)).
inline int CheckFile(const QString& name) {
    return ReportFileStatus(name, FileStatus(name));
}
