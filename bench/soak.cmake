# Soak: an hour of continuous acquisition from the simulated instrument with
# the log on; prints readings lost, memory at start and end, processor use.
# Run: bench_soak [--seconds N]
if(UNIX AND TARGET kavorn-sim)
  add_executable(bench_soak ${CMAKE_CURRENT_LIST_DIR}/soak_posix.cpp ${CMAKE_CURRENT_LIST_DIR}/live_window_posix.cpp
                            ${CMAKE_CURRENT_LIST_DIR}/process_times_posix.cpp)
  target_link_libraries(bench_soak PRIVATE kavorn_test_gui kavorn_bench_memory)
  target_compile_definitions(bench_soak PRIVATE KAVORN_SIM_PATH="$<TARGET_FILE:kavorn-sim>")
  add_dependencies(bench_soak kavorn-sim)
endif()
