// TEST-ONLY access to the QScintilla component under TPliRichEdit, for the editor's own widget
// tests and benchmarks. Program code never includes this header: QScintilla is private to the
// editor library, so a target must link it itself to compile this.
#pragma once

#include "editor/rich_edit.h"
#include "editor/sci_view.h"

class TRichEditProbe {
public:
    static QsciScintilla& Component(TPliRichEdit& editor) { return *editor.view_; }
};
