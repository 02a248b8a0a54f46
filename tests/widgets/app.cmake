quillory_add_test(widgets_main_window LABEL widgets
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/main_window_test.cpp
    LIBS quillory_app)
quillory_add_test(widgets_main_commands LABEL widgets
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/main_commands_test.cpp
    LIBS quillory_app)
