# Memory transfer and erase.
target_sources(kavorn_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/TransferAccounting.h ${CMAKE_CURRENT_LIST_DIR}/TransferAccounting.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TransferFile.h ${CMAKE_CURRENT_LIST_DIR}/TransferFile.cpp)

target_sources(kavorn_gui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/MemoryTransfer.h ${CMAKE_CURRENT_LIST_DIR}/MemoryTransfer.cpp)
