# Instrument configuration: reply decoding, time texts, the write command, the
# comment line and the report file (no widgets).
kavorn_unit_test(test_config_core SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/test_time_texts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_config_reply.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_config_command.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_config_comment_line.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_config_report.cpp)

# The configuration view and the window editor on the main window's controls,
# talking to an in-memory serial line.
kavorn_gui_test(test_config_view SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/test_config_view.cpp ${CMAKE_CURRENT_LIST_DIR}/test_config_fixture.h)
kavorn_gui_test(test_window_editor SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/test_window_editor.cpp ${CMAKE_CURRENT_LIST_DIR}/test_config_fixture.h)

# Against the simulated instrument on a pseudo-terminal (POSIX only).
if(UNIX)
  kavorn_gui_test(test_config_e2e SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_config_e2e.cpp LABEL e2e)
endif()
