# Widget tests of the editing controls: the document editor, its loader and its offset index.
quillory_add_test(widgets_text_loading LABEL widgets
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/text_loading_test.cpp
    LIBS quillory_controls)
quillory_add_test(widgets_rich_edit LABEL widgets
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/rich_edit_test.cpp
    LIBS quillory_controls Qt6::PrintSupport)
quillory_add_test(widgets_long_line LABEL widgets
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/long_line_test.cpp
    LIBS quillory_controls)
