// The template chooser in open and save mode: typed names, OK's rules, the questions.
#include "clipbook/template_chooser.h"

#include "support/qt_printers.h"
#include "support/seams.h"

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Checks which path the chooser returns for a typed name, a picked entry and a cancelled dialog.
// SetUp puts two empty templates, "HTML" and "letters", into a temporary directory. choose then
// calls ChooseTemplate under a ScopedModal, whose responder shows the dialog and hands it to the
// steps of the test. The result those steps leave in the dialog becomes the outcome of the modal
// run, so each test ends the dialog through its own keys, buttons or reject. A cancelled run gives
// an empty string.
class Chooser : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"HTML", "letters"}) {
            QFile file(dir.filePath(QString::fromLatin1(name) + QStringLiteral(".clb")));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
    }
    // Runs the chooser; the responder works in the shown dialog.
    QString choose(bool saveMode, const std::function<void(TfrmEditClipFile&)>& user,
                   const QString& directory = QString()) {
        ScopedModal modal([&](QDialog& d) {
            auto& dialog = static_cast<TfrmEditClipFile&>(d);
            dialog.show();
            user(dialog);
            // Steps that close nothing leave the result at 0, which counts as a cancelled dialog.
            return dialog.result();
        });
        // An empty directory argument stands for the fixture's own directory with the two
        // templates.
        return ChooseTemplate(nullptr, directory.isEmpty() ? dir.path() : directory, saveMode);
    }
    QTemporaryDir dir;
};

} // namespace

TEST_F(Chooser, SaveModeTypesANewNameAndEnterReturnsItsPath) {
    const QString path = choose(true, [](TfrmEditClipFile& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Save Clipbook File"));
        EXPECT_FALSE(d.btnOk->isEnabled());
        QTest::keyClicks(d.edt_lbxClipbookFiles, QStringLiteral("new one"));
        EXPECT_TRUE(d.btnOk->isEnabled());
        QTest::keyClick(d.edt_lbxClipbookFiles, Qt::Key_Return);
    });
    EXPECT_EQ(path, dir.filePath(QStringLiteral("new one.clb")));
    // The chooser only names the file; creating it is left to the caller.
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(Chooser, SaveModeOverAListedNameAsksAndNoKeepsTheWindowOpen) {
    // The answers are used in order: No for the first OK, Yes for the second.
    ScopedMessageBoxes boxes({mbNo, mbYes});
    const QString path = choose(true, [&](TfrmEditClipFile& d) {
        d.lbxClipbookFiles->SelectIndex(0);
        EXPECT_EQ(d.edt_lbxClipbookFiles->text(), QStringLiteral("HTML"));
        QTest::mouseClick(d.btnOk, Qt::LeftButton);
        EXPECT_TRUE(d.isVisible()) << "No keeps the window open";
        // After No the dialog must look as if OK had not been pressed: no name taken and no result
        // set.
        EXPECT_EQ(d.TemplateName(), QString());
        EXPECT_EQ(d.result(), 0);
        QTest::mouseClick(d.btnOk, Qt::LeftButton);
    });
    EXPECT_EQ(boxes.Texts(), (QStringList{"\"HTML\" already exists! Overwrite file?",
                                          "\"HTML\" already exists! Overwrite file?"}));
    EXPECT_EQ(path, dir.filePath(QStringLiteral("HTML.clb")));
}

TEST_F(Chooser, OpenModeRules) {
    ScopedMessageBoxes boxes;
    QTemporaryDir empty;
    // An empty directory: OK stays disabled whatever is typed.
    EXPECT_EQ(choose(
                  false,
                  [](TfrmEditClipFile& d) {
                      EXPECT_EQ(d.windowTitle(), QStringLiteral("Open Clipbook File"));
                      QTest::keyClicks(d.edt_lbxClipbookFiles, QStringLiteral("x"));
                      EXPECT_FALSE(d.btnOk->isEnabled());
                      QTest::mouseClick(d.btnCancel, Qt::LeftButton);
                  },
                  empty.path()),
              QString());
    // A double-click on an entry opens it.
    EXPECT_EQ(choose(false,
                     [](TfrmEditClipFile& d) {
                         // Entry 0 is "HTML" and entry 1 is "letters", hence the path expected
                         // below.
                         QListWidgetItem* item = d.lbxClipbookFiles->item(1);
                         const QPoint at = d.lbxClipbookFiles->visualItemRect(item).center();
                         QTest::mouseClick(d.lbxClipbookFiles->viewport(), Qt::LeftButton, {}, at);
                         EXPECT_TRUE(d.btnOk->isEnabled());
                         QTest::mouseDClick(d.lbxClipbookFiles->viewport(), Qt::LeftButton, {}, at);
                     }),
              dir.filePath(QStringLiteral("letters.clb")));
    // A file that went away meanwhile: the message, and the user may choose again.
    EXPECT_EQ(choose(false,
                     [&](TfrmEditClipFile& d) {
                         d.lbxClipbookFiles->SelectIndex(0);
                         // Removed after it was selected, so the list still offers the entry and
                         // the file's absence comes to light only when OK is pressed.
                         QFile::remove(dir.filePath(QStringLiteral("HTML.clb")));
                         QTest::mouseClick(d.btnOk, Qt::LeftButton);
                         EXPECT_TRUE(d.isVisible());
                         d.reject();
                     }),
              QString());
    // The box recorder spans all three runs, so this also shows that cancelling and the
    // double-click asked nothing.
    EXPECT_EQ(boxes.Texts(), (QStringList{"\"HTML\" does not exist!"}));
}

TEST_F(Chooser, RefusedCharactersCannotBeTyped) {
    choose(true, [](TfrmEditClipFile& d) {
        QTest::keyClicks(d.edt_lbxClipbookFiles, QStringLiteral("a*b?c\\d/e.f g"));
        EXPECT_EQ(d.edt_lbxClipbookFiles->text(), QStringLiteral("abcde.f g"));
        d.reject();
    });
}
