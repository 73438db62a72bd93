# Runs the completion's generator on the template and writes what it prints to OUTPUT, whole:
# a failed run leaves no file, so the build fails and runs it again next time.
#   cmake -DGENERATOR=... -DTEMPLATE=... -DOUTPUT=... -P write_completion.cmake
execute_process(COMMAND ${GENERATOR} ${TEMPLATE} OUTPUT_FILE ${OUTPUT}.new RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  file(REMOVE ${OUTPUT}.new)
  message(FATAL_ERROR "generate_completion failed (${result})")
endif()
file(RENAME ${OUTPUT}.new ${OUTPUT})
