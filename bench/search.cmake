# Benchmarks of the search: Replace All and a search that finds nothing, with sed as the anchor.
add_executable(search_bench ${CMAKE_CURRENT_LIST_DIR}/search_bench.cpp)
target_link_libraries(search_bench PRIVATE quillory_search benchmark::benchmark)
