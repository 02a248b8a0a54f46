# Widget tests of printing: the engine on a recording surface, the PDF writer, the print dialog.
quillory_add_test(widgets_print_engine LABEL widgets
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/print_engine_test.cpp
    LIBS quillory_print)
quillory_add_test(widgets_print_pdf LABEL widgets
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/print_pdf_test.cpp
    LIBS quillory_print)
quillory_add_test(widgets_print_dialog LABEL widgets
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/print_dialog_test.cpp
    LIBS quillory_print)
quillory_add_test(widgets_window_print LABEL widgets
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/window_print_test.cpp
    LIBS quillory_app)
