# Widget tests of the input controls: undo point, master and menu, edits, memo, combo and list
# boxes, the labelled controls and the list editor.
quillory_add_test(widgets_input_controls LABEL widgets
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/input_box_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/input_edit_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/combo_box_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/listbox_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/labelled_controls_test.cpp
    LIBS quillory_controls)
