# Live acquisition figures: cost of one reading and of one chart repaint with
# 0, 360,000 (an hour), 1,620,000 (4 h 30) and 3,000,000 (a night) points on
# the chart, and how late a click is served during a 100-reading-a-second
# stream, on the real window with its instrument on an in-memory line; then
# the application's processor share while it streams from the simulated
# instrument, offscreen and under X when there is one.
# Run: bench_acquisition [--share-seconds N] [--share-runs N] [--share-scenes TEXT]
#                        [--no-share | --share-only]
if(benchmark_FOUND)
  add_executable(bench_acquisition ${CMAKE_CURRENT_LIST_DIR}/acquisition_bench.cpp)
  target_link_libraries(bench_acquisition PRIVATE kavorn_test_gui benchmark::benchmark)
  if(UNIX AND TARGET kavorn-sim)
    target_sources(bench_acquisition PRIVATE ${CMAKE_CURRENT_LIST_DIR}/live_share_posix.cpp
                                             ${CMAKE_CURRENT_LIST_DIR}/live_window_posix.cpp
                                             ${CMAKE_CURRENT_LIST_DIR}/process_times_posix.cpp)
    target_compile_definitions(bench_acquisition PRIVATE KAVORN_SIM_PATH="$<TARGET_FILE:kavorn-sim>")
    add_dependencies(bench_acquisition kavorn-sim)
  endif()
endif()
