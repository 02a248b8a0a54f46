# Benchmarks of the document editor: loading, offsets, tab stops, typing latency, peak memory.
add_executable(controls_bench ${CMAKE_CURRENT_LIST_DIR}/controls_bench.cpp)
target_link_libraries(controls_bench PRIVATE quillory_editor QScintilla::QScintilla benchmark::benchmark)
set_target_properties(controls_bench PROPERTIES QUILLORY_USES_QSCINTILLA ON)
