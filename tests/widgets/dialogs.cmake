# Widget tests of the dialogs and auxiliary windows.
quillory_add_test(widgets_dialogs LABEL widgets
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/prompt_dialogs_test.cpp
    LIBS quillory_dialogs)
quillory_add_test(widgets_aux_windows LABEL widgets
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/text_statistics_window_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/ruler_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/page_selector_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/about_box_test.cpp
    LIBS quillory_dialogs)
quillory_add_test(widgets_font_dialog LABEL widgets
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/font_dialog_test.cpp
    LIBS quillory_dialogs)
quillory_add_test(widgets_dialog_look LABEL widgets
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/dialog_look_test.cpp
    LIBS quillory_dialogs)
