# The text tools: the commands on the current document and the collation order of Sort.
quillory_add_test(unit_text_sort LABEL unit
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/text_sort_test.cpp
    LIBS quillory_text)
quillory_add_test(widgets_text_commands LABEL widgets
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/text_commands_test.cpp
    LIBS quillory_app)
quillory_add_test(widgets_long_commands LABEL widgets
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/long_commands_test.cpp
    LIBS quillory_app)
