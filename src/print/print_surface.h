// The drawing surface the print engine lays pages out on: a printer, a text file or a recorder.
#pragma once

#include <QFont>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringView>

#include <vector>

class QPaintDevice;

// What a print job is opened with.
struct TPrintJobSettings {
    QString title;
    bool landscape = false;
    // The printer's own copy count (collated copies made by the printer).
    int copies = 1;
    bool collate = false;
    // Only measure: no output is made (printing to a file measures on the printer).
    bool measureOnly = false;
};

// Tab stops in device pixels from the start of a line; without stops, tabs fall every
// `interval` pixels (0: the surface's default).
struct TTabStops {
    std::vector<int> stops;
    int interval = 0;
};

class TPrintSurface {
public:
    virtual ~TPrintSurface() = default;

    // Opens the job; false with a message when that fails.
    virtual bool BeginJob(const TPrintJobSettings& job, QString* error) = 0;
    // Ends and sends the job; false with a message when the output could not be completed.
    virtual bool EndJob(QString* error) = 0;
    // Discards the job: nothing of it reaches the output.
    virtual void AbortJob() = 0;
    // Starts the next page of the open job.
    virtual void NewPage() = 0;
    // True when the job is one document that copies follow one after the other (a PDF file):
    // a second copy then starts on a new page instead of in a new job.
    virtual bool SingleDocument() const { return false; }

    virtual void SetFont(const QFont& font) = 0;
    // The font's cell height plus its external leading, in device pixels.
    virtual int LineHeight() const = 0;
    // The width of one line of text in device pixels, its tabs expanded to the stops.
    virtual int TextWidth(QStringView text, const TTabStops& tabs) const = 0;
    // Draws one line of text with its top left at (x, y); tabs go to the stops counted from x.
    virtual void TextOut(int x, int y, QStringView text, const TTabStops& tabs) = 0;
    // A horizontal rule from x1 to x2 at y.
    virtual void HorizontalRule(int x1, int x2, int y) = 0;

    // Size of the printable area in device pixels.
    virtual QSize PageSize() const = 0;
    // The unprintable strip at the left and the top, in device pixels.
    virtual QPoint Offset() const = 0;
    virtual int DpiX() const = 0;
    virtual int DpiY() const = 0;
    // The device tab stops are converted for (null: the screen).
    virtual QPaintDevice* Device() { return nullptr; }
};
