quillory_add_test(widgets_file_page LABEL widgets
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/file_page_test.cpp
    LIBS quillory_app)
quillory_add_test(widgets_file_operations LABEL widgets
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/file_operations_test.cpp
    LIBS quillory_app)
quillory_add_test(widgets_background_save LABEL widgets
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/background_save_test.cpp
    LIBS quillory_app)
