# Unit tests of the search: tokens, word rule, case mapping, searching and replacing text.
quillory_add_test(unit_search LABEL unit
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/search_tokens_test.cpp
    LIBS quillory_text)
