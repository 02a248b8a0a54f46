# Widget tests of the search: the components with stand-in dialogs, the search run over editors.
quillory_add_test(widgets_search LABEL widgets
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/search_components_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/search_run_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/search_fake_dialogs.h
    LIBS quillory_search)
