// A drawing surface that records what is drawn.
#include "print/recording_surface.h"

#include "print/char_widths.h"

// Keeps each drawing call as an entry in Records, in call order, so that a layout can be checked
// without a printer. PageTexts later sorts the recorded texts into pages. A job refused through
// FailBegin leaves no entry in Records or Jobs.
bool TRecordingSurface::BeginJob(const TPrintJobSettings& job, QString* error) {
    if (!FailBegin.isEmpty()) {
        if (error) *error = FailBegin;
        return false;
    }
    Jobs.push_back(job);
    Records.push_back({Op::BeginJob, 0, 0, 0, job.title});
    return true;
}

bool TRecordingSurface::EndJob(QString*) {
    Records.push_back({Op::EndJob, 0, 0, 0, {}});
    return true;
}

void TRecordingSurface::AbortJob() {
    Records.push_back({Op::AbortJob, 0, 0, 0, {}});
}

void TRecordingSurface::NewPage() {
    Records.push_back({Op::NewPage, 0, 0, 0, {}});
}

int TRecordingSurface::TextWidth(QStringView text, const TTabStops& tabs) const {
    double x = 0;
    for (const QChar c : text)
        x = c == QLatin1Char('\t') ? NextTabPosition(x, tabs, 8 * CharWidth) : x + CharWidth;
    return int(x);
}

void TRecordingSurface::TextOut(int x, int y, QStringView text, const TTabStops&) {
    Records.push_back({Op::Text, x, y, 0, text.toString()});
    // The callback gets a reference into Records, which can dangle once the callback causes
    // another entry to be added.
    if (OnText) OnText(Records.back());
}

void TRecordingSurface::HorizontalRule(int x1, int x2, int y) {
    Records.push_back({Op::Rule, x1, y, x2, {}});
}

std::vector<QStringList> TRecordingSurface::PageTexts() const {
    std::vector<QStringList> pages;
    for (const Record& r : Records) {
        // Beginning a job opens its first page, so a job with one NewPage gives two lists. Text
        // recorded before any job is left out.
        if (r.op == Op::BeginJob || r.op == Op::NewPage)
            pages.emplace_back();
        else if (r.op == Op::Text && !pages.empty())
            pages.back() << r.text;
    }
    return pages;
}
