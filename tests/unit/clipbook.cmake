# Unit tests of the Clipbook's template files, paste expansion and launching.
quillory_add_test(unit_clipbook LABEL unit
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/clipbook_template_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/clipbook_paste_test.cpp
    LIBS quillory_clipbook_core)
target_compile_definitions(unit_clipbook PRIVATE
    QUILLORY_CLIPBOOK_DATA="${CMAKE_CURRENT_LIST_DIR}/data/clipbook")
