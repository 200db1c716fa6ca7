# The look-4 radio-mark GIFs checked in under src/controls/radio-marks become byte arrays of the
# engine (kRadioMarkGifs, declared in controls/ButtonMarks.h). A changed GIF configures again.
set(XK_RADIO_MARKS_SOURCE ${CMAKE_BINARY_DIR}/generated/RadioMarkGifs.cpp)
set(radio_mark_arrays "")
set(radio_mark_table "")
foreach(name off off-pressed on on-pressed)
  set(gif ${CMAKE_SOURCE_DIR}/src/controls/radio-marks/${name}.gif)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${gif})
  file(READ ${gif} hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(MAKE_C_IDENTIFIER ${name} id)
  string(APPEND radio_mark_arrays "const uint8_t ${id}[] = {${bytes}};\n")
  string(APPEND radio_mark_table "    {${id}, sizeof ${id}},\n")
endforeach()
file(CONFIGURE OUTPUT ${XK_RADIO_MARKS_SOURCE} @ONLY CONTENT
"// Made by cmake/RadioMarks.cmake from src/controls/radio-marks/*.gif: do not edit.
#include \"controls/ButtonMarks.h\"

namespace {
${radio_mark_arrays}}  // namespace

const MarkImageBytes kRadioMarkGifs[kRadioMarkImageCount] = {
${radio_mark_table}};
")
