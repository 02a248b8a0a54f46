quillory_add_test(unit_safe_file_writer LABEL unit
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/safe_file_writer_test.cpp
    LIBS quillory_platform)
quillory_add_test(unit_file_paths LABEL unit
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/file_paths_test.cpp
    LIBS quillory_platform)
quillory_add_test(unit_file_status LABEL unit
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/file_status_test.cpp
    LIBS quillory_platform quillory_framework)
quillory_add_test(unit_file_name_codec LABEL unit
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/file_name_codec_test.cpp
    LIBS quillory_platform)
