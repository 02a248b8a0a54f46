# Unit tests of the platform's command lines: splitting and starting programs without a shell.
quillory_add_test(unit_platform_shell LABEL unit
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/shell_command_test.cpp
    LIBS quillory_platform)
