# Instrument configuration: reply decoding, time texts, the write command, the
# comment line and the report file (no widgets).
kavorn_unit_test(test_config_core SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/test_time_texts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_config_reply.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_config_command.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_config_comment_line.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_config_report.cpp)
