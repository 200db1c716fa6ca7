# libFuzzer targets (clang only): every fuzz/<name>_fuzz.cpp becomes an executable of that name.
file(GLOB XK_FUZZ_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/*_fuzz.cpp)
foreach(fuzz_source ${XK_FUZZ_SOURCES})
  get_filename_component(fuzz_name ${fuzz_source} NAME_WE)
  add_executable(${fuzz_name} ${fuzz_source})
  target_compile_definitions(${fuzz_name} PRIVATE XK_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  target_link_libraries(${fuzz_name} PRIVATE xkengine)
  target_link_options(${fuzz_name} PRIVATE -fsanitize=fuzzer)
endforeach()
