# "kavorn --plot" on a converted full memory, as whole processes: wall time,
# processor time and peak memory of drawing every sequence to PNG (and to
# PDF), against reading the file alone.
# Run: bench_plot [--dir FOLDER] [--runs N]
if(UNIX AND TARGET kavorn)
  add_executable(bench_plot ${CMAKE_CURRENT_LIST_DIR}/plot_bench_posix.cpp
                 ${CMAKE_CURRENT_LIST_DIR}/measured_process_posix.cpp)
  target_link_libraries(bench_plot PRIVATE kavorn_core)
  target_compile_definitions(bench_plot PRIVATE KAVORN_APP_PATH="$<TARGET_FILE:kavorn>")
  add_dependencies(bench_plot kavorn)
endif()
