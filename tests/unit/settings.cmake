quillory_add_test(unit_settings LABEL unit
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/settings_test.cpp
    LIBS quillory_app)
quillory_add_test(unit_history LABEL unit
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/history_test.cpp
    LIBS quillory_app)
quillory_add_test(unit_print_settings LABEL unit
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/print_settings_test.cpp
    LIBS quillory_print)
