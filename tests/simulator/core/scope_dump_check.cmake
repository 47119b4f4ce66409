# benchora-run samples the scope signals that the circuit's scope sections
# name: the blink program toggles RB0 four times in 200000 cycles (after the
# reset's released level and the program's clear), counts to 4 in 0x22, and
# its program counter moves in two of three cycles.
# Variables: RUN (benchora-run), CIRCUIT (.jss with scope sections).
execute_process(COMMAND ${RUN} ${CIRCUIT} --cycles 200000 --dump scope OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "benchora-run failed (${rc}):\n${out}")
endif()
foreach(expected "scope.signals=3\n" "scope.signal1.name=1-RB0-INT\n" "scope.signal1.samples=200001\n"
                 "scope.signal1.changes=6\n" "scope.signal1.last=0\n" "scope.signal2.name=1-r\\(\\$22\\)\n"
                 "scope.signal2.changes=4\n" "scope.signal2.last=4\n" "scope.signal3.name=1-PC\n"
                 "scope.signal3.changes=133341\n")
  if(NOT out MATCHES "${expected}")
    message(FATAL_ERROR "missing ${expected} in:\n${out}")
  endif()
endforeach()
# Without --dump scope nothing of it is printed; a single chip has no scope.
execute_process(COMMAND ${RUN} ${CIRCUIT} --cycles 100 OUTPUT_VARIABLE out)
if(out MATCHES "scope\\.")
  message(FATAL_ERROR "scope lines without --dump scope:\n${out}")
endif()
execute_process(COMMAND ${RUN} --chip 16F628 --hex ${CIRCUIT} --cycles 10 --dump scope RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 2 OR NOT err MATCHES "needs a simulation file")
  message(FATAL_ERROR "--dump scope on a single chip: ${rc} ${err}")
endif()
