// Document page: identity, naming, loading and saving of its text.
#include "app/file_page.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

TFilePage::TFilePage(QWidget* parent) : TPliRichEdit(parent) {}

QString TFilePage::DisplayName() const {
    if (!FileName.isEmpty()) return FileName;
    if (UntitledNumber != 0) return QStringLiteral("Untitled.%1").arg(UntitledNumber);
    return QStringLiteral("[No Name]");
}

QString TFilePage::ShortName(int& untitledCounter) {
    if (!FileName.isEmpty()) return QFileInfo(FileName).fileName();
    if (UntitledNumber == 0) UntitledNumber = ++untitledCounter;
    return QStringLiteral("Untitled.%1").arg(UntitledNumber);
}

bool TFilePage::LoadPage(const QString& name) {
    if (name.isEmpty()) return false;
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly)) return false;
    SetLoading(true);
    QString text = QString::fromUtf8(file.readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    SetText(text);
    SetModified(false);
    SetLoading(false);
    FileName = name;
    IsBlank = false;
    return true;
}

bool TFilePage::SavePageText(const QString& name, bool whole) {
    const QString target = name.isEmpty() ? FileName : name;
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly)) return false;
    QString text = whole ? Text() : SelText();
    if (UnixFormat == 1) text.remove(QLatin1Char('\r'));
    file.write(text.toUtf8());
    if (!file.commit()) return false;
    if (whole) SetModified(false);
    return true;
}

void TFilePage::ResetPage() {
    SetLoading(true);
    SetText(QString());
    SetModified(false);
    SetLoading(false);
    FileName.clear();
    UntitledNumber = 0;
    FileDate = 0;
    UnixFormat = 0;
    IsBlank = true;
    Incomplete = false;
    AsciiText = false;
    SetReadOnly(false);
}

void TFilePage::DoEdited() {
    TPliRichEdit::DoEdited();
    IsBlank = false;
}
