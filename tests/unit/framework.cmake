# Unit tests of the framework's pure parts: error texts, object lists, unique file names, streams.
quillory_add_test(unit_framework LABEL unit
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/errors_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/object_list_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/desktop_entries_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/shell_calls_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/unique_file_name_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/pchar_stream_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/placement_test.cpp
    LIBS quillory_framework)
