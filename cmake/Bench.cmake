# Benchmarks: every bench/*.cpp goes into one Google Benchmark binary, linked with the peers
# (pixman, cairo, Pango with PangoFT2 and its cairo renderer, giflib) that the benchmarks compare
# with.
find_package(benchmark REQUIRED)
find_package(GIF REQUIRED)
pkg_check_modules(PIXMAN REQUIRED IMPORTED_TARGET pixman-1)
pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo)
pkg_check_modules(PANGOFT2 REQUIRED IMPORTED_TARGET pangoft2)
pkg_check_modules(PANGOCAIRO REQUIRED IMPORTED_TARGET pangocairo)
file(GLOB_RECURSE XK_BENCH_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/*.cpp)
add_executable(xk_bench ${XK_BENCH_SOURCES})
target_link_libraries(xk_bench PRIVATE xkengine benchmark::benchmark benchmark::benchmark_main
  PkgConfig::PIXMAN PkgConfig::CAIRO PkgConfig::PANGOFT2 PkgConfig::PANGOCAIRO GIF::GIF)
# The script benchmarks run the program itself on script files.
add_dependencies(xk_bench xk)
