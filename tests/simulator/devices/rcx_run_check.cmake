# benchora-run on a circuit of four bricks, each loading a compiled program:
# the values and task states the programs must give after 5 s, with no fault.
# Variables: RUN (benchora-run), CIRCUIT (.jss; its programs beside it).
execute_process(COMMAND ${RUN} ${CIRCUIT} --ticks 500000 --dump rcx OUTPUT_VARIABLE out ERROR_VARIABLE told
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "benchora-run failed (${rc}):\n${out}")
endif()
foreach(expected
        "stop=ticks" "ticks=500000"
        # negative.nqc: b, c, d, e, g, ge, big (30000 + 30000 wrapped), after
        "dev1.var0=-7" "dev1.var1=-700" "dev1.var2=-233" "dev1.var3=700" "dev1.var5=-1" "dev1.var9=0"
        "dev1.var12=-5536" "dev1.var13=1" "dev1.task0=stopped" "dev1.task1=stopped" "dev1.task1.name=overflow"
        # subs.nqc: calls, a, b, main_passes, other_passes
        "dev2.var1=10" "dev2.var2=7" "dev2.var3=120" "dev2.var4=3" "dev2.var5=4" "dev2.task1=stopped"
        # repeat.nqc compiled for the first RCX: n, m, k, j, other_count, done
        "dev3.var0=6" "dev3.var1=2" "dev3.var2=12" "dev3.var3=6" "dev3.var4=5" "dev3.var5=1"
        # random.nqc: lo, hi, zero_hi, done
        "dev4.var0=0" "dev4.var1=5" "dev4.var3=0" "dev4.var4=1")
  if(NOT out MATCHES "\n${expected}\n")
    message(FATAL_ERROR "missing ${expected} in:\n${out}")
  endif()
endforeach()
if(out MATCHES "\n(message=|dev[0-9]+\\.log=)" OR NOT told STREQUAL "")
  message(FATAL_ERROR "no message and no log line expected:\n${told}${out}")
endif()
