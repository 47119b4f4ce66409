# Bad arguments and unreadable files end with status 2 and a message on stderr.
# Arguments of one case are separated by "|".
set(cases "-" "tokens" "tokens|a|b" "nonsense|x" "tokens|/nonexistent/file.jal" "explorer|/nonexistent/file.jal"
  "includes" "includes|/nonexistent/file.jal" "includes|${PROBE}|--lib" "includes|${PROBE}|--bad|x")
foreach(c IN LISTS cases)
  if(c STREQUAL "-")
    set(args "")
  else()
    string(REPLACE "|" ";" args "${c}")
  endif()
  execute_process(COMMAND ${PROBE} ${args} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  if(NOT rc EQUAL 2)
    message(FATAL_ERROR "quillbay-probe ${c}: status ${rc}, expected 2")
  endif()
  if(err STREQUAL "")
    message(FATAL_ERROR "quillbay-probe ${c}: no message on stderr")
  endif()
endforeach()
