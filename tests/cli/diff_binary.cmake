# The installed form of dorvane-hex, end to end: the program itself on two files, so that its
# start (arguments, standard output and error, the exit status) is checked too.
# Run by ctest: cmake -DPROGRAM=<dorvane-hex> -DWORK=<scratch folder> -P diff_binary.cmake
if(NOT PROGRAM OR NOT WORK)
  message(FATAL_ERROR "PROGRAM and WORK must be given")
endif()
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

# Letters and digits in no order: an insertion of "#" signs can stand in one place only.
string(RANDOM LENGTH 4096 RANDOM_SEED 11 text)
string(SUBSTRING "${text}" 0 1000 head)
string(SUBSTRING "${text}" 1000 2000 middle)
string(SUBSTRING "${text}" 3001 -1 tail)
file(WRITE "${WORK}/a.txt" "${text}")
file(WRITE "${WORK}/b.txt" "${head}########${middle}#${tail}")

function(expect what actual wanted)
  if(NOT "${actual}" STREQUAL "${wanted}")
    message(FATAL_ERROR "${what}: \"${actual}\", not \"${wanted}\"")
  endif()
endfunction()

execute_process(COMMAND "${PROGRAM}" diff "${WORK}/a.txt" "${WORK}/b.txt"
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
expect("exit status of two files that differ" "${status}" 1)
string(REGEX MATCH "^[^\n]*\n" first "${out}")
expect("first line" "${first}" "insert 1000 0 1000 8\n")
expect("whole output" "${out}" "insert 1000 0 1000 8\nreplace 3000 1 3008 1\n")
expect("standard error" "${err}" "")

execute_process(COMMAND "${PROGRAM}" diff "${WORK}/a.txt" "${WORK}/a.txt"
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
expect("exit status of equal files" "${status}" 0)
expect("output for equal files" "${out}" "")

execute_process(COMMAND "${PROGRAM}" diff "${WORK}/a.txt" "${WORK}/missing.txt"
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
expect("exit status for a missing file" "${status}" 2)
expect("output for a missing file" "${out}" "")
if(NOT err MATCHES "^dorvane-hex: Unable to open file \"[^\"]*missing.txt\": [^\n]+\n$")
  message(FATAL_ERROR "the reason for a missing file: \"${err}\"")
endif()

# Standard output that takes nothing: the lines are not lost in silence.
if(EXISTS /dev/full)
  execute_process(COMMAND "${PROGRAM}" diff "${WORK}/a.txt" "${WORK}/b.txt"
    OUTPUT_FILE /dev/full RESULT_VARIABLE status ERROR_VARIABLE err)
  expect("exit status when the output cannot be written" "${status}" 2)
  expect("the reason" "${err}" "dorvane-hex: Unable to write the output: No space left on device\n")
endif()
file(REMOVE_RECURSE "${WORK}")
