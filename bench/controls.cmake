# Benchmarks of the document editor: loading, offsets, tab stops, typing latency, peak memory.
add_executable(controls_bench ${CMAKE_CURRENT_LIST_DIR}/controls_bench.cpp)
target_link_libraries(controls_bench PRIVATE quillory_editor QScintilla::QScintilla benchmark::benchmark)
set_target_properties(controls_bench PROPERTIES QUILLORY_USES_QSCINTILLA ON)

# How long the running program leaves its window unanswered (whole_program.sh uses it when built).
find_package(PkgConfig QUIET)
if(PkgConfig_FOUND)
    pkg_check_modules(XCB QUIET IMPORTED_TARGET xcb)
endif()
if(XCB_FOUND)
    add_executable(window_ping ${CMAKE_CURRENT_LIST_DIR}/window_ping.cpp)
    target_link_libraries(window_ping PRIVATE PkgConfig::XCB)
endif()
