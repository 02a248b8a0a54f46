quillory_add_test(unit_safe_file_writer LABEL unit
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/safe_file_writer_test.cpp
    LIBS quillory_platform)
