# Serial link figures over a pseudo-terminal: processor time of an idle open
# link, hand-over latency at 100 readings a second, and the highest framing
# rate with no lost packet. Run: bench_link [--quick]
if(UNIX)
  add_executable(bench_link ${CMAKE_CURRENT_LIST_DIR}/link_bench_posix.cpp)
  target_link_libraries(bench_link PRIVATE kavorn_core)
endif()
# Framing alone, in memory (Google Benchmark). Run: bench_link_framer
if(benchmark_FOUND)
  add_executable(bench_link_framer ${CMAKE_CURRENT_LIST_DIR}/link_framer_bench.cpp)
  target_link_libraries(bench_link_framer PRIVATE kavorn_core benchmark::benchmark)
endif()
