add_executable(test_sim_circuit test_circuit_ops.cpp test_sim_file.cpp test_settings_catalogue.cpp
  test_program_link.cpp test_program_parts.cpp)
target_link_libraries(test_sim_circuit PRIVATE sim_devices sim_expressions GTest::gtest_main)
gtest_discover_tests(test_sim_circuit)

add_test(NAME benchora_run_example_circuit
         COMMAND ${CMAKE_COMMAND} -DRUN=$<TARGET_FILE:benchora-run>
                 -DCIRCUIT=${CMAKE_SOURCE_DIR}/examples/blink628.jss
                 -DWORK=${CMAKE_CURRENT_BINARY_DIR}/run_circuit_work
                 -P ${CMAKE_CURRENT_SOURCE_DIR}/run_circuit_check.cmake)
add_test(NAME benchora_run_scope_dump
         COMMAND ${CMAKE_COMMAND} -DRUN=$<TARGET_FILE:benchora-run>
                 -DCIRCUIT=${CMAKE_SOURCE_DIR}/tests/fixtures/scope/blink_scope.jss
                 -P ${CMAKE_CURRENT_SOURCE_DIR}/scope_dump_check.cmake)
add_test(NAME benchora_run_scope_many_signals
         COMMAND ${CMAKE_COMMAND} -DRUN=$<TARGET_FILE:benchora-run>
                 -DCIRCUIT=${CMAKE_SOURCE_DIR}/tests/fixtures/scope/many_signals.jss -DCYCLES=200000
                 -DEXPECTED=${CMAKE_SOURCE_DIR}/tests/fixtures/scope/many_signals.dump
                 -P ${CMAKE_CURRENT_SOURCE_DIR}/scope_dump_compare.cmake)
# Only the processor's own signals (pins, registers, program counter) and
# a break set that stops the run: the processor runs its ticks in one call
# and the scope samples from there.
add_test(NAME benchora_run_scope_processor_break
         COMMAND ${CMAKE_COMMAND} -DRUN=$<TARGET_FILE:benchora-run>
                 -DCIRCUIT=${CMAKE_SOURCE_DIR}/tests/fixtures/scope/processor_break.jss -DCYCLES=400000
                 -DEXPECTED=${CMAKE_SOURCE_DIR}/tests/fixtures/scope/processor_break.dump
                 -P ${CMAKE_CURRENT_SOURCE_DIR}/scope_dump_compare.cmake)

add_executable(test_scope test_scope.cpp test_scope_sampling.cpp test_scope_traces.cpp)
target_link_libraries(test_scope PRIVATE sim_scope sim_devices GTest::gtest_main)
target_compile_definitions(test_scope PRIVATE SCOPE_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures/scope")
# The random programs of the chip's own tests.
target_include_directories(test_scope PRIVATE ${CMAKE_SOURCE_DIR}/tests/simulator/pic)
gtest_discover_tests(test_scope)
