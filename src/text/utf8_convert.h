// Converting large texts between UTF-8 (the editor's form) and UTF-16 on several threads, with
// exactly the results of QString::fromUtf8 and QString::toUtf8.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// QString::fromUtf8(bytes), the pieces between line feeds decoded on several threads
// (threads 0: by the machine and the size).
QString DecodeUtf8(QByteArrayView bytes, int threads = 0);
// QStringView::toUtf8(), likewise.
QByteArray EncodeUtf8(QStringView text, int threads = 0);
