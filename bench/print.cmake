# Benchmarks of printing: a 100 000-line document to PDF and to a text file, and Cancel.
add_executable(print_bench ${CMAKE_CURRENT_LIST_DIR}/print_bench.cpp)
target_link_libraries(print_bench PRIVATE quillory_print benchmark::benchmark)
