# Benchmarks of the text tools: the pure transforms, and the commands in the editor.
add_executable(text_bench ${CMAKE_CURRENT_LIST_DIR}/text_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/text_document.h)
target_link_libraries(text_bench PRIVATE quillory_text benchmark::benchmark)
add_executable(text_commands_bench ${CMAKE_CURRENT_LIST_DIR}/text_commands_bench.cpp
               ${CMAKE_CURRENT_LIST_DIR}/text_document.h)
target_link_libraries(text_commands_bench PRIVATE quillory_app benchmark::benchmark)
