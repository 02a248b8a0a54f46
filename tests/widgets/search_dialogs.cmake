# Widget tests of the Find and the Find and Replace dialog, driven through their components.
quillory_add_test(widgets_search_dialogs LABEL widgets
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/search_dialogs_test.cpp
    LIBS quillory_search quillory_app)
