# Unit tests of the pure text algorithms.
quillory_add_test(unit_text LABEL unit
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/text_line_operations_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/text_split_line_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/text_case_spacing_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/text_stamps_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/text_statistics_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/text_date_format_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/text_option_values_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/text_utf8_convert_test.cpp
    LIBS quillory_text)
# The progress of the long transforms and their stop on request.
quillory_add_test(unit_text_progress LABEL unit
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/text_progress_test.cpp
    LIBS quillory_text)
