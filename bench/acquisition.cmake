# Live acquisition figures: cost of one reading and of one chart repaint with
# 0, 360,000 and 3,000,000 points on the chart, and how late a click is served
# during a 100-reading-a-second stream, on the real window with its instrument
# on an in-memory line. Run: bench_acquisition
if(benchmark_FOUND)
  add_executable(bench_acquisition ${CMAKE_CURRENT_LIST_DIR}/acquisition_bench.cpp)
  target_link_libraries(bench_acquisition PRIVATE kavorn_test_gui benchmark::benchmark)
endif()
