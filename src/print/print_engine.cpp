// TEnhPrint: the page layout of a print run.
#include "print/print_engine.h"

#include "print/print_source.h"
#include "print/text_file_surface.h"

#include "framework/message_boxes.h"
#include "framework/progress_window.h"
#include "platform/clock.h"
#include "platform/file_paths.h"
#include "platform/system_paths.h"
#include "text/split_line.h"
#include "text/stamps.h"

#include <QElapsedTimer>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QScopeGuard>

#include <climits>

namespace {

constexpr char16_t EmDash = u'\u2014';
// The gauge moves (and Cancel is looked at) at least this often, in lines.
constexpr int StepEveryLines = 32;
// Writing a file has no pages to wait for: the gauge moves at most this often (ms).
constexpr int FileStepInterval = 10;

bool IsBlankOrTab(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

} // namespace

// Only the first "%d" becomes the number; later ones stay in the text. With k = 7, "Page %03d"
// gives "Page 007" and "%-3d|" gives "7  |". Both the empty and the given format end in the same
// cut to NumberFormatMaxLength.
QString PageNumberText(const QString& format, int k, TPageNumbers position) {
    QString text;
    if (format.isEmpty()) {
        text = QString::number(k);
        if (position == pnTopCenter || position == pnBottomCenter)
            text = QString(EmDash) + u' ' + text + u' ' + EmDash;
        return text.left(NumberFormatMaxLength);
    }
    // Only an integer conversion is ever formatted: a user's "%s" must not read memory.
    static const QRegularExpression conversion(QStringLiteral("%(-?)(0?)([0-9]{0,2})[dD]"));
    bool done = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c != QLatin1Char('%')) {
            text += c;
            continue;
        }
        // Tested before the conversion, so "%%d" prints as "%d" and does not take the number.
        if (i + 1 < format.size() && format[i + 1] == QLatin1Char('%')) {
            text += c;
            ++i;
            continue;
        }
        // The match is anchored at i. An unanchored search on "5% of %d" would already find the
        // later "%d" at the first percent sign, and the skip below would then be counted from the
        // wrong place.
        const auto m = conversion.match(format, i, QRegularExpression::NormalMatch,
                                        QRegularExpression::AnchorAtOffsetMatchOption);
        if (done || !m.hasMatch()) {
            text += c;
            continue;
        }
        // The pattern lets through two digits at most, so the width is 99 before the cap. No
        // digits convert to 0, and justifying to 0 adds nothing.
        const int width = std::min(m.capturedView(3).toInt(), NumberFormatMaxLength);
        QString number = QString::number(k);
        // A minus sign overrules the zero: filling 7 on the right with zeros for "%-03d" would
        // print 700.
        const QChar fill = m.capturedView(2).isEmpty() || !m.capturedView(1).isEmpty()
                               ? QLatin1Char(' ')
                               : QLatin1Char('0');
        if (!m.capturedView(1).isEmpty())
            number = number.leftJustified(width, fill);
        else
            number = number.rightJustified(width, fill);
        text += number;
        // One less than the match, because the loop's own ++i steps over its last character.
        i += m.capturedLength() - 1;
        done = true;
    }
    return text.left(NumberFormatMaxLength);
}

// The date is built only for the kinds that show it. Without a filter it is the locale's short
// date with the time as HH:mm.
QString PrintInfoText(TPrintInfo info, const QString& title, const QString& dateFilter,
                      const QDateTime& when) {
    const auto date = [&] {
        const QLocale locale;
        if (!dateFilter.isEmpty()) return BuildStamp(when, dateFilter, locale);
        return locale.toString(when.date(), QLocale::ShortFormat) + u' ' +
               locale.toString(when.time(), u"HH:mm");
    };
    switch (info) {
    case piNone:
        return {};
    case piDate:
        return date();
    case piTitle:
        return title;
    case piDateTitle:
        return u'[' + date() + QStringLiteral("] ") + title;
    case piTitleDate:
        return title + QStringLiteral(" [") + date() + u']';
    }
    return {};
}

QString ResolvePrintFile(const QString& printFile, const QString& dataDir) {
    const QString name = printFile.isEmpty() ? QStringLiteral("Print.txt") : printFile;
    return ExtractDir(name).isEmpty() ? JoinPath(dataDir, name) : name;
}

// A null device is replaced here; the other methods use device_ without testing it.
TEnhPrint::TEnhPrint(std::unique_ptr<TPrintDevice> device)
    : device_(device ? std::move(device) : MakeSystemPrintDevice()) {}

TEnhPrint::~TEnhPrint() = default;

// Font and word wrap are taken over at this moment, so later changes in the document need another
// call. Null leaves both as they were.
void TEnhPrint::SetEditor(TPrintSource* editor) {
    editor_ = editor;
    if (editor_) {
        SetDocFont(editor_->Font());
        WordWrap = editor_->WordWrap();
    }
}

void TEnhPrint::SetDocFont(const QFont& font) {
    // The copy is printed in black whatever colour the document shows.
    docFont_ = font;
}

// Asks the device again on each call, so a changed PrintToPdf takes effect. On failure the
// resolution keeps its last values and only hasPrinter_ tells the difference.
bool TEnhPrint::PrepareDevice() {
    device_->SetUsePdf(PrintToPdf);
    QString error;
    if (!device_->Prepare(&error)) {
        hasPrinter_ = false;
        if (!PrintToFile) ShowInfo(error, true);
        return false;
    }
    TPrintSurface& surface = device_->Surface();
    dpiX_ = surface.DpiX();
    dpiY_ = surface.DpiY();
    Tabs().PixelsPerInch = dpiX_;
    hasPrinter_ = true;
    return true;
}

bool TEnhPrint::Execute() {
    // A selection of one or two characters counts as none, the same limit PrintNow uses. A range
    // left at prSelection is then moved to the whole document.
    if (!editor_ || editor_->SelectionLength() < 3) {
        Options &= ~poSelection;
        if (PrintRange == prSelection) PrintRange = prAllPages;
    } else {
        Options |= poSelection;
    }
    // The result is not tested: the dialog opens without a printer too. It comes first so that
    // DialogResolutionX and DialogResolutionY answer with current values.
    PrepareDevice();
    DisableDocFont = editor_ == nullptr;
    // The returned value is the dialog's answer; whether PrintNow managed to print is not part of
    // it.
    const bool accepted = TPrintVcl::Execute();
    if (PrintRequested) PrintNow();
    return accepted;
}

void TEnhPrint::ChooseQuickRange(int selectionLength) {
    if (selectionLength < 101) {
        PrintRange = prAllPages;
    } else {
        Options |= poSelection;
        PrintRange = prSelection;
    }
}

// With the selection range but fewer than three characters selected, the whole text is printed.
void TEnhPrint::PrintNow() {
    if (!editor_ || !editor_->HasLines()) return;
    if (PrintRange == prSelection && editor_->SelectionLength() > 2)
        PrintText(editor_->SelectedText());
    else
        PrintText(editor_->Text());
}

// One print run: the layout state while the text goes out.
class TEnhPrint::TRun {
public:
    // The text is held by reference and buffer_ is a view into it, so it must outlive the run and
    // stay unchanged. This is also why copying a TRun is cheap and leaves its view valid.
    TRun(TEnhPrint& engine, TPrintSurface& out, bool toFile, const QString& text)
        : e_(engine), out_(out), toFile_(toFile), text_(text) {}

    // Lays out one copy; false when printing stopped (range end, Cancel, a write error).
    void Copy();

    // PrintText fills these before Copy runs: L is the number of lines on a page, W the width in
    // pixels that wrapped text may take.
    int L = 1, W = 0, top = 0, left = 0, lineHeight = 1, pageW = 0, pageH = 0;
    QString header, footer;
    TTabStops tabs;
    qint64 takenBefore = 0; // characters of earlier copies, for the gauge
    qint64 gaugeScale = 1;
    bool stopped = false;   // the range ended
    bool cancelled = false; // Cancel was pressed
    // Empty when printing to the printer; printLine then skips the check.
    std::function<bool()> writeFailed;
    // Counts each page laid out, including those before FromPage that are not printed.
    int pages = 0;

private:
    void pageStart(bool forced);
    void printLine(QStringView line);
    void drawMarks();
    void nextSourceLine();

    TEnhPrint& e_;
    TPrintSurface& out_;
    bool toFile_;
    const QString& text_;
    qsizetype pos_ = 0;
    QStringView buffer_; // the rest of the current source line, within the text
    qsizetype bufPos_ = 0;
    // Also set for an empty source line, which is how blank lines reach the page.
    bool haveRest_ = false;
    int page_ = 1;
    bool printThis_ = true;
    bool started_ = false;
    bool marksDrawn_ = false;
    int lineCount_ = 0;
    int y_ = 0;
    int sinceStep_ = 0;
    QElapsedTimer sinceFileStep_;
};

// Takes the next source line without its break; CR LF, a lone CR and a lone LF each count as one.
// "a\r\n\r\nb" gives "a", an empty line and "b". A break at the very end adds no further line,
// since Copy stops once pos_ reaches the end.
void TEnhPrint::TRun::nextSourceLine() {
    const qsizetype n = text_.size();
    qsizetype end = pos_;
    while (end < n && text_[end] != QLatin1Char('\r') && text_[end] != QLatin1Char('\n'))
        ++end;
    buffer_ = QStringView(text_).sliced(pos_, end - pos_);
    bufPos_ = 0;
    pos_ = end;
    if (pos_ < n && text_[pos_] == QLatin1Char('\r')) ++pos_;
    if (pos_ < n && text_[pos_] == QLatin1Char('\n')) ++pos_;
    haveRest_ = true;
}

// The rows follow from the page height and line height, not from the margins. With pageH 3000 and
// lineHeight 50 the header stands at 50 with its rule at 116, the footer at 2900 with its rule at
// 2884.
void TEnhPrint::TRun::drawMarks() {
    marksDrawn_ = true;
    const int headerY = lineHeight;
    const int footerY = pageH - 2 * lineHeight;
    if (e_.PageNumbers != pnNone) {
        const QString number = PageNumberText(e_.NumberFormat(), page_, e_.PageNumbers);
        const int w = out_.TextWidth(number, tabs);
        int x = left;
        switch (e_.PageNumbers) {
        case pnTopRight:
        case pnBottomRight:
            x = pageW - w;
            break;
        case pnTopCenter:
        case pnBottomCenter:
            x = (pageW - w) / 2;
            break;
        default:
            break;
        }
        // Relies on the order of TPageNumbers: the top positions must come up to pnTopCenter, the
        // bottom ones after it.
        const bool onTop = e_.PageNumbers <= pnTopCenter;
        out_.TextOut(x, onTop ? headerY : footerY, number, tabs);
    }
    if (!header.isEmpty()) {
        out_.TextOut(left, headerY, header, tabs);
        out_.HorizontalRule(left, left + W, headerY + lineHeight + lineHeight / 3);
    }
    if (!footer.isEmpty()) {
        out_.TextOut(left, footerY, footer, tabs);
        out_.HorizontalRule(left, left + W, footerY - lineHeight / 3);
    }
}

// Copy calls this only when a line is waiting to be printed, so a form feed at the end of the text
// leaves no empty page behind.
void TEnhPrint::TRun::pageStart(bool) {
    y_ = top;
    lineCount_ = 0;
    // The first page comes with the job; only later ones need NewPage and a new page number.
    if (started_) {
        const bool leftPrinted = printThis_;
        ++page_;
        // Checked before NewPage, so no blank sheet follows the last one: with ToPage 3 the run
        // stops as page_ becomes 4. A ToPage of 0 sets no upper limit.
        if (e_.PrintRange == prPageNums && e_.ToPage > 0 && e_.ToPage < page_) {
            stopped = true;
            return;
        }
        // On the printer a page is ejected only if the one just left was printed. With FromPage 3,
        // pages 1 and 2 are laid out silently, page 3 lands on the job's first sheet, and page 4
        // is the first to call NewPage.
        if (toFile_) {
            out_.NewPage();
        } else if (leftPrinted) {
            out_.NewPage();
            if (e_.OnNewPage) e_.OnNewPage();
        }
        printThis_ = e_.PrintRange != prPageNums || page_ >= e_.FromPage;
        marksDrawn_ = false;
    }
    started_ = true;
    ++pages;
    // A text file gets no page numbers, header or footer.
    if (printThis_ && !toFile_) drawMarks();
    // Cancel answers at least once a page.
    sinceStep_ = StepEveryLines;
}

void TEnhPrint::TRun::printLine(QStringView line) {
    if (toFile_) {
        out_.TextOut(left, y_, line, tabs);
    } else if (printThis_) {
        // Trailing tabs and other control characters are dropped on the printer; the file branch
        // passes the line on unchanged.
        qsizetype end = line.size();
        while (end > 0 && line[end - 1].unicode() < 32)
            --end;
        // Without word wrap a long line is cut at the page's edge: what lies beyond is never
        // seen, and drawing megabytes of it would only cost time.
        if (end > 512) {
            // The measured length doubles until it is wider than the page. A line of 3000
            // characters is tried at 512, 1024 and 2048, then taken whole if all of those fit.
            qsizetype k = 512;
            while (k < end && out_.TextWidth(line.first(k), tabs) <= pageW)
                k = std::min(end, 2 * k);
            end = k;
        }
        if (end > 0) out_.TextOut(left, y_, line.first(end), tabs);
    }
    // pageStart sets the counter to the limit, so the first line of a page always qualifies on the
    // printer. For a file the interval must have passed as well, and the counter simply grows
    // until it has; the first step finds the timer not yet started.
    if (++sinceStep_ >= StepEveryLines &&
        (!toFile_ || !sinceFileStep_.isValid() || sinceFileStep_.elapsed() >= FileStepInterval)) {
        sinceStep_ = 0;
        if (toFile_) sinceFileStep_.start();
        // pos_ already lies behind the current source line, so its unread rest is taken off: at
        // pos_ 100, with 30 of 80 characters used, 50 have been taken.
        const qint64 taken = takenBefore + pos_ - (buffer_.size() - bufPos_);
        StepProgress(int(taken / gaugeScale));
        if (ProgressCancelled()) cancelled = true;
    }
    // A write error ends the run through the same flag as Cancel. PrintText tells them apart by
    // the file's WriteError text.
    if (writeFailed && writeFailed()) cancelled = true;
    y_ += lineHeight;
    ++lineCount_;
}

// Each turn cuts one piece off the source line, opens a page if one is due, prints the piece and
// then decides whether a rest remains. The piece is cut before the page starts, so bufPos_ is
// already behind it when printLine reports progress.
void TEnhPrint::TRun::Copy() {
    printThis_ = e_.PrintRange != prPageNums || e_.FromPage <= 1;
    const TTextWidth widthOf = [this](QStringView s) { return out_.TextWidth(s, tabs); };
    bool forced = false;
    while (!stopped && !cancelled && (haveRest_ || pos_ < text_.size())) {
        if (!haveRest_) nextSourceLine();
        const QStringView rest = buffer_.sliced(bufPos_);
        QStringView line;
        bool forceAfter = false;
        if (e_.WordWrap) {
            const TLineSplit split = SplitLineToWidth(rest, W, widthOf);
            QStringView head = split.piece;
            qsizetype taken = split.taken;
            // Without this bufPos_ would not move and the loop would never end. A surrogate pair
            // is two units but one character, and is kept together.
            if (split.nothingFits && !rest.isEmpty()) {
                // Not even one character fits: it goes on a line of its own, nothing is lost.
                const qsizetype one = rest.size() > 1 && rest[0].isHighSurrogate() ? 2 : 1;
                head = rest.first(one);
                taken = one;
            }
            // Only the fitting piece is searched; a form feed further on turns up with a later
            // piece. From "ab\fcd" the line is "ab", bufPos_ moves on by 3, and "cd" opens the
            // next page.
            const qsizetype ff = head.indexOf(QLatin1Char('\f'));
            if (ff >= 0) {
                line = head.first(ff);
                bufPos_ += ff + 1;
                forceAfter = true;
            } else {
                line = head;
                bufPos_ += taken;
            }
        } else {
            const qsizetype ff = rest.indexOf(QLatin1Char('\f'));
            if (ff >= 0) {
                line = rest.first(ff);
                bufPos_ += ff + 1;
                forceAfter = true;
            } else {
                line = rest;
                bufPos_ = buffer_.size();
            }
        }
        // Three reasons for a new page: nothing printed yet, the page is full, or the previous
        // piece ended in a form feed.
        if (!started_ || lineCount_ >= L || forced) {
            pageStart(forced);
            if (stopped) break;
        }
        printLine(line);
        forced = forceAfter;
        // Blanks at the break are dropped, so a continued line does not begin with them. If only
        // blanks were left, the source line is finished and gives no extra empty line.
        if (e_.WordWrap)
            while (bufPos_ < buffer_.size() && IsBlankOrTab(buffer_[bufPos_]))
                ++bufPos_;
        haveRest_ = bufPos_ < buffer_.size();
    }
}

// Prepares the device, opens the jobs, computes the layout, then runs TRun once per copy and
// closes the jobs. Each early return after a job was opened must abort what is open by then.
bool TEnhPrint::PrintText(const QString& text) {
    if (printing_) return false;
    printing_ = true;
    // Clears the flag on every way out; left set, it would block all later prints.
    const auto done = qScopeGuard([this] { printing_ = false; });
    // Needed for a text file too, because the text is measured on the printer. PrepareDevice stays
    // silent in that case, so the message is shown here.
    if (!PrepareDevice()) {
        if (PrintToFile)
            ShowInfo(QStringLiteral("No printer is available to measure the text."), true);
        return false;
    }
    TPrintSurface& printer = device_->Surface();
    // Used for the gauge alone; a text beyond INT_MAX characters is still laid out in full.
    const int n = int(std::min<qsizetype>(text.size(), INT_MAX));

    // A number at the left or centre takes the row of the header or footer, which is then left
    // out. A number at the right shares the row.
    const bool numbersOnTop = PageNumbers == pnTopLeft || PageNumbers == pnTopCenter;
    const bool numbersBelow = PageNumbers == pnBottompLeft || PageNumbers == pnBottomCenter;
    // Taken once, so header, footer and all copies show the same moment.
    const QDateTime now = CurrentDateTime();
    const QString header =
        numbersOnTop ? QString() : PrintInfoText(PageHeader, Title, DateFilter(), now);
    const QString footer =
        numbersBelow ? QString() : PrintInfoText(PageFooter, Title, DateFilter(), now);

    std::unique_ptr<TTextFileSurface> file;
    if (PrintToFile) {
        // Stored back into the setting: a bare name is a full path after the first run.
        PrintFile = ResolvePrintFile(PrintFile, SettingsDir());
        file = std::make_unique<TTextFileSurface>(PrintFile, printer);
    }

    TPrintJobSettings job;
    job.title = Title;
    job.landscape = Orientation == poLandscape;
    int jobs = 1;
    // Collated copies are left to the printer in one job; otherwise this function lays the text
    // out once per copy, so Copies 3 without Collate gives jobs = 3. A file gets a single copy.
    if (!PrintToFile) {
        if (Collate && Copies >= 2) {
            job.copies = Copies;
            job.collate = true;
        } else {
            jobs = std::max(1, Copies);
        }
    }
    if (printer.SingleDocument() && jobs > 1) {
        // A PDF file is one document: the copies follow one another in it.
        job.copies = 1;
    }
    job.measureOnly = PrintToFile;

    // The font, measured at the printer's resolution. A family that is not installed is
    // replaced by the font system's nearest match (fontconfig maps "Courier" to a monospace
    // font), as every other program does.
    QFont font = docFont_;
    // An empty name leaves the family to the typewriter hint, and a size of 0 keeps the default
    // size.
    if (!UseDocFont) {
        font = QFont();
        font.setStyleHint(QFont::TypeWriter);
        if (!FontName().isEmpty()) font.setFamily(FontName());
        if (FontSize > 0) font.setPointSize(FontSize);
        font.setBold(FontStyles & fsBold);
        font.setItalic(FontStyles & fsItalic);
        font.setUnderline(FontStyles & fsUnderline);
        font.setStrikeOut(FontStyles & fsStrikeOut);
    }

    QString error;
    // The file is opened first, so a bad path ends the run before the printer has a job.
    if (file && !file->BeginJob(job, &error)) {
        ShowInfo(error, true);
        return false;
    }
    if (!printer.BeginJob(job, &error)) {
        if (file) file->AbortJob();
        ShowInfo(error, true);
        return false;
    }
    // Must precede the layout below, which reads LineHeight.
    printer.SetFont(font);
    TPrintSurface& out = file ? static_cast<TPrintSurface&>(*file) : printer;

    TRun run(*this, out, PrintToFile, text);
    const QPoint offset = printer.Offset();
    const QSize page = printer.PageSize();
    layout_ = {};
    // Margins count from the paper's edge, the surface from its own offset: 1 inch at 600 dpi with
    // an offset of 100 gives 500. A margin smaller than the offset becomes 0.
    layout_.left = std::max(0, UnitsToPixels(MarginLeftValue(), LengthUnits(), dpiX_) - offset.x());
    layout_.right =
        std::max(0, UnitsToPixels(MarginRightValue(), LengthUnits(), dpiX_) - offset.x());
    layout_.top = std::max(0, UnitsToPixels(MarginTopValue(), LengthUnits(), dpiY_) - offset.y());
    layout_.bottom =
        std::max(0, UnitsToPixels(MarginBottomValue(), LengthUnits(), dpiY_) - offset.y());
    layout_.lineHeight = std::max(1, printer.LineHeight());
    layout_.width = page.width() - layout_.left - layout_.right;
    // Margins that leave no room for a whole line still give one line per page.
    layout_.linesPerPage =
        std::max(1, (page.height() - layout_.top - layout_.bottom) / layout_.lineHeight);

    // Text going to a file without word wrap never uses the width, so only that case may go on.
    if (layout_.width <= 0 && (WordWrap || !PrintToFile)) {
        printer.AbortJob();
        if (file) file->AbortJob();
        ShowError(QStringLiteral("Error: The left and right margins leave no room for the text "
                                 "on the page!"));
        return false;
    }

    Tabs().PixelsPerInch = dpiX_;
    Tabs().Convert(printer.Device(), font, ttPixels);
    for (int i = 0; i < Tabs().DeviceCount(); ++i)
        run.tabs.stops.push_back(Tabs().DeviceStops()[i]);

    run.L = layout_.linesPerPage;
    run.W = layout_.width;
    run.top = layout_.top;
    run.left = layout_.left;
    run.lineHeight = layout_.lineHeight;
    run.pageW = page.width();
    run.pageH = page.height();
    run.header = header;
    run.footer = footer;
    if (file) run.writeFailed = [&file] { return !file->WriteError().isEmpty(); };

    // Comes after the last early return, so OnEndPrint and CloseProgress below are always reached.
    if (OnStartPrint) OnStartPrint();
    const qint64 total = qint64(jobs) * n;
    // Keeps the gauge's maximum within an int: 5,000,000,000 characters give a scale of 3 and a
    // maximum of 1,666,666,666.
    run.gaugeScale = std::max<qint64>(1, total / INT_MAX + 1);
    ShowProgress(QStringLiteral("Printing Document"),
                 QStringLiteral("Printing \"%1\" ...").arg(Title), 1,
                 int(std::max<qint64>(1, total / run.gaugeScale)));

    bool ok = true;
    for (int copy = 0; copy < jobs && ok && !run.cancelled; ++copy) {
        if (copy > 0 && !PrintToFile) {
            if (printer.SingleDocument()) {
                printer.NewPage();
            } else if (!printer.EndJob(&error) || !printer.BeginJob(job, &error)) {
                ok = false;
                break;
            }
        }
        // Every copy starts from the untouched template, at page 1 and the start of the text. Only
        // cancelled is carried back; stopped is not, so the end of a page range ends one copy and
        // not the others.
        TRun copyRun = run;
        copyRun.takenBefore = qint64(copy) * n;
        copyRun.Copy();
        run.cancelled = copyRun.cancelled;
        layout_.pagesLaidOut += copyRun.pages;
    }

    bool complete = ok && !run.cancelled;
    if (file) {
        // The printer's job served only for measuring here, so it is dropped even after success.
        printer.AbortJob();
        if (complete) {
            complete = file->EndJob(&error);
        } else {
            // After Cancel both texts are empty and the run ends without a message.
            if (error.isEmpty()) error = file->WriteError();
            file->AbortJob();
        }
    } else if (!complete) {
        printer.AbortJob();
    } else {
        complete = printer.EndJob(&error);
    }
    CloseProgress();
    if (OnEndPrint) OnEndPrint();
    if (!complete && !error.isEmpty()) ShowInfo(error, true);
    if (complete && !file && !device_->OutputFile().isEmpty())
        ShowInfo(QStringLiteral("The document was printed to \"%1\".").arg(device_->OutputFile()),
                 false);
    return complete;
}
