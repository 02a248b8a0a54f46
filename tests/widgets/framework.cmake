# Widget tests of the framework: the tab bar, message boxes, redraw, the progress window,
# persistent forms and the tray icon.
quillory_add_test(widgets_framework LABEL widgets
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tab_set_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/message_boxes_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/redraw_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/progress_window_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/forms_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/file_dialog_test.cpp
    LIBS quillory_framework)
