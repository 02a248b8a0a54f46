// The drawing surface on a QPrinter through QPainter: the system's printer or a PDF writer.
#pragma once

#include "print/char_widths.h"
#include "print/print_surface.h"

#include <QPainter>

#include <memory>

class QPrinter;

class TPrinterSurface : public TPrintSurface {
public:
    // The printer is not owned. With a PDF printer the output file is written beside the
    // printer's output file name and takes that name only when the job ends complete.
    explicit TPrinterSurface(QPrinter& printer);
    ~TPrinterSurface() override;

    bool BeginJob(const TPrintJobSettings& job, QString* error) override;
    bool EndJob(QString* error) override;
    void AbortJob() override;
    void NewPage() override;
    bool SingleDocument() const override;

    void SetFont(const QFont& font) override;
    int LineHeight() const override;
    int TextWidth(QStringView text, const TTabStops& tabs) const override;
    void TextOut(int x, int y, QStringView text, const TTabStops& tabs) override;
    void HorizontalRule(int x1, int x2, int y) override;
    QSize PageSize() const override;
    QPoint Offset() const override;
    int DpiX() const override;
    int DpiY() const override;
    QPaintDevice* Device() override;

private:
    bool isPdf() const;
    void removeTemporary();

    QPrinter& printer_;
    QPainter painter_;
    QFont font_;
    std::unique_ptr<TCharWidths> widths_;
    QString finalName_;
    QString tempName_;
    bool open_ = false;
};
