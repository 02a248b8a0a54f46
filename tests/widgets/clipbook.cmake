# Widget tests of the Clipbook window and the template chooser.
quillory_add_test(widgets_clipbook LABEL widgets
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/clipbook_window_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/clipbook_chooser_test.cpp
    LIBS quillory_clipbook)
