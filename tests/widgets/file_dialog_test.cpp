// The file dialog as the user sees it: filter labels, and which files "All files" lists.
#include "framework/modal.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileDialog>
#include <QListView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Checks how label|pattern pairs become dialog labels, which index counts as taking every file,
// and what a shown dialog then lists. The tests share this string, so their indexes count its
// pairs from 1: 4 is "All files" and 5 is "Bare", the one label without patterns of its own. The
// last test also needs a real folder and a running event loop.
const QString kFilter = QStringLiteral(
    "Text files (*.txt)|*.txt|DOS Ascii (*.txt;*.asc)|*.txt;*.asc|HTML files (*.*htm*)|*.*htm*|"
    "All files (*.*)|*.*|Bare|*.ini");

// The names the dialog's file list shows once the folder is read.
QStringList ListedNames(QFileDialog& dialog) {
    auto* list = dialog.findChild<QListView*>(QStringLiteral("listView"));
    EXPECT_NE(list, nullptr);
    if (!list) return {};
    QStringList names;
    // The folder is read in the background: wait until its files are there.
    for (QDeadlineTimer deadline(10000); !deadline.hasExpired();) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        // Cleared on each pass, as the same rows are read again and would pile up as duplicates.
        names.clear();
        const QAbstractItemModel* model = list->model();
        const QModelIndex root = list->rootIndex();
        for (int row = 0; row < model->rowCount(root); ++row)
            names << model->index(row, 0, root).data().toString();
        // Both filters tried below match notes.txt, so its arrival ends the wait; after ten
        // seconds the last names seen are returned instead.
        if (names.contains(QStringLiteral("notes.txt"))) break;
    }
    // Case-sensitive order puts Makefile and README before notes.txt, as the expected lists do.
    names.sort();
    return names;
}
} // namespace

TEST(FileDialogFilters, EachLabelShowsItsPatternsOnce) {
    // Semicolons become spaces, "*.*" becomes "*", and a label without patterns gets them
    // appended.
    EXPECT_EQ(DialogNameFilters(kFilter),
              (QStringList{"Text files (*.txt)", "DOS Ascii (*.txt *.asc)", "HTML files (*.*htm*)",
                           "All files (*)", "Bare (*.ini)"}));
}

TEST(FileDialogFilters, EveryFileFiltersAreKnown) {
    // 0 and 9 lie outside the five pairs and must give false.
    struct Row {
        int index;
        bool everyFile;
    } rows[] = {{1, false}, {2, false}, {3, false}, {4, true}, {5, false}, {0, false}, {9, false}};
    for (const Row& r : rows)
        EXPECT_EQ(FilterTakesEveryFile(kFilter, r.index), r.everyFile) << r.index;
}

TEST(FileDialogFilters, AllFilesListsNamesWithoutADot) {
    QTemporaryDir dir;
    // Two names have no dot, so a literal "*.*" match would leave them out.
    for (const char* name : {"Makefile", "README", "notes.txt", "page.html"}) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    struct Row {
        int filterIndex;
        QStringList shown;
    } rows[] = {
        {4, {"Makefile", "README", "notes.txt", "page.html"}},
        {1, {"notes.txt"}},
    };
    for (const Row& r : rows) {
        TFileDialogRequest request;
        request.title = QStringLiteral("Open Document");
        request.directory = dir.path();
        request.filter = kFilter;
        request.filterIndex = r.filterIndex;
        QFileDialog dialog;
        SetUpFileDialog(dialog, request);
        dialog.show();
        EXPECT_EQ(ListedNames(dialog), r.shown) << "filter " << r.filterIndex;
        if (r.filterIndex == 4) dialog.grab().save("/tmp/ux_all_files.png");
        dialog.close();
    }
}
