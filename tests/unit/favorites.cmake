# Unit tests of the favourite lists: the list file and the component.
quillory_add_test(unit_favorites LABEL unit
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/favorite_file_test.cpp
    LIBS quillory_favorites)
target_compile_definitions(unit_favorites PRIVATE
    QUILLORY_FAVORITES_DATA="${CMAKE_CURRENT_LIST_DIR}/data/favorites")
