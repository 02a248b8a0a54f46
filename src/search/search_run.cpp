// The search run: Find Next, Replace and Replace All over the open documents.
#include "search/search_run.h"
#include "framework/wait_cursor.h"

#include "editor/rich_edit.h"
#include "framework/background_work.h"
#include "framework/message_boxes.h"
#include "framework/redraw.h"
#include "text/search_tokens.h"
#include "text/utf8_convert.h"
#include "text/work_progress.h"

#include <QGuiApplication>
#include <QPointer>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

struct TSearchRun::TSettings {
    QString findText;
    TSearchOptions options;
    bool down = true;
    bool searchAll = false;
    bool report = true;
};

namespace {

// Sets a flag for the lifetime of the object, also when an exception leaves the scope.
class TFlagScope {
public:
    explicit TFlagScope(bool& flag) : flag_(flag) { flag_ = true; }
    ~TFlagScope() { flag_ = false; }
    TFlagScope(const TFlagScope&) = delete;
    TFlagScope& operator=(const TFlagScope&) = delete;

private:
    bool& flag_;
};

// Locks a page's change notifications and repainting; one notification follows.
class TPageUpdate {
public:
    explicit TPageUpdate(TPliRichEdit& page) : page_(page) { page_.SetUpdating(true); }
    ~TPageUpdate() { page_.SetUpdating(false); }
    TPageUpdate(const TPageUpdate&) = delete;
    TPageUpdate& operator=(const TPageUpdate&) = delete;

private:
    TPliRichEdit& page_;
};

bool EqualsAsciiIgnoreCase(QStringView a, QStringView b) {
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a[i].unicode(), y = b[i].unicode();
        if (x >= u'a' && x <= u'z') x -= 32;
        if (y >= u'a' && y <= u'z') y -= 32;
        if (x != y) return false;
    }
    return true;
}

// A copy of part of a page's text and where it starts.
struct TPiece {
    QString text;
    qsizetype base = 0;
};

// Moves an offset off the second half of a surrogate pair to the pair's start, as the editor
// does when it copies from there: a one-unit copy that yields two units began inside a pair.
qsizetype CharBoundary(const TPliRichEdit& page, qsizetype offset) {
    return page.TextRange(int(offset), 1).size() == 2 ? offset - 1 : offset;
}

// A copy of [from, to) of the page with both ends on character boundaries.
TPiece CopyOf(const TPliRichEdit& page, qsizetype from, qsizetype to) {
    TPiece piece;
    piece.base = CharBoundary(page, from);
    to = CharBoundary(page, to);
    piece.text = page.TextRange(int(piece.base), int(to - piece.base));
    return piece;
}

// The search works on copies of pieces of the page's text that start small and double, so an
// occurrence near the caret costs little and none costs about one copy of the text. Each piece
// holds one character more at each end for the word rule.
constexpr qsizetype FirstPiece = qsizetype(1) << 16;
constexpr qsizetype LargestPiece = qsizetype(1) << 24;

// The first occurrence lying entirely inside [from, to) of the page, or -1.
qsizetype PageSearchForward(const TPliRichEdit& page, const QString& text, qsizetype from,
                            qsizetype to, TSearchOptions options) {
    const qsizetype n = page.TextLength();
    const qsizetype m = text.size();
    to = std::min(to, n);
    qsizetype a = std::max<qsizetype>(from, 0);
    for (qsizetype piece = FirstPiece; m > 0 && a + m <= to;
         piece = std::min(piece * 2, LargestPiece)) {
        const qsizetype b = std::min(to, a + piece + m - 1); // starts in [a, b - m]
        const TPiece copy = CopyOf(page, a > 0 ? a - 1 : 0, std::min(b + 1, n));
        const qsizetype at = SearchForward(copy.text, text, a - copy.base, b - copy.base, options);
        if (at >= 0) return copy.base + at;
        if (b == to) break;
        a = b - m + 1;
    }
    return -1;
}

// The occurrence starting nearest below `top` and not below `bottom`, or -1.
qsizetype PageSearchBackward(const TPliRichEdit& page, const QString& text, qsizetype top,
                             qsizetype bottom, TSearchOptions options) {
    const qsizetype n = page.TextLength();
    const qsizetype m = text.size();
    if (m == 0 || n == 0 || top < 0 || top > n) return -1;
    bottom = std::max<qsizetype>(bottom, 0);
    qsizetype t = std::min(top, n - m);
    for (qsizetype piece = FirstPiece; t >= bottom; piece = std::min(piece * 2, LargestPiece)) {
        const qsizetype lo = std::max(bottom, t - piece + 1); // starts in [lo, t]
        const TPiece copy = CopyOf(page, lo > 0 ? lo - 1 : 0, std::min(t + m + 1, n));
        const qsizetype at =
            SearchBackward(copy.text, text, t - copy.base, lo - copy.base, options);
        if (at >= 0) return copy.base + at;
        if (lo == bottom) break;
        t = lo - 1;
    }
    return -1;
}

// Down, as the editor's forward search: span -1 puts the caret at the start and searches the
// whole text, 0 from the selection's end to the end, k the k characters after the selection.
// Selects what it finds; on failure the selection stays.
bool FindDown(TPliRichEdit& page, const QString& text, int span, TSearchOptions options) {
    if (span == -1) page.SetSel(0, 0);
    int start = 0, length = 0;
    page.GetSel(start, length);
    const qsizetype from = qsizetype(start) + length;
    const qsizetype to = span <= 0 ? page.TextLength() : from + span;
    const qsizetype at = PageSearchForward(page, text, from, to, options);
    if (at < 0) return false;
    page.SetSel(int(at), int(text.size()));
    return true;
}

// Up: the occurrence starting nearest below `top` and not below `bottom` is selected.
bool FindUp(TPliRichEdit& page, const QString& text, qsizetype top, qsizetype bottom,
            TSearchOptions options) {
    const qsizetype at = PageSearchBackward(page, text, top, bottom, options);
    if (at < 0) return false;
    page.SetSel(int(at), int(text.size()));
    return true;
}

// The text of [from, to) of the concatenation of parts.
QString Slice(std::initializer_list<QStringView> parts, qsizetype from, qsizetype to) {
    QString out;
    out.reserve(std::max<qsizetype>(to - from, 0));
    qsizetype offset = 0;
    for (QStringView part : parts) {
        const qsizetype a = std::clamp<qsizetype>(from - offset, 0, part.size());
        const qsizetype b = std::clamp<qsizetype>(to - offset, 0, part.size());
        if (b > a) out.append(part.sliced(a, b - a));
        offset += part.size();
    }
    return out;
}

// What Replace All does on one page: the occurrences of the first range (from the caret in the
// search direction), then, when `wrap`, those of the rest of the page, each in the text as the
// steps before left it. The changed part is replaced in one step, so the page keeps one undo
// step; the caret ends beside the last replacement.
struct TPageReplacement {
    int count = 0;
    bool wrapped = false; // the last replacement lies in the rest of the page
};

// What Replace All asks of one page, and the replacement worked out for it.
struct TPageJob {
    TPageJob(TPliRichEdit* page, QString text, qsizetype caret, bool wrap)
        : page(page), text(std::move(text)), caret(caret), wrap(wrap) {}
    QPointer<TPliRichEdit> page;
    bool changedMeanwhile = false; // changed while the replacement was worked out: left alone
    QString text;                  // the page's text when Replace All began
    qsizetype caret = 0;
    bool wrap = false;
    // Worked out on the worker thread:
    int count = 0;
    bool wrapped = false;
    qsizetype lo = 0, hi = 0; // the changed span in the old text
    QByteArray middle;        // its new text, as UTF-8
    qsizetype newCaret = 0;
};

// The characters of a page that Replace All searches: the first range, with `wrap` the whole.
qsizetype SearchedLength(const TPageJob& job, bool down) {
    const qsizetype n = job.text.size();
    const qsizetype caret = std::clamp<qsizetype>(job.caret, 0, n);
    return job.wrap ? n : down ? n - caret : caret;
}

// Putting a page's new text together and encoding it costs about half as much as searching it.
qsizetype AssemblyUnits(const TPageJob& job) {
    return job.text.size() / 2;
}

// A page's share of the gauge.
qsizetype WorkUnits(const TPageJob& job, bool down) {
    return SearchedLength(job, down) + AssemblyUnits(job);
}

// Works out the replacement of one page from its text (any thread), telling the meter's stage
// of its units (WorkUnits): the characters searched, then the assembly. False when the meter
// said to stop.
bool ComputeReplacement(TPageJob& job, const QString& findText, const QString& replacement,
                        TSearchOptions options, bool down, TProgressMeter& meter) {
    const qsizetype n = job.text.size();
    const qsizetype caret = std::clamp<qsizetype>(job.caret, 0, n);
    const QStringView all(job.text);
    auto at = [&](qsizetype i) -> char16_t { return i >= 0 && i < n ? all[i].unicode() : 0; };
    // One range as one pass of the meter.
    auto replaceIn = [&](qsizetype from, qsizetype to, char16_t before,
                         char16_t after) -> std::optional<TReplaceRun> {
        TPassMeter pass(meter);
        TReplaceRun run = ReplaceOccurrences(all.sliced(from, to - from), findText, replacement,
                                             options, down, before, after, pass);
        if (pass.Stopped() || !pass.Finish(to - from)) return std::nullopt;
        return run;
    };
    // Down: first [caret, n), then [0, caret). Up: first [0, caret), then [caret, n).
    const qsizetype firstFrom = down ? caret : 0;
    const qsizetype firstTo = down ? n : caret;
    std::optional<TReplaceRun> searched =
        replaceIn(firstFrom, firstTo, at(firstFrom - 1), at(firstTo));
    if (!searched) return false;
    const TReplaceRun first = std::move(*searched);
    TReplaceRun second;
    const qsizetype secondFrom = down ? 0 : caret;
    const qsizetype secondTo = down ? caret : n;
    if (job.wrap) {
        // The rest sees the first range as it has become.
        const char16_t before = down || first.text.isEmpty() ? 0 : first.text.back().unicode();
        const char16_t after = !down || first.text.isEmpty() ? 0 : first.text.front().unicode();
        searched = replaceIn(secondFrom, secondTo, before, after);
        if (!searched) return false;
        second = std::move(*searched);
    } else {
        second.text = all.sliced(secondFrom, secondTo - secondFrom).toString();
    }
    job.count = int(first.count + second.count);
    job.wrapped = second.count > 0;
    if (job.count == 0) return meter.Add(AssemblyUnits(job));

    // The changed span in the old text, and the same span in the new one.
    qsizetype lo = n, hi = 0;
    const TReplaceRun* runs[] = {&first, &second};
    for (const TReplaceRun* run : runs) {
        if (run->count == 0) continue;
        const qsizetype offset = run == &first ? firstFrom : secondFrom;
        lo = std::min(lo, offset + run->firstStart);
        hi = std::max(hi, offset + run->lastEnd);
    }
    // The new text is the lower range's result followed by the upper one's.
    const TReplaceRun& lower = down ? second : first;
    const TReplaceRun& upper = down ? first : second;
    const qsizetype newSize = lower.text.size() + upper.text.size();
    job.middle = EncodeUtf8(Slice({lower.text, upper.text}, lo, newSize - (n - hi)));
    job.lo = lo;
    job.hi = hi;
    // The caret after the step made last: in the wrap-around range when it replaced something.
    const TReplaceRun& lastRun = second.count > 0 ? second : first;
    const qsizetype lastOffset = &lastRun == &lower ? 0 : lower.text.size();
    job.newCaret = lastOffset + lastRun.lastStep + (down ? replacement.size() : 0);
    return meter.Add(AssemblyUnits(job));
}

// Puts a worked-out replacement into its page as one step.
TPageReplacement ApplyReplacement(const TPageJob& job) {
    if (job.count == 0 || !job.page || job.changedMeanwhile) return {};
    TPliRichEdit& page = *job.page;
    const qsizetype from = page.PositionOfOffset(job.lo);
    const qsizetype to = page.PositionOfOffset(job.hi);
    TPageUpdate update(page);
    page.ReplaceBytes(from, to, job.middle);
    page.SetSel(int(job.newCaret), 0);
    return {job.count, job.wrapped};
}

// The text of a page, converted on all cores.
QString PageText(const TPliRichEdit& page) {
    return DecodeUtf8(page.Utf8Text());
}

} // namespace

TSearchRun::TSearchRun(TSearchHost& host, TEnhFind& dlgFind, TEnhRepl& dlgReplace)
    : host_(host), dlgFind_(dlgFind), dlgReplace_(dlgReplace) {}

TSearchRun::TSettings TSearchRun::Settings() const {
    TSettings s;
    const TEnhSearchBase& component =
        searchMode_ == smReplace ? static_cast<const TEnhSearchBase&>(dlgReplace_) : dlgFind_;
    s.findText = component.FindText();
    s.options = SearchOptionsOf(component.Options());
    s.down = component.Options().testFlag(frDown);
    s.searchAll = component.SearchAll();
    s.report = searchMode_ == smReplace ? dlgReplace_.ReportNotFound() : true;
    return s;
}

TPliRichEdit* TSearchRun::CurrentPage() const {
    const int index = host_.CurrentIndex();
    return index >= 0 && index < host_.PageCount() ? host_.Page(index) : nullptr;
}

void TSearchRun::NoteStart() {
    TPliRichEdit* page = CurrentPage();
    searchStartPage_ = page;
    searchStartPos_ = 0;
    searchStartLen_ = 0;
    if (page) page->GetSel(searchStartPos_, searchStartLen_);
}

template <class Component>
void TSearchRun::Open(Component& component, TEnhSearchBase& other, bool replace) {
    if (other.IsOpen()) other.CloseDialog();
    searchMode_ = smNone;
    TPliRichEdit* page = CurrentPage();
    searchStartPage_ = page;
    searchStartPos_ = page ? page->SelStart() : 0;
    const int length = page ? page->SelLength() : 0;
    // Only a short selection is read: a longer one cannot be a search text.
    const QString selected = page && length <= MaxSearchTextLength ? page->SelText() : QString();
    const bool same =
        length <= MaxSearchTextLength && EqualsAsciiIgnoreCase(selected, component.FindText());
    if (component.IsOpen() && same) {
        component.FocusFindNext();
        return;
    }
    // The overwrite caret shows as a one-character selection.
    const int k = length == 1 && page->OverwriteMode() ? 0 : length;
    if (k >= 1 && k <= MaxSearchTextLength) {
        component.SetSearchToken(TextToTokens(selected));
        if (replace) dlgReplace_.SetReplaceEnabled(true);
    }
    if (host_.StayOnTop())
        component.ExecuteModal();
    else
        component.Execute();
}

void TSearchRun::OpenFind() {
    Open(dlgFind_, dlgReplace_, false);
}

void TSearchRun::OpenReplace() {
    Open(dlgReplace_, dlgFind_, true);
}

bool TSearchRun::FindWithRunning(TSearchMode mode) {
    searchMode_ = mode;
    NoteStart();
    TFlagScope running(searchRunning_);
    return FindInDocuments();
}

bool TSearchRun::FindFromFindDialog() {
    return FindWithRunning(smFind);
}

bool TSearchRun::FindFromReplaceDialog() {
    return FindWithRunning(smReplace);
}

bool TSearchRun::SearchAgain() {
    NoteStart();
    return FindInDocuments();
}

bool TSearchRun::NextSearchPage(int& index, TPliRichEdit*& page, bool skipReadOnly) const {
    const int count = host_.PageCount();
    // At most one round: a start page that is no longer open ends the search too.
    for (int steps = 0; steps < count; ++steps) {
        index = index + 1 < count ? index + 1 : 0;
        page = host_.Page(index);
        if (page == searchStartPage_) return false;
        if (page && (!skipReadOnly || !page->ReadOnly())) return true;
    }
    return false;
}

bool TSearchRun::FindInDocuments() {
    const TSettings s = Settings();
    const qsizetype m = s.findText.size();
    int index = host_.CurrentIndex();
    TPliRichEdit* page = CurrentPage();
    bool found = false;
    bool fromSelection = true;
    // Each page is searched at most once per round, so the loop ends even when the pages change.
    for (int pass = 0; page && pass <= host_.PageCount(); ++pass) {
        if (s.down) {
            found = FindDown(*page, s.findText, fromSelection ? 0 : -1, s.options);
        } else {
            const qsizetype top = fromSelection ? page->SelStart() - m : page->TextLength() - m;
            found = FindUp(*page, s.findText, top, 0, s.options);
        }
        if (found || !s.searchAll) break;
        if (NextSearchPage(index, page, searchMode_ == smReplace)) {
            fromSelection = false;
            continue;
        }
        if (page && page == searchStartPage_) {
            // Back at the start: the part of it not searched yet.
            if (s.down) {
                if (searchStartPos_ > 0) {
                    page->SetSel(0, 0);
                    found = FindDown(*page, s.findText, searchStartPos_, s.options);
                    if (!found) page->SetSel(searchStartPos_ + searchStartLen_, 0);
                }
            } else {
                const int n = page->TextLength();
                if (n > 0 && searchStartPos_ < n) {
                    page->SetSel(n, 0);
                    found = FindUp(*page, s.findText, n - 1, searchStartPos_ + searchStartLen_,
                                   s.options);
                    if (!found) page->SetSel(searchStartPos_, 0);
                }
            }
        }
        break;
    }
    if (found) {
        if (index != host_.CurrentIndex()) host_.SelectPage(index);
        host_.UpdateCaretPosition();
        return true;
    }
    if (s.report)
        ShowInfo(QStringLiteral("\"") + s.findText + QStringLiteral("\" not found!"), false);
    return false;
}

bool TSearchRun::ReplaceCheck() const {
    const TPliRichEdit* page = CurrentPage();
    const QString& find = dlgReplace_.FindText();
    // An empty search text is never the selection: Replace would only insert.
    if (!page || find.isEmpty() || page->SelLength() != find.size()) return false;
    const QString selected = page->SelText();
    return dlgReplace_.Options().testFlag(frMatchCase) ? selected == find
                                                       : EqualsAnsiIgnoreCase(selected, find);
}

void TSearchRun::Replace() {
    TPliRichEdit* page = CurrentPage();
    if (!page || page->ReadOnly()) return;
    int start = 0, length = 0;
    page->GetSel(start, length);
    page->SetSelText(dlgReplace_.ReplaceText());
    if (!dlgReplace_.Options().testFlag(frDown)) page->SetSel(start, 0);
}

int TSearchRun::ReplaceAll() {
    searchMode_ = smReplace;
    NoteStart();
    const TSettings s = Settings();
    const QString replacement = dlgReplace_.ReplaceText();
    TPliRichEdit* start = CurrentPage();
    // Down from the selection's start, Up from its end.
    const int caret = s.down ? searchStartPos_ : searchStartPos_ + searchStartLen_;
    if (start) start->SetSel(caret, 0);

    int count = 0;
    {
        TWaitCursor wait;
        TFlagScope running(searchRunning_);
        // The pages in the order of the replacements: the start page from the caret, the other
        // pages, then the rest of the start page. Their texts are copied now; the replacements
        // are worked out on a worker thread while the event loop turns, under the progress
        // window with Cancel, and only then put into the pages, so Cancel changes none.
        struct TPlan {
            std::vector<TPageJob> jobs;
            std::vector<int> indices;
        };
        auto plan = std::make_shared<TPlan>();
        const int startIndex = host_.CurrentIndex();
        if (start && !start->ReadOnly() && !s.findText.isEmpty()) {
            plan->jobs.emplace_back(start, PageText(*start), caret, s.searchAll);
            plan->indices.push_back(startIndex);
        }
        if (start && s.searchAll && !s.findText.isEmpty()) {
            int index = startIndex;
            TPliRichEdit* page = start;
            while (NextSearchPage(index, page, true)) {
                const QString text = PageText(*page);
                const qsizetype from = s.down ? 0 : text.size();
                plan->jobs.emplace_back(page, text, from, false);
                plan->indices.push_back(index);
            }
        }
        if (plan->jobs.empty()) {
            dlgReplace_.ShowReplaceCount(0);
            return 0;
        }
        // Events run while the work does: a page reloaded meanwhile keeps what it got.
        std::vector<QMetaObject::Connection> watches;
        for (TPageJob& job : plan->jobs)
            watches.push_back(QObject::connect(job.page.data(), &TPliRichEdit::OnChange,
                                               job.page.data(),
                                               [&job] { job.changedMeanwhile = true; }));
        const QPointer<TPliRichEdit> startAlive(start);
        TBackgroundWork work(QStringLiteral("Replacing ..."), host_.RedrawWindow());
        const bool ended = work.Run([plan, s, replacement](TWorkControl& control) {
            // The gauge follows the characters searched over all the pages, so it rises
            // evenly also inside one big page, and a Cancel is seen within a piece of text.
            // Each page's new text is put together right after its search.
            TControlProgress progress(control);
            TProgressMeter meter(&progress);
            qsizetype units = 0;
            for (const TPageJob& job : plan->jobs)
                units += WorkUnits(job, s.down);
            meter.Stage(units, 1000);
            for (TPageJob& job : plan->jobs) {
                if (!ComputeReplacement(job, s.findText, replacement, s.options, s.down, meter))
                    return;
                job.text = QString();
            }
            meter.EndStage();
        });
        for (const QMetaObject::Connection& watch : watches)
            QObject::disconnect(watch);
        if (!ended) {
            // Cancelled: every page as it was, the start page's selection again.
            if (startAlive) startAlive->SetSel(searchStartPos_, searchStartLen_);
            return 0;
        }
        std::optional<TRedrawSuspension> suspension;
        if (QWidget* window = host_.RedrawWindow()) suspension.emplace(window);
        // The page of the replacement made last.
        int lastIndex = -1;
        bool startWrapped = false;
        for (size_t k = 0; k < plan->jobs.size(); ++k) {
            const TPageReplacement r = ApplyReplacement(plan->jobs[k]);
            count += r.count;
            if (k == 0 && plan->jobs[k].page == start) {
                if (r.count > 0) lastIndex = plan->indices[k];
                startWrapped = r.wrapped;
            } else if (r.count > 0 && !startWrapped) {
                lastIndex = plan->indices[k];
            }
        }
        if (lastIndex >= 0 && lastIndex != host_.CurrentIndex()) host_.SelectPage(lastIndex);
        if (lastIndex >= 0) host_.UpdateCaretPosition();
    }
    dlgReplace_.ShowReplaceCount(count);
    return count;
}
