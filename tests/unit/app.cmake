quillory_add_test(unit_parameters LABEL unit
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/parameter_processor_test.cpp
    LIBS quillory_app)
quillory_add_test(unit_command_rules LABEL unit
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/app_command_rules_test.cpp
    LIBS quillory_app)
quillory_add_test(unit_file_properties LABEL unit
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/app_file_properties_test.cpp
    LIBS quillory_app)
