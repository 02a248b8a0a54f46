// A drawing surface that records what is drawn, with fixed metrics: for tests of the layout.
#pragma once

#include "print/print_surface.h"

#include <QStringList>

class TRecordingSurface : public TPrintSurface {
public:
    enum class Op { BeginJob, EndJob, AbortJob, NewPage, Text, Rule };
    struct Record {
        Op op;
        int x = 0, y = 0, x2 = 0;
        QString text;
    };

    // Every character is CharWidth pixels wide, every line LineHeight pixels high.
    int CharWidth = 10;
    int Height = 20;
    QSize Page{1000, 1400};
    QPoint PrintOffset{0, 0};
    int Dpi = 100;
    // Opening a job fails with this message when it is not empty.
    QString FailBegin;
    // Called on every line of text drawn (tests press Cancel from here).
    std::function<void(const Record&)> OnText;

    std::vector<Record> Records;
    std::vector<TPrintJobSettings> Jobs;
    QFont Font;

    bool BeginJob(const TPrintJobSettings& job, QString* error) override;
    bool EndJob(QString* error) override;
    void AbortJob() override;
    void NewPage() override;
    void SetFont(const QFont& font) override { Font = font; }
    int LineHeight() const override { return Height; }
    int TextWidth(QStringView text, const TTabStops& tabs) const override;
    void TextOut(int x, int y, QStringView text, const TTabStops& tabs) override;
    void HorizontalRule(int x1, int x2, int y) override;
    QSize PageSize() const override { return Page; }
    QPoint Offset() const override { return PrintOffset; }
    int DpiX() const override { return Dpi; }
    int DpiY() const override { return Dpi; }

    // The texts drawn, page by page of all jobs ("" pages kept), each page's lines in order.
    std::vector<QStringList> PageTexts() const;
};
