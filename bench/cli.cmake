# kavorn-cli figures against the simulated instrument: a download of the
# memory paced at the line rate (wall time against the line's own time,
# processor time and peak memory of kavorn-cli), and the time "status" takes
# from start to exit, and the processor share of "stream" into a CSV file.
# Run: bench_cli [--records N] [--status-runs K] [--stream-seconds S]
if(UNIX AND TARGET kavorn-sim AND TARGET kavorn-cli)
  add_executable(bench_cli ${CMAKE_CURRENT_LIST_DIR}/cli_bench_posix.cpp
                 ${CMAKE_CURRENT_LIST_DIR}/measured_process_posix.cpp)
  target_link_libraries(bench_cli PRIVATE kavorn_test_support)
  target_compile_definitions(bench_cli PRIVATE KAVORN_SIM_PATH="$<TARGET_FILE:kavorn-sim>"
                                               KAVORN_CLI_PATH="$<TARGET_FILE:kavorn-cli>")
  add_dependencies(bench_cli kavorn-sim kavorn-cli)
endif()
