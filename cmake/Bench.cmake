# Benchmarks: every bench/*.cpp goes into one Google Benchmark binary.
find_package(benchmark REQUIRED)
file(GLOB_RECURSE XK_BENCH_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/*.cpp)
add_executable(xk_bench ${XK_BENCH_SOURCES})
target_link_libraries(xk_bench PRIVATE xkengine benchmark::benchmark benchmark::benchmark_main
  ${XK_BENCH_PEER_LIBRARIES})
