# Viewer figures: load, first display, largest sequence, repaint after a zoom
# and peak memory on a converted full memory. Run: bench_viewer
add_executable(bench_viewer ${CMAKE_CURRENT_LIST_DIR}/viewer_bench.cpp)
target_link_libraries(bench_viewer PRIVATE kavorn_gui kavorn_bench_memory)
