// The font dialog driven by clicks and keys: its captions and hints, the size list of bitmap
// and scalable fonts, the OK rule with the preview, typed sizes, and what the component keeps
// after OK and Cancel.
#include "dialogs/font_dialog.h"

#include "control_input.h"
#include "controls/input_list_box.h"
#include "controls/labelled_controls.h"
#include "controls/pli_memo.h"
#include "dialogs/font_list.h"
#include "support/seams.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Two fonts that scale, and two bitmap fonts with their own sizes (one without a 10).
class FakeFonts : public TFontEnumerator {
public:
    QStringList ScreenFamilies() const override {
        return {"Beta TT", "Bitmap Fixed", "Alpha TT", "Small Bitmap"};
    }
    QStringList PrinterFamilies() const override { return {"Alpha TT", "Printer Only"}; }
    std::vector<TFontVariant> Variants(const QString& family) const override {
        std::vector<TFontVariant> variants;
        TFontVariant v;
        if (family == "Bitmap Fixed" || family == "Small Bitmap") {
            v.fontTypes = ftRaster;
            const std::vector<int> sizes =
                family == "Bitmap Fixed" ? std::vector<int>{10, 12, 9} : std::vector<int>{6, 8, 6};
            for (int size : sizes) {
                v.pointSize = size;
                variants.push_back(v);
            }
            return variants;
        }
        v.fontTypes = family == "Printer Only" ? ftDevice : ftTrueType;
        return {v};
    }
};
const FakeFonts Fonts;

QStringList ListTexts(TInputListBox* list) {
    QStringList texts;
    for (int i = 0; i < list->Count(); ++i)
        texts << list->ItemText(i);
    return texts;
}

void ClickEntry(TInputListBox* list, const QString& text) {
    const int index = list->IndexOfText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    list->scrollToItem(list->item(index));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(index)).center());
}

bool PreviewTextHidden(TfrmFontDialog& d) {
    const QPalette p = d.edtFontPreview->palette();
    return p.color(QPalette::Text) == p.color(QPalette::Base);
}

class FontDialogTest : public ::testing::Test {
protected:
    // A shown, active dialog over the fake fonts, on `size` and `name`.
    std::unique_ptr<TfrmFontDialog> Open(int size, const QString& name, int styles = 0) {
        auto d = std::make_unique<TfrmFontDialog>(nullptr, &Fonts);
        d->SetFontSize(size);
        d->SetFontName(name);
        d->SetFontStyles(styles);
        d->show();
        QApplication::setActiveWindow(d.get());
        QApplication::processEvents();
        return d;
    }
};

} // namespace

TEST_F(FontDialogTest, CaptionsHintsAndFirstLook) {
    auto d = Open(10, "Alpha TT");
    EXPECT_EQ(d->windowTitle(), "Font");
    EXPECT_TRUE(d->windowFlags() & Qt::WindowStaysOnTopHint);
    struct Row {
        QWidget* w;
        const char* caption;
        const char* hint;
    } rows[] = {
        {d->edt_lbxFont->LabelComponent(), "&Font:", ""},
        {d->lbxFont, "", "Available fonts"},
        {d->edt_lbxSize->LabelComponent(), "&Size:", ""},
        {d->edt_lbxSize, "", "Enter a font size (True Type fonts can be any size)"},
        {d->lbxSize, "", "Available sizes for current font (True Type fonts can be any size)"},
        {d->gbxStyle, "Style", ""},
        {d->cbxBold, "&Bold", "Set bold style"},
        {d->cbxItalic, "&Italic", "Set italic style"},
        {d->Label1, "Font Preview:", ""},
        {d->edtFontPreview, "", "Shows currently selected font"},
        {d->btnOk, "OK", "Accept selected font and close dialog box"},
        {d->btnCancel, "Cancel", "Cancel font  dialog box"},
    };
    for (const Row& r : rows) {
        ASSERT_NE(r.w, nullptr) << r.caption << r.hint;
        QString caption;
        if (auto* l = qobject_cast<QLabel*>(r.w)) caption = l->text();
        if (auto* b = qobject_cast<QAbstractButton*>(r.w)) caption = b->text();
        if (auto* g = qobject_cast<QGroupBox*>(r.w)) caption = g->title();
        EXPECT_EQ(caption, r.caption) << r.w->objectName().toStdString();
        EXPECT_EQ(r.w->statusTip(), r.hint) << r.w->objectName().toStdString();
    }
    EXPECT_EQ(d->edt_lbxFont->LabelComponent()->objectName(), "lbledt_lbxFont");
    EXPECT_EQ(d->edtFontPreview->Text(), "ABCDEFGHIJKLMNOPQRSTUVWXYZ\nabcdefghijklmnopqrstuvwxyz\n"
                                         "1234567890\nPreview Font and Size");
    EXPECT_TRUE(d->edtFontPreview->isReadOnly());
    EXPECT_EQ(ListTexts(d->lbxFont),
              QStringList({"Alpha TT", "Beta TT", "Bitmap Fixed", "Small Bitmap"}))
        << "the screen's fonts, sorted; no printer fonts";
    EXPECT_EQ(QApplication::focusWidget(), d->edt_lbxFont);
    EXPECT_GE(d->width(), 385);
    EXPECT_GE(d->height(), 253);
    EXPECT_EQ(d->minimumSize(), d->maximumSize()) << "fixed size";
    // The editors and their labels sit above their lists, nothing overlapping.
    for (auto [edit, list] :
         {std::pair{d->edt_lbxFont, d->lbxFont}, {d->edt_lbxSize, d->lbxSize}}) {
        EXPECT_LE(edit->geometry().bottom(), list->geometry().top());
        EXPECT_LE(edit->LabelComponent()->geometry().bottom(), edit->geometry().top());
        EXPECT_GE(edit->LabelComponent()->geometry().top(), 0);
        EXPECT_EQ(edit->width(), list->width());
    }
    EXPECT_FALSE(d->btnOk->geometry().intersects(d->gbxStyle->geometry()));
    const int dpi = int(d->screen()->logicalDotsPerInch() * d->devicePixelRatioF());
    d->grab().save(QStringLiteral("/tmp/font_dialog_%1dpi%2.png")
                       .arg(dpi)
                       .arg(qEnvironmentVariableIsSet("QT_SCALE_FACTOR") ? "_scaled" : ""));
}

// Picking a bitmap font lists its own sizes; a scalable font after it lists the standard
// sizes; another scalable font keeps the list and the selection.
TEST_F(FontDialogTest, SizeListFollowsThePickedFont) {
    const QStringList standard = TfrmFontDialog::StandardSizes();
    ASSERT_EQ(standard.size(), 17);
    EXPECT_EQ(standard[2], "10");
    struct Step {
        const char* pick;      // font clicked, or "" to click `size` in the size list
        const char* size;      // size clicked (with an empty pick), else the size expected
        const char* selected;  // the size list's selection
        QStringList sizes;     // the size list afterwards
        bool standardExpected; // the list is the standard one
    } steps[] = {
        {"Bitmap Fixed", "10", "10", {"10", "12", "9"}, false}, // the typed 10 is offered
        {"", "12", "12", {"10", "12", "9"}, false},
        {"Small Bitmap", "6", "6", {"6", "8"}, false}, // neither 12 nor 10: the first
        {"Alpha TT", "6", "", {}, true},               // it scales: 6 stays, though not listed
        {"", "14", "14", {}, true},
        {"Beta TT", "14", "14", {}, true}, // list and selection kept
        {"Bitmap Fixed", "10", "10", {"10", "12", "9"}, false},
    };
    auto d = Open(10, "");
    EXPECT_EQ(d->lbxSize->Count(), 0) << "no name picked: no sizes";
    EXPECT_FALSE(d->btnOk->isEnabled());
    for (const Step& s : steps) {
        if (*s.pick)
            ClickEntry(d->lbxFont, s.pick);
        else
            ClickEntry(d->lbxSize, s.size);
        const std::string row = std::string(s.pick) + "/" + s.size;
        EXPECT_EQ(ListTexts(d->lbxSize), s.standardExpected ? standard : s.sizes) << row;
        EXPECT_EQ(d->lbxSize->SelectedText(), s.selected) << row;
        EXPECT_EQ(d->edt_lbxSize->text(), s.size) << row;
        EXPECT_EQ(d->edtFontPreview->font().pointSize(), QString(s.size).toInt()) << row;
        if (*s.pick) {
            EXPECT_EQ(d->edt_lbxFont->text(), s.pick) << row;
            EXPECT_EQ(d->edtFontPreview->font().family(), s.pick) << row;
        }
        EXPECT_TRUE(d->btnOk->isEnabled()) << row;
    }
}

TEST_F(FontDialogTest, TypedSizesAndTheOkRule) {
    auto d = Open(12, "Alpha TT");
    ASSERT_TRUE(d->btnOk->isEnabled());
    EXPECT_FALSE(PreviewTextHidden(*d));
    struct Row {
        const char* typed;
        const char* shown;
        bool ok;
    } rows[] = {
        {"", "", false},     // a cleared box: OK off, preview text hidden
        {"0", "1", true},    // 0 is taken as 1
        {"1x3", "13", true}, // letters are swallowed
        {"999", "255", true}, {"72", "72", true},
    };
    for (const Row& r : rows) {
        Type(d->edt_lbxSize, r.typed);
        EXPECT_EQ(d->edt_lbxSize->text(), r.shown) << r.typed;
        EXPECT_EQ(d->btnOk->isEnabled(), r.ok) << r.typed;
        EXPECT_EQ(PreviewTextHidden(*d), !r.ok) << r.typed;
        if (r.ok) {
            EXPECT_EQ(d->edtFontPreview->font().pointSize(), QString(r.shown).toInt()) << r.typed;
        }
    }
    EXPECT_EQ(d->lbxSize->SelectedText(), "72") << "a typed size the list has is selected there";
    // A name that is not in the list picks nothing: no sizes, OK off.
    Type(d->edt_lbxFont, "Zz");
    EXPECT_EQ(d->lbxFont->ItemIndex(), -1);
    EXPECT_EQ(d->lbxSize->Count(), 0);
    EXPECT_FALSE(d->btnOk->isEnabled());
    EXPECT_TRUE(PreviewTextHidden(*d));
    // Typing the start of a name completes and picks it.
    Type(d->edt_lbxFont, "bi");
    EXPECT_EQ(d->lbxFont->SelectedText(), "Bitmap Fixed");
    EXPECT_EQ(d->edt_lbxFont->text(), "Bitmap Fixed");
    EXPECT_EQ(d->edt_lbxFont->selectedText(), "tmap Fixed");
    EXPECT_TRUE(d->btnOk->isEnabled());
}

TEST_F(FontDialogTest, SetSizeRules) {
    struct Row {
        int set;
        const char* name;
        const char* shown;
    } rows[] = {
        {0, "", ""},          // 0 shows an empty box
        {1, "", "2"},         // 1 is taken as 2
        {0, "Beta TT", "10"}, // an empty box takes "10" from the list
        {7, "Beta TT", "7"},  // a font that scales keeps any size
        {7, "Bitmap Fixed", "10"},
        {1, "Small Bitmap", "6"},
    };
    for (const Row& r : rows) {
        auto d = Open(r.set, r.name);
        const std::string row = std::to_string(r.set) + " " + r.name;
        EXPECT_EQ(d->edt_lbxSize->text(), r.shown) << row;
        EXPECT_EQ(d->btnOk->isEnabled(), *r.name != 0) << row;
    }
    // A name the list lacks shows as set and selects nothing.
    auto d = Open(10, "No Such Font Here");
    EXPECT_EQ(d->edt_lbxFont->text(), "No Such Font Here");
    EXPECT_EQ(d->lbxFont->ItemIndex(), -1);
    EXPECT_FALSE(d->btnOk->isEnabled());
}

TEST(MyFontDlg, OkKeepsTheChoiceCancelKeepsTheFont) {
    TMyFontDlg component;
    component.Fonts = &Fonts;
    component.FontName = "Beta TT";
    component.FontSize = 12;
    component.FontStyles = fsbItalic;
    struct Row {
        bool ok;
        bool byKey; // Enter for OK, Escape for Cancel
    } rows[] = {{false, false}, {false, true}, {true, false}, {true, true}};
    for (const Row& r : rows) {
        bool seen = false;
        ScopedModal modal([&](QDialog& dialog) {
            auto& d = dynamic_cast<TfrmFontDialog&>(dialog);
            seen = true;
            d.show();
            QApplication::setActiveWindow(&d);
            QApplication::processEvents();
            EXPECT_EQ(d.lbxFont->SelectedText(), "Beta TT");
            EXPECT_EQ(d.edt_lbxSize->text(), "12");
            EXPECT_TRUE(d.cbxItalic->isChecked());
            EXPECT_FALSE(d.cbxBold->isChecked());
            EXPECT_TRUE(d.edtFontPreview->font().italic());
            ClickEntry(d.lbxFont, "Alpha TT");
            Type(d.edt_lbxSize, "20");
            Click(d.cbxBold);
            Click(d.cbxItalic);
            EXPECT_TRUE(d.edtFontPreview->font().bold());
            EXPECT_FALSE(d.edtFontPreview->font().italic());
            if (r.byKey)
                QTest::keyClick(d.edt_lbxSize, r.ok ? Qt::Key_Return : Qt::Key_Escape);
            else
                QTest::mouseClick(r.ok ? d.btnOk : d.btnCancel, Qt::LeftButton);
            return d.result();
        });
        const bool accepted = component.Execute(nullptr);
        EXPECT_TRUE(seen);
        EXPECT_EQ(accepted, r.ok) << r.ok << r.byKey;
        if (r.ok) {
            EXPECT_EQ(component.FontName, "Alpha TT");
            EXPECT_EQ(component.FontSize, 20);
            EXPECT_EQ(component.FontStyles, fsbBold);
            component.FontName = "Beta TT"; // back for the next row
            component.FontSize = 12;
            component.FontStyles = fsbItalic;
        } else {
            EXPECT_EQ(component.FontName, "Beta TT");
            EXPECT_EQ(component.FontSize, 12);
            EXPECT_EQ(component.FontStyles, fsbItalic);
        }
    }
}

// The print dialog's list takes the printer's fonts too: a font both know is listed once.
TEST(FontListNames, ScreenAndPrinterFontsListedOnce) {
    struct Row {
        bool withPrinter;
        QStringList names;
    } rows[] = {
        {false, {"Alpha TT", "Beta TT", "Bitmap Fixed", "Small Bitmap"}},
        {true, {"Alpha TT", "Beta TT", "Bitmap Fixed", "Printer Only", "Small Bitmap"}},
    };
    for (const Row& r : rows) {
        const TFontList list(r.withPrinter, Fonts);
        EXPECT_EQ(list.Names(), r.names) << r.withPrinter;
    }
    const TFontList list(true, Fonts);
    EXPECT_EQ(list.Find("Small Bitmap")->FSizes, (std::vector<int>{6, 8})) << "each size once";
    EXPECT_TRUE(list.Find("Alpha TT")->Scalable());
    EXPECT_FALSE(list.Find("Printer Only")->Scalable());
}
