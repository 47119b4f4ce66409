# Runs quillbay-probe ARGS INPUT and compares its output with EXPECTED.
execute_process(COMMAND ${PROBE} ${ARGS} ${INPUT}
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "quillbay-probe ${ARGS} exited with ${rc}: ${err}")
endif()
file(READ ${EXPECTED} expected)
if(NOT out STREQUAL expected)
  get_filename_component(name ${EXPECTED} NAME)
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/${name}.actual "${out}")
  message(FATAL_ERROR "output differs from ${EXPECTED}; actual output in ${CMAKE_CURRENT_BINARY_DIR}/${name}.actual")
endif()
