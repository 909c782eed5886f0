# Live acquisition tests.
kavorn_unit_test(test_acquisition_core SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_acquisition_core.cpp)
kavorn_gui_test(test_live_acquisition SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_live_acquisition.cpp)
# Against the simulated instrument (pseudo-terminals: where the simulator builds).
if(TARGET kavorn-sim)
  kavorn_gui_test(test_live_acquisition_e2e SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_live_acquisition_e2e.cpp
                  LABEL e2e TIMEOUT 120)
endif()
