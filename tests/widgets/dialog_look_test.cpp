// The look of the preferences dialog (each page, both modes) and of the font dialog at the
// screen's resolution: every control whole inside its parent, at least its minimum size, and
// no two controls of one parent overlapping. Screenshots go to /tmp for a person to view.
#include "dialogs/font_dialog.h"
#include "dialogs/font_list.h"
#include "dialogs/options_dialog.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace {

QString ScreenTag(const QWidget& w) {
    const int dpi = int(w.screen()->logicalDotsPerInch() * w.devicePixelRatioF());
    return QStringLiteral("%1dpi%2").arg(dpi).arg(
        qEnvironmentVariableIsSet("QT_SCALE_FACTOR") ? "_scaled" : "");
}

QString Describe(const QWidget* w) {
    QString text = QString::fromLatin1(w->metaObject()->className()) + " " + w->objectName();
    if (auto* l = qobject_cast<const QLabel*>(w)) text += " '" + l->text() + "'";
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) text += " '" + b->text() + "'";
    return text;
}

// The visible controls directly inside `parent` (the parts of composite widgets are left out:
// they are placed by their owner).
QList<QWidget*> Controls(QWidget* parent) {
    QList<QWidget*> list;
    for (QObject* o : parent->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w->isWindow() || !w->isVisible()) continue;
        list << w;
    }
    return list;
}

void ExpectTidy(QWidget* parent, const std::string& where) {
    const QList<QWidget*> controls = Controls(parent);
    for (QWidget* w : controls) {
        const QString name = Describe(w);
        EXPECT_TRUE(parent->rect().contains(w->geometry()))
            << where << ": " << name.toStdString() << " is cut off by its parent";
        const QSize least = w->minimumSizeHint();
        if (qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w)) {
            EXPECT_GE(w->width(), least.width()) << where << ": " << name.toStdString();
            EXPECT_GE(w->height(), least.height()) << where << ": " << name.toStdString();
        }
    }
    for (int i = 0; i < controls.size(); ++i)
        for (int j = i + 1; j < controls.size(); ++j)
            EXPECT_FALSE(controls[i]->geometry().intersects(controls[j]->geometry()))
                << where << ": " << Describe(controls[i]).toStdString() << " overlaps "
                << Describe(controls[j]).toStdString();
}

void ExpectTidyTree(QWidget* root, const std::string& where) {
    ExpectTidy(root, where);
    for (QWidget* w : Controls(root)) {
        // Composite widgets place their own parts.
        if (qobject_cast<QAbstractScrollArea*>(w) || qobject_cast<QAbstractButton*>(w) ||
            qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QTabBar*>(w))
            continue;
        ExpectTidyTree(w, where);
    }
}

TPreferencesRec Record() {
    TPreferencesRec r;
    r.FontName = "DejaVu Sans Mono";
    r.FontSize = 10;
    r.TabSettings = "0.5;1";
    r.FileFilter = "Text files (*.txt)|*.txt|DOS Ascii (*.txt;*.asc)|*.txt;*.asc|"
                   "All files (*.*)|*.*";
    r.PageColor = kColorWindow;
    r.DateFilter = "dddd, mmmm d, yyyy";
    return r;
}

} // namespace

TEST(DialogLook, PreferencesPagesInBothModes) {
    for (bool documentProperties : {false, true}) {
        TDlgOptions d(nullptr, documentProperties, 96);
        d.LoadRecord(Record());
        d.show();
        QApplication::processEvents();
        auto* tabs = d.findChild<QTabWidget*>("PageControl");
        ASSERT_TRUE(tabs);
        ASSERT_EQ(tabs->count(), documentProperties ? 1 : 4);
        // Every tab whole in the one row.
        for (int i = 0; i < tabs->count(); ++i)
            EXPECT_TRUE(tabs->tabBar()->rect().contains(tabs->tabBar()->tabRect(i)))
                << tabs->tabText(i).toStdString();
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            QApplication::processEvents();
            const std::string where = (documentProperties ? "properties " : "preferences ") +
                                      tabs->tabText(i).toStdString();
            ExpectTidyTree(&d, where);
            d.grab().save(QStringLiteral("/tmp/options_%1_page%2_%3.png")
                              .arg(documentProperties ? "properties" : "preferences")
                              .arg(i + 1)
                              .arg(ScreenTag(d)));
        }
    }
}

TEST(DialogLook, FontDialog) {
    // The system's fonts by name only, each once (not once per foundry).
    const TFontList fonts(false);
    ASSERT_GT(fonts.Count(), 0);
    for (const QString& name : fonts.Names())
        EXPECT_FALSE(name.contains(QRegularExpression(QStringLiteral("\\[.*\\]$"))))
            << name.toStdString();

    TfrmFontDialog d(nullptr);
    d.SetFontSize(12);
    d.SetFontName(QStringLiteral("DejaVu Sans"));
    d.show();
    QApplication::processEvents();
    ExpectTidyTree(&d, "font dialog");
    d.grab().save(QStringLiteral("/tmp/font_dialog_system_%1.png").arg(ScreenTag(d)));
}
