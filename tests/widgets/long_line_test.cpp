// Tests of the document editor on very long lines: where characters are drawn, and typing,
// deleting, moving and searching on a line of megabytes.
#include "editor/rich_edit.h"
#include "editor/rich_edit_probe.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using SB = QsciScintillaBase;

class LongLineTest : public ::testing::Test {
protected:
    void SetUp() override {
        edit = std::make_unique<TPliRichEdit>();
        edit->resize(600, 300);
        edit->SetLoading(false);
    }
    void Show() {
        edit->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(edit.get()));
    }
    void Load(const QString& text) {
        edit->SetLoading(true);
        edit->SetText(text);
        edit->SetLoading(false);
    }
    // X of a character relative to the start of its text line.
    double XOf(int offset) const {
        const long pos = long(edit->PositionOfOffset(offset));
        const long line =
            TRichEditProbe::Component(*edit).SendScintilla(SB::SCI_LINEFROMPOSITION, pos);
        const long start =
            TRichEditProbe::Component(*edit).SendScintilla(SB::SCI_POSITIONFROMLINE, line);
        return double(
            TRichEditProbe::Component(*edit).SendScintilla(SB::SCI_POINTXFROMPOSITION, 0, pos) -
            TRichEditProbe::Component(*edit).SendScintilla(SB::SCI_POINTXFROMPOSITION, 0, start));
    }
    // The font the editor draws its text with, as Qt lays it out: without shaping or kerning.
    QFont DrawingFont() const {
        char face[256] = {};
        TRichEditProbe::Component(*edit).SendScintilla(SB::SCI_STYLEGETFONT, SB::STYLE_DEFAULT,
                                                       face);
        QFont f(QString::fromUtf8(face));
        f.setPointSizeF(double(TRichEditProbe::Component(*edit).SendScintilla(
                            SB::SCI_STYLEGETSIZEFRACTIONAL, SB::STYLE_DEFAULT)) /
                        double(SB::SC_FONT_SIZE_MULTIPLIER));
        f.setStyleStrategy(QFont::PreferNoShaping);
        f.setKerning(false);
        return f;
    }
    // A line of words, length characters long, without a line break.
    static QString Words(int length) {
        static const char* const words[] = {"lorem", "Ipsum", "AVATAR", "wolf", "fi", "zäh",
                                            "Ω",     "жук",   "x",      "tea,", "(a)"};
        QString s;
        s.reserve(length + 8);
        for (int i = 0; s.size() < length; ++i) {
            s += QString::fromUtf8(words[(i * 7) % std::size(words)]);
            s += QLatin1Char(' ');
        }
        s.truncate(length);
        return s;
    }

    // A line of Hebrew words, length characters long.
    static QString Hebrew(int length) {
        static const char* const words[] = {"שלום", "עולם", "אבגד", "ספר", "מה"};
        QString s;
        for (int i = 0; s.size() < length; ++i) {
            s += QString::fromUtf8(words[(i * 3) % std::size(words)]);
            s += QLatin1Char(' ');
        }
        s.truncate(length);
        return s;
    }

    std::unique_ptr<TPliRichEdit> edit;
};

// The caret and selection of every character sit where Qt draws the character: what the
// editor measures is what the screen shows, for fonts of both kinds and for each script.
TEST_F(LongLineTest, CharactersAreMeasuredWhereTheyAreDrawn) {
    struct Case {
        const char* family;
        QString text;
        bool everyCharacter; // else only the end of each run is compared
    };
    const Case cases[] = {
        {"DejaVu Sans", QStringLiteral("AVATAR Wolf, fi office; Täve"), true},
        {"DejaVu Sans", QStringLiteral("Ωμέγα и жук: ÆØÅ æøå ß ĳ ŀ ǅ"), true},
        {"DejaVu Sans Mono", QStringLiteral("mono: iiii WWWW ..,, é ü"), true},
        // Runs that need Qt's layout: three-byte characters, combining marks.
        {"DejaVu Sans", QStringLiteral("€ price 12 € ↔ arrows"), false},
        {"DejaVu Sans", QStringLiteral("e\u0301a\u0308o\u0323 combining"), false},
        // Long enough to be cut into many runs: positions add up across them.
        {"DejaVu Sans", Words(6000), true},
        // Right-to-left text takes its width, also cut into runs, in a line of its own or
        // between left-to-right words.
        {"DejaVu Sans", QStringLiteral("abc \u05e9\u05dc\u05d5\u05dd def"), false},
        {"DejaVu Sans", Hebrew(6000), false},
    };
    Show();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.family) + ": " + c.text.left(40).toStdString());
        edit->setFont(QFont(QString::fromLatin1(c.family), 11));
        Load(c.text);
        const QFontMetricsF metrics(DrawingFont(), edit->viewport());
        if (c.everyCharacter) {
            for (int i = 0; i <= c.text.size(); i += (c.text.size() > 100 ? 37 : 1))
                ASSERT_NEAR(XOf(i), metrics.horizontalAdvance(c.text.left(i)), 1.0) << "at " << i;
        }
        EXPECT_NEAR(XOf(c.text.size()), metrics.horizontalAdvance(c.text), 1.0);
        // Positions grow along the text.
        for (int i = 1; i <= c.text.size(); i += (c.text.size() > 100 ? 7 : 1))
            ASSERT_GE(XOf(i), XOf(i - 1)) << "at " << i;
    }
}

// After typing or deleting in a long line, where its characters stand is what a fresh layout of
// the new text says: the part before the edit is kept, the rest measured again.
TEST_F(LongLineTest, EditsLeaveTheLineMeasuredAsANewLayoutWould) {
    const QString texts[] = {
        Words(20000),
        Words(3000) + QStringLiteral("\tcol\t\ttabs ") + Words(3000) + QStringLiteral("\tend"),
        Words(2000) + QStringLiteral("e\u0301a\u0308 € 漢字 ") + Words(2000) +
            QStringLiteral("e\u0301 ") + Words(500),
        // Combining marks, measured by Qt's layout all through.
        QStringLiteral("e\u0301").repeated(4000),
        // Right-to-left words, measured in the order they are stored.
        Hebrew(9000),
    };
    Show();
    edit->setFont(QFont(QStringLiteral("DejaVu Sans"), 11));
    TPliRichEdit fresh;
    fresh.resize(edit->size());
    fresh.SetLoading(false);
    fresh.setFont(edit->font());
    fresh.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fresh));
    edit->setFocus();
    // Without stops of the user's, and with uneven ones before the grid.
    for (const char* tabs : {"", "0.5;1.25"}) {
        edit->SetTabSettings(QString::fromLatin1(tabs));
        fresh.SetTabSettings(QString::fromLatin1(tabs));
        for (const QString& start : texts) {
            SCOPED_TRACE(std::string("tab stops ") + tabs);
            Load(start);
            QString text = start;
            struct Edit {
                int at; // from the end when negative
                const char* typed;
                int deleted;
            };
            // At the start the rest of the line moves by the edit's width; a tab after it may take
            // the change up.
            const Edit edits[] = {{-1, "x", 0},     {4000, "W", 0},      {4001, "", 1},
                                  {2, "AV ", 0},    {-10, "", 3},        {5000, "ü\t", 0},
                                  {6100, "", 40},   {0, "W", 0},         {0, "", 1},
                                  {0, "\t", 0},     {1, "iii", 0},       {0, "", 2},
                                  {3, "\u05e9", 0}, {7000, "e\u0301", 0}};
            for (const Edit& e : edits) {
                const int at =
                    e.at < 0 ? int(text.size()) + e.at : std::min(e.at, int(text.size()));
                SCOPED_TRACE("edit at " + std::to_string(at) + " of " +
                             std::to_string(text.size()));
                edit->SetSel(at, 0);
                for (int i = 0; i < e.deleted; ++i)
                    QTest::keyClick(edit.get(), Qt::Key_Delete);
                text.remove(at, e.deleted);
                const QString typed = QString::fromUtf8(e.typed);
                for (QChar c : typed) {
                    if (c == QLatin1Char('\t'))
                        QTest::keyClick(edit.get(), Qt::Key_Tab);
                    else
                        QTest::sendKeyEvent(QTest::KeyAction::Click, edit.get(), Qt::Key_unknown,
                                            QString(c), Qt::NoModifier);
                }
                text.insert(at, typed);
                ASSERT_EQ(edit->Text(), text);
                ASSERT_EQ(edit->SelStart(), at + typed.size());
                ASSERT_EQ(edit->LineCount(), 1);
                fresh.SetLoading(true);
                fresh.SetText(text);
                fresh.SetLoading(false);
                // Unscrolled, so that both round their positions alike.
                TRichEditProbe::Component(*edit).SendScintilla(SB::SCI_SETXOFFSET, 0L);
                for (int i = 0; i <= text.size(); i += (i < at - 50 || i > at + 50 ? 23 : 1)) {
                    if (i > 0 && text[i - 1].isHighSurrogate()) continue;
                    const long pos = long(fresh.PositionOfOffset(i));
                    ASSERT_NEAR(XOf(i),
                                double(TRichEditProbe::Component(fresh).SendScintilla(
                                           SB::SCI_POINTXFROMPOSITION, 0, pos) -
                                       TRichEditProbe::Component(fresh).SendScintilla(
                                           SB::SCI_POINTXFROMPOSITION, 0, 0L)),
                                0.5)
                        << "at " << i;
                }
            }
        }
    }
}

// Every tab of a line of two million tabs takes room, also where the line is wider than a float
// holds whole pixels, with and without stops of the user's.
TEST_F(LongLineTest, TabsFarIntoALongLineStillAdvance) {
    const QString text = QString(2000000, QLatin1Char('\t')) + QStringLiteral("end");
    Show();
    for (const char* settings : {"", "0.5;1.25"}) {
        SCOPED_TRACE(settings);
        edit->SetTabSettings(QString::fromLatin1(settings));
        Load(text);
        TRichEditProbe::Component(*edit).SendScintilla(SB::SCI_SETXOFFSET, 0L);
        double last = XOf(1000000);
        for (int i = 1000000 + 99991; i <= int(text.size()); i += 99991) {
            const double x = XOf(i);
            ASSERT_GT(x, last + 99991 * 10.0) << "at " << i;
            last = x;
        }
        EXPECT_GT(XOf(int(text.size())), XOf(int(text.size()) - 4));
    }
}

// Typing, deleting, moving and searching on a line of 3 MB keep the text exact.
TEST_F(LongLineTest, EditingAMegabyteLineKeepsItsText) {
    QString text = Words(3 << 20);
    text.replace(1500000, 6, QStringLiteral("MARKER"));
    Load(text);
    Show();
    edit->setFocus();

    edit->SetSel(int(text.size()), 0);
    QTest::keyClicks(edit.get(), QStringLiteral("end!"));
    text += QStringLiteral("end!");
    QTest::keyClick(edit.get(), Qt::Key_Home);
    EXPECT_EQ(edit->SelStart(), 0);
    QTest::keyClicks(edit.get(), QStringLiteral("Start "));
    text.prepend(QStringLiteral("Start "));
    QTest::keyClick(edit.get(), Qt::Key_End);
    EXPECT_EQ(edit->SelStart(), text.size());
    QTest::keyClick(edit.get(), Qt::Key_Backspace);
    text.chop(1);
    QTest::keyClick(edit.get(), Qt::Key_Left);
    QTest::keyClick(edit.get(), Qt::Key_Left);
    EXPECT_EQ(edit->SelStart(), text.size() - 2);
    QTest::keyClick(edit.get(), Qt::Key_Delete);
    text.remove(text.size() - 2, 1);
    EXPECT_EQ(edit->TextLength(), text.size());
    EXPECT_EQ(edit->Text(), text);
    EXPECT_EQ(edit->LineCount(), 1);

    // In the middle: the search finds the marker, and typing over the selection replaces it.
    edit->SetSel(0, 0);
    ASSERT_TRUE(edit->FindNext(QStringLiteral("MARKER"), -1, {true, false}));
    EXPECT_EQ(edit->SelStart(), 1500006);
    EXPECT_EQ(edit->SelLength(), 6);
    QTest::keyClicks(edit.get(), QStringLiteral("m"));
    text.replace(1500006, 6, QStringLiteral("m"));
    EXPECT_EQ(edit->Text(), text);
    EXPECT_TRUE(edit->Modified());

    // Undo takes the edits back in turn, the last first.
    edit->Undo();
    EXPECT_EQ(edit->TextRange(1500006, 6), QStringLiteral("MARKER"));
}

// Line starts found while loading, pasting and deleting, whatever the breaks: CR LF, lone CR and
// lone LF, runs without any longer than the pieces a load is inserted in, and a CR LF pair cut
// between two of those pieces.
TEST_F(LongLineTest, LinesStartAfterEveryKindOfBreak) {
    // Where lines start in UTF-8 text, as any reader of it would say.
    const auto lineStarts = [](const QByteArray& bytes) {
        std::vector<long> starts{0};
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            if (bytes[i] == '\n' ||
                (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n')))
                starts.push_back(long(i + 1));
        }
        return starts;
    };
    const auto editorStarts = [this] {
        QsciScintilla& sci = TRichEditProbe::Component(*edit);
        std::vector<long> starts;
        for (long line = 0, n = sci.SendScintilla(SB::SCI_GETLINECOUNT); line < n; ++line)
            starts.push_back(sci.SendScintilla(SB::SCI_POSITIONFROMLINE, line));
        return starts;
    };
    const QString mib(1 << 20, QLatin1Char('m'));
    struct TCase {
        const char* name;
        QString text;
    };
    const TCase cases[] = {
        {"mixed breaks", QStringLiteral("a\r\nb\rc\nd\n\n\r\r\n\re")},
        {"only LF, long lines", mib + QStringLiteral("\n") + mib + QStringLiteral("\nx\n")},
        {"only CR", QStringLiteral("\r") + mib + QStringLiteral("\r\r")},
        {"CR LF cut between pieces", mib.left((1 << 20) - 1) + QStringLiteral("\r\n") + mib},
        {"no break", mib + mib + mib},
        {"breaks at both ends", QStringLiteral("\n") + mib + QStringLiteral("\r")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        Load(c.text);
        EXPECT_EQ(editorStarts(), lineStarts(c.text.toUtf8()));
        // Pasted into a line, joining a CR before it with an LF it starts with.
        QString pasted = c.text;
        pasted.insert(1, QStringLiteral("\n1\r2\r\n3\r"));
        edit->SetSel(1, 0);
        edit->SetSelText(QStringLiteral("\n1\r2\r\n3\r"));
        EXPECT_EQ(editorStarts(), lineStarts(pasted.toUtf8()));
        const auto remove = [&](int from, int length) {
            pasted.remove(from, length);
            edit->SetSel(from, length);
            edit->SetSelText(QString());
            EXPECT_EQ(editorStarts(), lineStarts(pasted.toUtf8())) << "deleted at " << from;
        };
        // Deleted: "2\r" (the CR before it and the LF after it become one break), then all but
        // two characters at each end, across the long runs.
        remove(4, 2);
        remove(2, int(pasted.size()) - 4);
    }
}

// After a large load the buffer's gap is at the end of the text; while the window waits it
// follows the caret, so that the first key typed far from the end copies little. It stays put
// while the text is held for another thread to read in place.
TEST_F(LongLineTest, TheGapFollowsTheCaretWhileTheWindowWaits) {
    constexpr qsizetype kSlice = qsizetype(32) << 20;
    const QString line = Words(99) + QStringLiteral("\r\n");
    QString text;
    text.reserve(100 << 20);
    while (text.size() < (100 << 20))
        text += line;
    Load(text);
    Show();
    edit->setFocus();
    QsciScintilla& sci = TRichEditProbe::Component(*edit);
    const auto gap = [&sci] { return qsizetype(sci.SendScintilla(SB::SCI_GETGAPPOSITION)); };
    const auto caret = [&sci] { return qsizetype(sci.SendScintilla(SB::SCI_GETCURRENTPOS)); };
    const auto gapNearCaret = [&] {
        return QTest::qWaitFor([&] { return std::abs(gap() - caret()) <= kSlice; }, 5000);
    };
    ASSERT_EQ(caret(), 0);
    EXPECT_GT(gap(), kSlice) << "the load left the gap at the end";
    EXPECT_TRUE(gapNearCaret());
    QTest::keyClicks(edit.get(), QStringLiteral("first "));
    text.prepend(QStringLiteral("first "));

    // Held, the text stays where it is however long the window waits.
    QTest::keyClick(edit.get(), Qt::Key_End, Qt::ControlModifier);
    std::unique_ptr<TPliRichEdit::TTextHold> hold = edit->HoldText();
    const std::array<QByteArrayView, 2> pieces = hold->Pieces();
    const qsizetype heldGap = gap();
    QTest::qWait(300);
    EXPECT_EQ(gap(), heldGap);
    EXPECT_EQ(hold->Pieces()[0].data(), pieces[0].data());
    EXPECT_EQ(hold->Pieces()[0].size() + hold->Pieces()[1].size(), qsizetype(text.toUtf8().size()));
    hold.reset();
    EXPECT_TRUE(gapNearCaret());
    QTest::keyClicks(edit.get(), QStringLiteral(" last"));
    text += QStringLiteral(" last");
    EXPECT_EQ(edit->Text(), text);
}

// Word wrap cuts the long line into display lines the length of the window; the far end is
// drawn after a jump there, with the characters measured as at the start.
TEST_F(LongLineTest, WrappedLongLineIsCutAndDrawnToItsEnd) {
    edit->setFont(QFont(QStringLiteral("DejaVu Sans Mono"), 10));
    const QString text = Words(1 << 20) + QStringLiteral("TAIL");
    Load(text);
    Show();
    edit->ChangeWordWrap(true);
    // The line is wrapped in idle time; then the jump to its end scrolls there.
    QTest::qWait(100);
    edit->SetSel(int(text.size()), 0);
    QApplication::processEvents();
    const int perLine = int(edit->viewport()->width() /
                            QFontMetricsF(edit->font()).horizontalAdvance(QLatin1Char('m')));
    EXPECT_GT(edit->LineCount(), text.size() / perLine);
    EXPECT_LT(edit->LineCount(), 2 * (text.size() / perLine) + 2);
    EXPECT_EQ(edit->LineFromChar(int(text.size())), edit->LineCount() - 1);

    // Something is drawn on the caret's display line, near the bottom or top of the window.
    const QImage shot = edit->viewport()->grab().toImage();
    const long y = TRichEditProbe::Component(*edit).SendScintilla(
        SB::SCI_POINTYFROMPOSITION, 0, long(edit->PositionOfOffset(int(text.size()))));
    ASSERT_GE(y, 0);
    ASSERT_LT(y, shot.height());
    const long lineHeight = TRichEditProbe::Component(*edit).SendScintilla(SB::SCI_TEXTHEIGHT, 0);
    int dark = 0;
    for (int row = int(y); row < std::min(shot.height(), int(y + lineHeight)); ++row)
        for (int x = 0; x < shot.width(); ++x)
            if (qGray(shot.pixel(x, row)) < 128) ++dark;
    EXPECT_GT(dark, 20);
}

} // namespace
