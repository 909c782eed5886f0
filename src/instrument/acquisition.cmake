# Live acquisition: readings, red button, chart and live log.
target_sources(kavorn_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/AcquisitionPacket.h ${CMAKE_CURRENT_LIST_DIR}/AcquisitionPacket.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LiveLog.h ${CMAKE_CURRENT_LIST_DIR}/LiveLog.cpp)

target_sources(kavorn_gui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ChartFeed.h ${CMAKE_CURRENT_LIST_DIR}/ChartFeed.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LiveAcquisition.h ${CMAKE_CURRENT_LIST_DIR}/LiveAcquisition.cpp)
