# Eclipse analysis of a full-memory sequence: processor and wall time of the
# fit, both baselines. Run: bench_analysis [--runs N]
add_executable(bench_analysis ${CMAKE_CURRENT_LIST_DIR}/analysis_bench.cpp)
target_link_libraries(bench_analysis PRIVATE kavorn_core)
