# benchora-run on the example circuit: the program runs, and the circuit
# written with --save-jss runs the same way again.
# Variables: RUN (benchora-run), CIRCUIT (.jss), WORK (scratch folder).
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${RUN} ${CIRCUIT} --cycles 200000 --dump regs,pins --save-jss ${WORK}/saved.jss
                OUTPUT_VARIABLE first ERROR_VARIABLE told RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "benchora-run failed (${rc}):\n${first}")
endif()
foreach(expected "devices=1\n" "stop=cycles\n" "frequency=1000000\n" "dev1.type=2\n" "dev1.cycles=200000\n"
                 "dev1.r\\[0x022\\]=0x04\n" "dev1.r\\[0x006\\]=0x02\n" "dev1.pin10=1\n")
  if(NOT first MATCHES "${expected}")
    message(FATAL_ERROR "missing ${expected} in:\n${first}")
  endif()
endforeach()
if(first MATCHES "message=" OR NOT told STREQUAL "")
  message(FATAL_ERROR "unexpected messages:\n${told}${first}")
endif()
execute_process(COMMAND ${RUN} ${WORK}/saved.jss --cycles 200000 --dump regs,pins OUTPUT_VARIABLE second RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT first STREQUAL second)
  message(FATAL_ERROR "the saved circuit runs differently:\n${second}")
endif()
# A bad command line and a missing file are errors, not empty runs.
execute_process(COMMAND ${RUN} ${WORK}/missing.jss --ticks 10 RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 2 OR NOT err MATCHES "not found")
  message(FATAL_ERROR "missing file: ${rc} ${err}")
endif()
execute_process(COMMAND ${RUN} ${CIRCUIT} --ticks 10 --chip 16F628 RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 2)
  message(FATAL_ERROR "--chip with a circuit was accepted")
endif()
