// What the printing tests share: the six-page document, reading a PDF back, finding the dialog.
#pragma once

#include "e2e_helpers.h"

#include <QProcess>

namespace e2e {

// Six pages, each ended by a page break line as the editor inserts it.
inline QByteArray SixPages() {
    QByteArray text;
    for (int page = 1; page <= 6; ++page) {
        for (int line = 1; line <= 3; ++line)
            text += QStringLiteral("page %1 line %2\n").arg(page).arg(line).toLatin1();
        if (page < 6) text += "\f\n";
    }
    return text;
}

// The pages of a PDF as pdftotext reads them.
inline QStringList PdfPages(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        ADD_FAILURE() << "pdftotext failed on " << pdf.toStdString();
        return {};
    }
    // pdftotext gives a ligature the text was drawn with (a file name with "fi" in it) as its
    // own character (U+FB01): compatibility normalization turns it back into its letters.
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput())
                            .normalized(QString::NormalizationForm_KC)
                            .split(QLatin1Char('\f'));
    while (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// Waits for a visible window whose title starts with the prefix; its X id, or empty.
inline QString WaitForDialog(const ProgramRunner& runner, const QString& prefix) {
    QString id;
    ProgramRunner::WaitFor(
        [&] {
            const QStringList ids =
                runner.XDoTool({"search", "--onlyvisible", "--class", "quillory"}).split('\n');
            for (const QString& w : ids)
                if (!w.isEmpty() && runner.XDoTool({"getwindowname", w}).startsWith(prefix)) {
                    id = w;
                    return true;
                }
            return false;
        },
        30000);
    return id;
}

} // namespace e2e
