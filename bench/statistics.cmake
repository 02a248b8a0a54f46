# Benchmarks of the text statistics: counting and the word table, alone and in the window.
add_executable(statistics_bench ${CMAKE_CURRENT_LIST_DIR}/statistics_bench.cpp
               ${CMAKE_CURRENT_LIST_DIR}/statistics_document.h)
target_link_libraries(statistics_bench PRIVATE quillory_dialogs benchmark::benchmark)
