quillory_add_test(unit_recovery_snapshots LABEL unit
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/snapshot_format_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/snapshot_store_test.cpp
    LIBS quillory_recovery)
