# Instrument configuration: the reply and its display, the comment line, the
# report file, the measurement-window editor and the configuration write.
target_sources(kavorn_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/TimeTexts.h ${CMAKE_CURRENT_LIST_DIR}/TimeTexts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ConfigurationReply.h ${CMAKE_CURRENT_LIST_DIR}/ConfigurationReply.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ConfigurationCommand.h ${CMAKE_CURRENT_LIST_DIR}/ConfigurationCommand.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CommentLine.h ${CMAKE_CURRENT_LIST_DIR}/CommentLine.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ConfigurationReport.h ${CMAKE_CURRENT_LIST_DIR}/ConfigurationReport.cpp)

target_sources(kavorn_gui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/WindowEditor.h ${CMAKE_CURRENT_LIST_DIR}/WindowEditor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ConfigurationView.h ${CMAKE_CURRENT_LIST_DIR}/ConfigurationView.cpp)
