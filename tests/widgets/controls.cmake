# Widget tests of the document editor. They reach the component through the editor's test-only
# probe, so they link QScintilla themselves.
quillory_add_test(widgets_rich_edit LABEL widgets
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/rich_edit_test.cpp
    LIBS quillory_editor QScintilla::QScintilla Qt6::PrintSupport)
set_target_properties(widgets_rich_edit PROPERTIES QUILLORY_USES_QSCINTILLA ON)
quillory_add_test(widgets_long_line LABEL widgets
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/long_line_test.cpp
    LIBS quillory_editor QScintilla::QScintilla Qt6::PrintSupport)
set_target_properties(widgets_long_line PROPERTIES QUILLORY_USES_QSCINTILLA ON)
