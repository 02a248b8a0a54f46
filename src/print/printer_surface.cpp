// The drawing surface on a QPrinter through QPainter.
#include "print/printer_surface.h"

#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QRandomGenerator>

#include <cstdio>
#include <cstring>

// Draws pages on a QPrinter through a single QPainter, and lets a PDF appear under its final name
// only once it is complete. BeginJob points a PDF printer at a temporary file, EndJob renames that
// file to the final name, and AbortJob or a failure deletes it and restores the printer's file
// name. The open_ flag marks a job with real output: without it drawing and page breaks do
// nothing. Text measuring needs no open job, because widths_ is built from the font on first use
// and dropped when the font changes or a job begins.
TPrinterSurface::TPrinterSurface(QPrinter& printer) : printer_(printer) {}

// A job still open is discarded, not sent, so callers must call EndJob to keep their output. The
// printer must outlive this object.
TPrinterSurface::~TPrinterSurface() {
    AbortJob();
}

bool TPrinterSurface::isPdf() const {
    return printer_.outputFormat() == QPrinter::PdfFormat;
}

bool TPrinterSurface::SingleDocument() const {
    return isPdf();
}

// Title, orientation and copies are set before the painter begins, since they shape the job from
// its start. A copy count below 1 is raised to 1. A measuring job returns early with open_ still
// false, so its drawing calls have no effect and its EndJob succeeds.
bool TPrinterSurface::BeginJob(const TPrintJobSettings& job, QString* error) {
    printer_.setDocName(job.title);
    printer_.setPageOrientation(job.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer_.setCopyCount(std::max(1, job.copies));
    printer_.setCollateCopies(job.collate);
    widths_.reset();
    if (job.measureOnly) return true;
    if (isPdf()) {
        finalName_ = printer_.outputFileName();
        const QFileInfo info(finalName_);
        const QString dir = info.absolutePath();
        if (!QFileInfo(dir).isDir()) {
            if (error)
                *error = QStringLiteral("Cannot create \"%1\": No such file or directory")
                             .arg(finalName_);
            return false;
        }
        // The temporary file sits in the target's own directory so that the later rename stays
        // within one file system. The random number in hexadecimal keeps the names of different
        // jobs apart: "out.pdf" may become ".out.pdf.1a2b.part".
        tempName_ = QStringLiteral("%1/.%2.%3.part")
                        .arg(dir, info.fileName())
                        .arg(QRandomGenerator::global()->generate(), 0, 16);
        printer_.setOutputFileName(tempName_);
    }
    if (!painter_.begin(&printer_)) {
        if (isPdf()) {
            printer_.setOutputFileName(finalName_);
            removeTemporary();
            if (error) *error = QStringLiteral("Cannot create \"%1\"").arg(finalName_);
        } else if (error) {
            *error = QStringLiteral("Cannot start printing on \"%1\"").arg(printer_.printerName());
        }
        return false;
    }
    // A font chosen before the job reached only font_, because SetFont passes it on just to an
    // active painter.
    painter_.setFont(font_);
    painter_.setPen(Qt::black);
    open_ = true;
    return true;
}

void TPrinterSurface::removeTemporary() {
    if (!tempName_.isEmpty()) QFile::remove(tempName_);
    tempName_.clear();
}

// Ending when no job is open counts as success, which covers measuring jobs. Clearing open_ first
// keeps the destructor from aborting a job that has already ended.
bool TPrinterSurface::EndJob(QString* error) {
    if (!open_) return true;
    open_ = false;
    const bool ended = painter_.end();
    if (!isPdf()) {
        if (!ended && error) *error = QStringLiteral("The print job could not be completed");
        return ended;
    }
    // The name is restored before the outcome is checked, so each path below leaves it right; the
    // next BeginJob reads it back as the final name.
    printer_.setOutputFileName(finalName_);
    if (!ended || !QFileInfo(tempName_).isFile()) {
        removeTemporary();
        if (error) *error = QStringLiteral("Cannot write \"%1\"").arg(finalName_);
        return false;
    }
    // rename() replaces an old file in one step.
    if (std::rename(QFile::encodeName(tempName_).constData(),
                    QFile::encodeName(finalName_).constData()) != 0) {
        // The reason is taken before the temporary file is removed, because that removal can
        // overwrite errno.
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        removeTemporary();
        if (error) *error = QStringLiteral("Cannot write \"%1\": %2").arg(finalName_, reason);
        return false;
    }
    tempName_.clear();
    return true;
}

// abort() has to precede end(), since ending the painter first would complete the job and send it.
void TPrinterSurface::AbortJob() {
    if (!open_) return;
    open_ = false;
    printer_.abort();
    if (painter_.isActive()) painter_.end();
    if (isPdf()) {
        printer_.setOutputFileName(finalName_);
        removeTemporary();
    }
}

void TPrinterSurface::NewPage() {
    if (open_) printer_.newPage();
}

// The cached widths belong to the previous font and are dropped here; the next measurement builds
// them again.
void TPrinterSurface::SetFont(const QFont& font) {
    // Point sizes are measured at the printer's resolution.
    font_ = QFont(font, &printer_);
    widths_.reset();
    if (painter_.isActive()) painter_.setFont(font_);
}

int TPrinterSurface::LineHeight() const {
    if (!widths_)
        const_cast<TPrinterSurface*>(this)->widths_ =
            std::make_unique<TCharWidths>(font_, &printer_);
    return widths_->LineHeight();
}

int TPrinterSurface::TextWidth(QStringView text, const TTabStops& tabs) const {
    LineHeight(); // makes the widths
    return widths_->Width(text, tabs);
}

void TPrinterSurface::TextOut(int x, int y, QStringView text, const TTabStops& tabs) {
    if (!open_) return;
    LineHeight();
    // drawText places text by its baseline while y is the top of the line, so the ascent is added.
    const double ascent = widths_->Metrics().ascent();
    // Draw the pieces between tabs, each at its tab stop.
    double pos = 0;
    qsizetype start = 0;
    const qsizetype n = text.size();
    // The loop runs one step past the last character so that the final piece is drawn too. For
    // "ab\tc", "ab" is drawn at i = 2, where the tab then moves pos, and "c" at i = 4. Adjacent
    // tabs draw nothing but each still moves pos.
    for (qsizetype i = 0; i <= n; ++i) {
        if (i < n && text[i] != QLatin1Char('\t')) continue;
        if (i > start) {
            const QStringView piece = text.sliced(start, i - start);
            painter_.drawText(QPointF(x + pos, y + ascent), piece.toString());
            pos += widths_->Width(piece, tabs);
        }
        if (i < n) pos = NextTabPosition(pos, tabs, widths_->DefaultTabInterval());
        start = i + 1;
    }
}

void TPrinterSurface::HorizontalRule(int x1, int x2, int y) {
    if (open_) painter_.drawLine(x1, y, x2, y);
}

QSize TPrinterSurface::PageSize() const {
    return printer_.pageLayout().paintRectPixels(printer_.resolution()).size();
}

QPoint TPrinterSurface::Offset() const {
    const QRect paint = printer_.pageLayout().paintRectPixels(printer_.resolution());
    const QRect full = printer_.pageLayout().fullRectPixels(printer_.resolution());
    // The difference of the two corners is the left and top margin in pixels: a paint area
    // starting at (50, 40) on a page starting at (0, 0) gives (50, 40).
    return paint.topLeft() - full.topLeft();
}

int TPrinterSurface::DpiX() const {
    return printer_.logicalDpiX();
}

int TPrinterSurface::DpiY() const {
    return printer_.logicalDpiY();
}

QPaintDevice* TPrinterSurface::Device() {
    return &printer_;
}
