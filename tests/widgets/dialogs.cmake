# Widget tests of the dialogs: the one-line prompts.
quillory_add_test(widgets_dialogs LABEL widgets
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/prompt_dialogs_test.cpp
    LIBS quillory_dialogs)
