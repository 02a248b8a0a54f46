quillory_add_test(widgets_main_window LABEL widgets
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/main_window_test.cpp
    LIBS quillory_app)
quillory_add_test(widgets_main_commands LABEL widgets
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/main_commands_test.cpp
    LIBS quillory_app)
quillory_add_test(widgets_hand_over_channel LABEL widgets
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/hand_over_channel_test.cpp
    LIBS quillory_platform)
quillory_add_test(widgets_document_commands LABEL widgets
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/document_commands_test.cpp
    LIBS quillory_app)
quillory_add_test(widgets_preferences LABEL widgets
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/preferences_test.cpp
    LIBS quillory_app)
quillory_add_test(widgets_window_search LABEL widgets
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/window_search_test.cpp
    LIBS quillory_app)
quillory_add_test(widgets_window_state LABEL widgets
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/window_state_test.cpp
    LIBS quillory_app)
quillory_add_test(widgets_aux_windows_in_window LABEL widgets
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/aux_windows_test.cpp
    LIBS quillory_app)
quillory_add_test(widgets_window_clipbook LABEL widgets
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/window_clipbook_test.cpp
    LIBS quillory_app)
quillory_add_test(widgets_options_dialog LABEL widgets
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/options_dialog_test.cpp
    LIBS quillory_app)
quillory_add_test(widgets_main_window_keys LABEL widgets
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/main_window_keys_test.cpp
    LIBS quillory_app)
quillory_add_test(widgets_editor_options LABEL widgets
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/editor_options_test.cpp
    LIBS quillory_app)
quillory_add_test(widgets_editor_accessible LABEL widgets
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/editor_accessible_test.cpp
    LIBS quillory_app)
