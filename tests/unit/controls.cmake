# Unit tests of the editor's widget-free parts (loader, offset index, tab list) and the document
# encodings.
quillory_add_test(unit_text_encoding LABEL unit
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/text_encoding_test.cpp
    LIBS quillory_platform)
quillory_add_test(unit_text_loading LABEL unit
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/text_loading_test.cpp
    LIBS quillory_platform)
quillory_add_test(unit_tab_list LABEL unit
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tab_list_test.cpp
    LIBS quillory_editor)
quillory_add_test(unit_text_file_format LABEL unit
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/text_file_format_test.cpp
    LIBS quillory_platform)
target_compile_definitions(unit_text_file_format PRIVATE
    QUILLORY_UNIT_DATA="${CMAKE_CURRENT_LIST_DIR}/data")
