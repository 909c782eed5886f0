# Memory transfer figures against the simulated instrument paced at the line
# rate: time to transfer a full memory against the line's own time for those
# bytes, and the processor time the application uses meanwhile.
# Run: bench_transfer [--records N] [--fast]
if(UNIX AND TARGET kavorn-sim)
  add_executable(bench_transfer ${CMAKE_CURRENT_LIST_DIR}/transfer_bench_posix.cpp)
  target_link_libraries(bench_transfer PRIVATE kavorn_test_gui)
  target_compile_definitions(bench_transfer PRIVATE KAVORN_SIM_PATH="$<TARGET_FILE:kavorn-sim>")
  add_dependencies(bench_transfer kavorn-sim)
endif()
