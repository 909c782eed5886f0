# Memory transfer and erase.
kavorn_unit_test(test_transfer_accounting SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_transfer_accounting.cpp)
kavorn_gui_test(test_transfer_page SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_transfer_page.cpp)
if(TARGET kavorn-sim)
  kavorn_gui_test(test_transfer_e2e SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_transfer_e2e.cpp LABEL e2e TIMEOUT 600)
endif()
