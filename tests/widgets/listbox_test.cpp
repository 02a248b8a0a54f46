// Tests of TPliListbox: click-to-deselect, drag notification, drawing, tab stops, extent, items.
#include "controls/pli_listbox.h"
#include "support/qt_printers.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Sends mouse and key events to a TPliListbox or calls its item functions, then reads back the
// selection, the signal counts, the scroll width or the drawn pixels. Tests that click, type or
// draw fill a ListFixture and call Show(), which also runs the list's Loaded() step. Tests that
// need only the items or the palette may use a bare list without a form. Signal spies are mostly
// created after Show(), so that they count only what the test itself causes.
struct ListFixture {
    QWidget form;
    TPliListbox* list;
    explicit ListFixture(const QStringList& items) {
        form.resize(300, 200);
        list = new TPliListbox(&form);
        list->setGeometry(0, 0, 300, 200);
        for (const QString& text : items)
            list->AddString(text);
    }
    // The window is activated so that key events and focus work, and Loaded() runs last, when the
    // items and the options set beforehand are in place.
    void Show() {
        form.show();
        QApplication::setActiveWindow(&form);
        list->Loaded();
    }
    // The result is in viewport coordinates, which is why the mouse events go to the viewport and
    // not to the list.
    QPoint ItemCenter(int index) const { return list->visualItemRect(list->item(index)).center(); }
    void Click(int index) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, ItemCenter(index));
    }
    // Lets a test state the held buttons itself. The argument button is the one that changed and
    // buttons are those still down, so a drag move passes NoButton with LeftButton held. The event
    // is handled before sendEvent() returns.
    void Send(QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent event(type, pos, list->viewport()->mapToGlobal(pos), button, buttons,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(list->viewport(), &event);
    }
    QImage Grab() const { return list->viewport()->grab().toImage(); }
};

// qGray() gives a brightness from 0 to 255, so the lower half counts as dark.
bool IsDark(QRgb c) {
    return qGray(c) < 128;
}

} // namespace

TEST(PliListboxClick, ASecondClickDeselectsWithToggleAndAllowNull) {
    struct Row {
        bool allowToggle;
        bool allowNull;
        int afterSecondClick;
        // Only with both options on does the second click deselect, which makes two changes. In
        // the other rows item 1 stays selected and the second click causes no signal.
        int changes;
    } rows[] = {{true, true, -1, 2}, {false, true, 1, 1}, {true, false, 1, 1}};
    for (const Row& row : rows) {
        ListFixture f({"one", "two", "three"});
        f.list->SetAllowToggle(row.allowToggle);
        f.list->SetAllowNull(row.allowNull);
        f.Show();
        QSignalSpy changes(f.list, &TPliListbox::OnChange);
        f.Click(1);
        EXPECT_EQ(f.list->ItemIndex(), 1);
        f.Click(1);
        EXPECT_EQ(f.list->ItemIndex(), row.afterSecondClick)
            << "toggle " << row.allowToggle << " null " << row.allowNull;
        EXPECT_EQ(changes.count(), row.changes);
        // In the first row the selection is empty again, as it was at the start, and still counts
        // as modified.
        EXPECT_TRUE(f.list->SelectionModified());
    }
}

TEST(PliListboxClick, ReadOnlyIgnoresTheLeftButton) {
    ListFixture f({"one", "two"});
    f.list->SetReadOnly(true);
    f.Show();
    f.Click(1);
    EXPECT_EQ(f.list->ItemIndex(), -1);
}

TEST(PliListboxClick, KeysChangeTheSelectionLikeClicks) {
    ListFixture f({"one", "two"});
    f.Show();
    f.list->setFocus();
    QSignalSpy modified(f.list, &TPliListbox::OnModified);
    // Setting the index in code raises no OnModified, so the two key presses alone make up the
    // count of 2.
    f.list->SetItemIndex(0);
    QTest::keyClick(f.list, Qt::Key_Down);
    EXPECT_EQ(f.list->ItemIndex(), 1);
    QTest::keyClick(f.list, Qt::Key_Up);
    EXPECT_EQ(f.list->ItemIndex(), 0);
    EXPECT_EQ(modified.count(), 2);
}

TEST(PliListboxDrag, FourPixelsDoNotFireFivePixelsFireOnce) {
    // One distance just below the threshold, one on it and one well past it, to show that going on
    // after the fifth pixel fires no second time.
    for (const int distance : {4, 5, 12}) {
        ListFixture f({"one", "two"});
        f.Show();
        QSignalSpy drags(f.list, &TPliListbox::OnMouseDrag);
        const QPoint start = f.ItemCenter(0);
        f.Send(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
        // Moves one pixel at a time, so the list sees the exact step on which the threshold is
        // reached.
        for (int step = 1; step <= distance; ++step)
            f.Send(QEvent::MouseMove, start + QPoint(step, 0), Qt::NoButton, Qt::LeftButton);
        f.Send(QEvent::MouseButtonRelease, start + QPoint(distance, 0), Qt::LeftButton,
               Qt::NoButton);
        ASSERT_EQ(drags.count(), distance >= 5 ? 1 : 0) << distance << " pixels";
        if (!drags.isEmpty()) {
            // The signal carries the place of the press, not the place five pixels on where it
            // fired.
            EXPECT_EQ(drags.first().at(1).toInt(), start.x()) << "the position it started at";
            EXPECT_EQ(drags.first().at(2).toInt(), start.y());
        }
    }
}

TEST(PliListboxDrag, AMoveOfFourPixelsAloneNeverFires) {
    ListFixture f({"one", "two"});
    f.Show();
    QSignalSpy drags(f.list, &TPliListbox::OnMouseDrag);
    const QPoint start = f.ItemCenter(1);
    f.Send(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    // Four pixels on both axes are 8 in sum and about 5.7 in a straight line, yet nothing fires:
    // each axis is measured by itself.
    f.Send(QEvent::MouseMove, start + QPoint(4, -4), Qt::NoButton, Qt::LeftButton);
    f.Send(QEvent::MouseButtonRelease, start + QPoint(4, -4), Qt::LeftButton, Qt::NoButton);
    // After the release the old press must be forgotten, so even a move of 20 pixels without a
    // button does nothing.
    f.Send(QEvent::MouseMove, start + QPoint(20, 0), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(drags.count(), 0);
}

TEST(PliListboxDrag, ADragSelectsTheItemItStartedOn) {
    ListFixture f({"one", "two"});
    f.list->SetMultiSelect(true);
    f.Show();
    f.list->item(0)->setSelected(true);
    QSignalSpy drags(f.list, &TPliListbox::OnMouseDrag);
    const QPoint start = f.ItemCenter(1);
    f.Send(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    // Undoes the selection made by the press, so the check at the end can only pass if the drag
    // selects the item again.
    f.list->item(1)->setSelected(false);
    f.Send(QEvent::MouseMove, start + QPoint(5, 0), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(drags.count(), 1);
    EXPECT_TRUE(f.list->item(1)->isSelected());
}

TEST(PliListboxTabs, AOneInchStopPutsTheSecondLetterAnInchFromTheTextStart) {
    ListFixture f({QStringLiteral("a\tH")});
    // Tab settings are in inches, so the expected pixel position follows from the screen's dpi.
    f.list->SetTabSettings(QStringLiteral("1"));
    f.Show();
    const int dpi = f.list->logicalDpiX();
    const QImage image = f.Grab();
    const QRect rect = f.list->visualItemRect(f.list->item(0));
    int firstDark = -1;
    // Starts at 20 to pass over the "a" at the left edge, then goes column by column to the first
    // dark pixel.
    for (int x = 20; x < image.width() && firstDark < 0; ++x)
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            if (IsDark(image.pixel(x, y))) {
                firstDark = x;
                break;
            }
    // H has no left bearing to speak of: it starts at the stop, 2 pixels in.
    EXPECT_GE(firstDark, 2 + dpi);
    // Two pixels are left for the letter's own bearing: at 96 dpi a first dark column from 98 to
    // 100 passes.
    EXPECT_LE(firstDark, 2 + dpi + 2);

    const QString widest = QStringLiteral("a\tH");
    // The extent is the width of the text with its tabs expanded, plus the width of one "m" as
    // room at the end.
    const int expected =
        TabbedTextWidth(f.list->viewport(), f.list->font(), widest, f.list->TabList().DeviceCount(),
                        f.list->TabList().DeviceStops()) +
        TextWidth(f.list->viewport(), f.list->font(), QStringLiteral("m"));
    EXPECT_EQ(f.list->ScrollWidth(), expected);
    EXPECT_GT(f.list->ScrollWidth(), dpi);
}

TEST(PliListboxExtent, FollowsTheWidestItem) {
    ListFixture f({"short"});
    f.Show();
    const int shortWidth = f.list->ScrollWidth();
    EXPECT_EQ(shortWidth, f.list->ItemWidth(QStringLiteral("short")));
    // 200 wide letters can't fit into the 300 pixel list, so a scroll range has to appear.
    const QString longText(200, QLatin1Char('W'));
    f.list->AddString(longText);
    EXPECT_EQ(f.list->ScrollWidth(), f.list->ItemWidth(longText));
    EXPECT_GT(f.list->horizontalScrollBar()->maximum(), 0) << "scrolls sideways";
    f.list->DeleteString(f.list->IndexOfText(longText));
    // Once the widest item is gone the extent has to shrink to the widest one left, so remembering
    // a maximum alone is not enough.
    EXPECT_EQ(f.list->ScrollWidth(), shortWidth);
    f.list->Clear();
    // An empty list has no extent at all, not even the extra room added after a text.
    EXPECT_EQ(f.list->ScrollWidth(), 0);
}

TEST(PliListboxDrawing, AttributesFromTheHandler) {
    const QString text = QStringLiteral("HHHHHHHH");
    // The same text in each row means that differences in the pixels come from the attributes
    // alone.
    ListFixture f({text, text, text, text, text});
    f.list->SetCustomColor(QColor(255, 0, 0));
    QObject::connect(
        f.list, &TPliListbox::OnAskItemAttr, &f.form, [](TPliListbox*, int index, TItemAttr& attr) {
            // Indexed by row: plain, bold, struck out, custom colour together with grey, and grey
            // alone. Row 0 is the baseline for the others.
            const TItemAttr byRow[] = {0, iaBold, iaStrikeOut, iaCustomColor | iaGrey, iaGrey};
            attr = byRow[index];
        });
    f.Show();
    const QImage image = f.Grab();
    auto rowRect = [&](int i) { return f.list->visualItemRect(f.list->item(i)); };
    // Counts the pixels of one row that pass the given test, within the first 150 columns.
    auto count = [&](int i, auto test) {
        int n = 0;
        const QRect r = rowRect(i);
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = 0; x < 150; ++x)
                if (test(image.pixel(x, y))) ++n;
        return n;
    };
    // The limit is above the middle so that the softened edges of the letters count as ink too.
    auto inked = [](QRgb c) { return qGray(c) < 200; };
    const int normal = count(0, inked);
    EXPECT_GT(normal, 0);
    EXPECT_GT(count(1, inked), normal) << "bold";
    // Struck out: one line of the row is inked over the whole text width.
    const QRect struck = rowRect(2);
    const int textWidth = QFontMetrics(f.list->font()).horizontalAdvance(text);
    int longestRun = 0;
    for (int y = struck.top(); y <= struck.bottom(); ++y) {
        int run = 0;
        // Counts the inked pixels of one line, adjacent or not. Without a strike line the gaps
        // between the letters keep the count well below the text width.
        for (int x = 2; x < 2 + textWidth; ++x)
            if (inked(image.pixel(x, y))) ++run;
        longestRun = qMax(longestRun, run);
    }
    EXPECT_GE(longestRun, textWidth - 2);
    auto reddish = [](QRgb c) { return qRed(c) > 200 && qGreen(c) < 120 && qBlue(c) < 120; };
    // Row 3 has both colour attributes set, and the custom colour has to win.
    EXPECT_GT(count(3, reddish), 0) << "custom colour before grey";
    EXPECT_EQ(count(0, reddish), 0);
    const QColor grey = f.list->palette().color(QPalette::Disabled, QPalette::Text);
    auto greyish = [&](QRgb c) {
        return std::abs(qRed(c) - grey.red()) < 8 && std::abs(qGreen(c) - grey.green()) < 8 &&
               std::abs(qBlue(c) - grey.blue()) < 8;
    };
    // Compared with row 0 and not with zero, because the softened edges of normal text can contain
    // some of the same grey.
    EXPECT_GT(count(4, greyish), count(0, greyish));
}

TEST(PliListboxItems, WithoutAllowNullTheSelectionPassesOn) {
    ListFixture f({"one", "two", "three"});
    f.list->SetAllowNull(false);
    f.Show();
    // Nothing was selected by the test: without AllowNull the list picks the first item itself.
    EXPECT_EQ(f.list->ItemIndex(), 0);
    f.list->SelectIndex(2);
    f.list->DeleteString(2);
    EXPECT_EQ(f.list->ItemIndex(), 1) << "the previous item when the last went";
    // "two" is selected at index 1 here. Deleting "one" before it moves it to index 0, and the
    // text check confirms that it is still the selected entry.
    f.list->DeleteString(0);
    EXPECT_EQ(f.list->ItemIndex(), 0) << "the next item";
    EXPECT_EQ(f.list->SelectedText(), QStringLiteral("two"));
    // Asking for no selection is refused, and the current item stays.
    f.list->SelectIndex(-1);
    EXPECT_EQ(f.list->ItemIndex(), 0) << "no empty selection";
    f.list->Clear();
    f.list->AddString(QStringLiteral("new"));
    EXPECT_EQ(f.list->ItemIndex(), 0) << "adding to an empty list selects";
}

TEST(PliListboxItems, WithAllowNullRemovingTheSelectedItemLeavesNone) {
    ListFixture f({"one", "two"});
    f.Show();
    f.list->SelectIndex(0);
    f.list->DeleteString(0);
    EXPECT_EQ(f.list->ItemIndex(), -1);
    f.list->SelectIndex(0);
    // The selected "two" is pushed from index 0 to 1. The selection stays with the item and not
    // with the index.
    f.list->InsertString(0, QStringLiteral("zero"));
    EXPECT_EQ(f.list->SelectedText(), QStringLiteral("two"));
}

TEST(PliListboxItems, SortedAddAndLookUp) {
    ListFixture f({"pear", "Apple", "fig"});
    // Switching the sorting on reorders the items already present, and later additions go to their
    // sorted place instead of the end.
    f.list->SetSorted(true);
    EXPECT_EQ(f.list->Items(), (QStringList{"Apple", "fig", "pear"}));
    f.list->AddString(QStringLiteral("banana"));
    EXPECT_EQ(f.list->Items(), (QStringList{"Apple", "banana", "fig", "pear"}));
    EXPECT_EQ(f.list->IndexOfText(QStringLiteral("APPLE")), 0);
    f.list->SetCaseSensitive(true);
    // The same lookup found index 0 before. Once case counts, "APPLE" no longer matches "Apple"
    // and the result is -1.
    EXPECT_EQ(f.list->IndexOfText(QStringLiteral("APPLE")), -1);
}

TEST(PliListboxItems, ExchangeAndMoveKeepObjectsAndMarks) {
    // Declared before the list, so the objects outlive it.
    QObject a, b, c;
    TPliListbox list;
    list.SetMultiSelect(true);
    list.AddString(QStringLiteral("a"), &a);
    list.AddString(QStringLiteral("b"), &b);
    list.AddString(QStringLiteral("c"), &c);
    list.item(0)->setSelected(true);
    // The text, the object and the selection mark change places together, so the mark of "a" goes
    // from row 0 to row 2.
    list.ExchangeItems(0, 2);
    EXPECT_EQ(list.Items(), (QStringList{"c", "b", "a"}));
    EXPECT_EQ(list.ItemObject(0), &c);
    EXPECT_EQ(list.ItemObject(2), &a);
    EXPECT_TRUE(list.item(2)->isSelected());
    EXPECT_FALSE(list.item(0)->isSelected());
    // A move shifts the items in between: "c", "b", "a" becomes "a", "c", "b", where an exchange
    // would have given "a", "b", "c".
    list.MoveItem(2, 0);
    EXPECT_EQ(list.Items(), (QStringList{"a", "c", "b"}));
    EXPECT_EQ(list.ItemObject(0), &a);
    EXPECT_TRUE(list.item(0)->isSelected());
}

TEST(PliListboxItems, ReplaceItemKeepsObjectAndSelection) {
    QObject object;
    ListFixture f({"b", "c"});
    f.list->SetSorted(true);
    f.list->AddString(QStringLiteral("a"), &object);
    f.list->SetItemIndex(0);
    // In a sorted list the new text needs a new place, so the item goes from index 0 to 2 and
    // takes its object and the selection along.
    f.list->ReplaceItem(0, QStringLiteral("z"));
    EXPECT_EQ(f.list->Items(), (QStringList{"b", "c", "z"}));
    EXPECT_EQ(f.list->ItemIndex(), 2);
    EXPECT_EQ(f.list->SelectedObject(), &object);
}

TEST(PliListboxItems, DestroyObjectsFreesOnRemoveAndClear) {
    QPointer<QObject> first = new QObject;
    QPointer<QObject> second = new QObject;
    TPliListbox list;
    // From here on the list deletes the objects it is given, so they have to come from new and
    // can't be locals as in the other tests.
    list.SetDestroyObjects(true);
    list.AddString(QStringLiteral("1"), first);
    list.AddString(QStringLiteral("2"), second);
    list.DeleteString(0);
    EXPECT_TRUE(first.isNull());
    // Deleting one entry frees that entry's object only, and Clear() frees the rest.
    EXPECT_FALSE(second.isNull());
    list.Clear();
    EXPECT_TRUE(second.isNull());
}

TEST(PliListboxSelection, SelectIndexNotifiesAndUndoReturns) {
    ListFixture f({"one", "two", "three"});
    f.list->SetItemIndex(1);
    f.Show();
    EXPECT_EQ(f.list->UndoText(), QStringLiteral("two"));
    QSignalSpy changes(f.list, &TPliListbox::OnChange);
    QSignalSpy modified(f.list, &TPliListbox::OnModified);
    f.list->SelectIndex(2);
    // Selecting the index that is already selected sends nothing, so both counts stay at 1.
    f.list->SelectIndex(2);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(modified.count(), 1);
    f.list->SetUndoWhenEsc(true);
    f.list->setFocus();
    // Escape goes back to the entry given by UndoText(), here index 1, and clears the modified
    // state.
    QTest::keyClick(f.list, Qt::Key_Escape);
    EXPECT_EQ(f.list->ItemIndex(), 1);
    EXPECT_EQ(modified.count(), 1) << "no OnModified for the undo";
    EXPECT_FALSE(f.list->SelectionModified());
}

TEST(PliListboxSelection, InsertSortedByObjects) {
    struct Rank : QObject {
        explicit Rank(int v) : value(v) {}
        int value;
    };
    Rank r1(1), r2(2), r3(3);
    TPliListbox list;
    QObject::connect(&list, &TPliListbox::OnCompare, &list,
                     [](TPliListbox*, QObject* a, QObject* b, TCompareResult& v) {
                         // The cast holds because the list is given Rank objects only. The handler
                         // returns its verdict through v.
                         const int x = static_cast<Rank*>(a)->value;
                         const int y = static_cast<Rank*>(b)->value;
                         v = x > y ? crAfter : x < y ? crBefore : crEqual;
                     });
    list.InsertSorted(QStringLiteral("three"), &r3);
    list.InsertSorted(QStringLiteral("one"), &r1);
    list.InsertSorted(QStringLiteral("two"), &r2);
    // Sorting by text would give "one", "three", "two", so this order shows that the objects were
    // compared.
    EXPECT_EQ(list.Items(), (QStringList{"one", "two", "three"}));
}

TEST(PliListboxLook, DisabledAtLoadShowsGreyTextUntilEnabled) {
    TPliListbox list;
    // Read before the list is disabled, as the colour it has to return to.
    const QColor normal = list.palette().color(QPalette::Active, QPalette::Text);
    list.setEnabled(false);
    list.Loaded();
    EXPECT_EQ(list.SavedFontColor(), normal);
    // The Active colours are checked, so the grey has to be set explicitly and can't just come
    // from Qt's Disabled colour group.
    EXPECT_NE(list.palette().color(QPalette::Active, QPalette::Text), normal);
    list.setEnabled(true);
    EXPECT_EQ(list.palette().color(QPalette::Active, QPalette::Text), normal);
}
