# Conversion figures on a full instrument memory: time and peak memory of
# the conversion against copying a file of the CSV's size on the same disk.
# Run: bench_convert [--dir FOLDER] [--runs N]
add_executable(bench_convert ${CMAKE_CURRENT_LIST_DIR}/convert_bench.cpp)
target_link_libraries(bench_convert PRIVATE kavorn_core kavorn_bench_memory)
