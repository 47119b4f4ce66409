# benchora-run's scope lines for a circuit, line for line as recorded.
# Variables: RUN (benchora-run), CIRCUIT (.jss), CYCLES, EXPECTED (the recorded lines).
execute_process(COMMAND ${RUN} ${CIRCUIT} --cycles ${CYCLES} --dump scope OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "benchora-run failed (${rc}):\n${out}")
endif()
string(REGEX MATCHALL "scope\\.[^\n]*\n" lines "${out}")
string(JOIN "" got ${lines})
file(READ ${EXPECTED} expected)
if(NOT got STREQUAL expected)
  message(FATAL_ERROR "scope lines differ from ${EXPECTED}:\n${got}")
endif()
