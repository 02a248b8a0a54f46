quillory_add_test(unit_profile_file LABEL unit
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/profile_file_test.cpp
    LIBS quillory_platform)
