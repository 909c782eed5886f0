# Recordings compared: ten full memories loaded, drawn, zoomed and panned in
# one chart, and "kavorn --plot --overlay" on them. Run: bench_compare [--dir FOLDER]
add_executable(bench_compare ${CMAKE_CURRENT_LIST_DIR}/compare_bench.cpp)
target_link_libraries(bench_compare PRIVATE kavorn_gui kavorn_bench_memory)
if(UNIX AND TARGET kavorn)
  target_sources(bench_compare PRIVATE ${CMAKE_CURRENT_LIST_DIR}/measured_process_posix.cpp)
  target_compile_definitions(bench_compare PRIVATE KAVORN_APP_PATH="$<TARGET_FILE:kavorn>")
  add_dependencies(bench_compare kavorn)
endif()
