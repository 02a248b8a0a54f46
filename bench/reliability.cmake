# Benchmarks of the program under load: 500 pages, settings and properties files of 200 000 entries.
add_executable(reliability_bench ${CMAKE_CURRENT_LIST_DIR}/reliability_bench.cpp)
target_link_libraries(reliability_bench PRIVATE quillory_app benchmark::benchmark)
# Resident memory of the profile index for a settings file of many sections.
add_executable(profile_memory ${CMAKE_CURRENT_LIST_DIR}/profile_memory.cpp)
target_link_libraries(profile_memory PRIVATE quillory_platform)
# Speed of the profile index on 10 MB settings files: loading, lookups, writing back.
add_executable(profile_bench ${CMAKE_CURRENT_LIST_DIR}/profile_bench.cpp)
target_link_libraries(profile_bench PRIVATE quillory_platform benchmark::benchmark)
