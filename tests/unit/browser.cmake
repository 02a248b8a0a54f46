# Unit tests of the browser link: addresses, the DDE conversation and starting the browser.
quillory_add_test(unit_browser LABEL unit
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/browser_link_test.cpp
    LIBS quillory_browser)
