// A drawing surface that writes the printed lines to a text file, measuring on another surface.
#pragma once

#include "print/print_surface.h"

#include <QByteArray>

#include <memory>

class QSaveFile;

// File format: UTF-8 text, each printed line followed by a line feed; a page break is a line
// holding a single form feed. The file is written beside its final name and takes that name
// only when the job ends complete, so a cancelled or failed job leaves the old file as it was.
class TTextFileSurface : public TPrintSurface {
public:
    // `measure` supplies the metrics (the printer's job); it must outlive this surface.
    TTextFileSurface(QString fileName, TPrintSurface& measure);
    ~TTextFileSurface() override;

    bool BeginJob(const TPrintJobSettings& job, QString* error) override;
    bool EndJob(QString* error) override;
    void AbortJob() override;
    void NewPage() override;
    void SetFont(const QFont& font) override { measure_.SetFont(font); }
    int LineHeight() const override { return measure_.LineHeight(); }
    int TextWidth(QStringView text, const TTabStops& tabs) const override {
        return measure_.TextWidth(text, tabs);
    }
    // Writes the text unchanged as one line; x and y are ignored.
    void TextOut(int x, int y, QStringView text, const TTabStops& tabs) override;
    void HorizontalRule(int, int, int) override {}
    QSize PageSize() const override { return measure_.PageSize(); }
    QPoint Offset() const override { return measure_.Offset(); }
    int DpiX() const override { return measure_.DpiX(); }
    int DpiY() const override { return measure_.DpiY(); }
    QPaintDevice* Device() override { return measure_.Device(); }

    // The first write error, empty while none happened.
    const QString& WriteError() const { return writeError_; }

private:
    void flush();

    QString fileName_;
    TPrintSurface& measure_;
    std::unique_ptr<QSaveFile> file_;
    QByteArray buffer_;
    QString writeError_;
};
