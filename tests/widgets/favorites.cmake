# Widget tests of the Favorite Files window and the component that runs it.
quillory_add_test(widgets_favorites LABEL widgets
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/favorites_window_test.cpp
    LIBS quillory_favorites)
quillory_add_test(widgets_favorites_browser_main LABEL widgets
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/favorites_browser_main_test.cpp
    LIBS quillory_app)
