# Widget tests of snapshots and recovery: the snapshot timing and the recovery question.
quillory_add_test(widgets_recovery LABEL widgets
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/snapshot_scheduler_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/recovery_offer_test.cpp
    LIBS quillory_recovery)
