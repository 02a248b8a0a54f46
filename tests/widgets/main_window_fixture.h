// The main window as the widget tests open it: built from start-up options, shown and active;
// and its menu items as the user finds them.
#pragma once

#include "app/main_commands.h"
#include "app/main_window.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QTest>

#include <memory>

inline std::unique_ptr<TQRM_FrmNotepad> ShowActiveWindow(const TStartupOptions& options) {
    auto w = std::make_unique<TQRM_FrmNotepad>(options);
    w->show();
    QApplication::processEvents();
    QApplication::setActiveWindow(w.get());
    QApplication::processEvents();
    return w;
}

// The item with its menu's enabling rules applied, as when the menu opens.
inline QAction* MenuItem(TQRM_FrmNotepad& w, const char* menu, const char* item) {
    w.Commands().ApplyRules(w.Commands().Menu(QLatin1String(menu)));
    return w.Commands().Action(QLatin1String(item));
}

// Presses the first key of the sequence in the widget and lets its work run.
inline void Key(QWidget* w, const QKeySequence& seq) {
    const QKeyCombination k = seq[0];
    QTest::keyClick(w, k.key(), k.keyboardModifiers());
    QApplication::processEvents();
}
