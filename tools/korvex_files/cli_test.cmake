# Drives korvex-files the way a user does: verify, show | pack, and errors.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

function(run expect_rc)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL expect_rc)
    message(FATAL_ERROR "${ARGN}\nexit ${rc}, expected ${expect_rc}\n${out}\n${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

run(0 ${SAMPLES} ${WORK})
file(GLOB samples ${WORK}/*.kx?)
list(LENGTH samples count)
if(count LESS 7)
  message(FATAL_ERROR "expected the sample files, found: ${samples}")
endif()

run(0 ${TOOL} verify ${samples})

foreach(f IN LISTS samples)
  get_filename_component(name ${f} NAME)
  set(copy ${WORK}/copy-${name})
  execute_process(COMMAND ${TOOL} show ${f}
                  COMMAND ${TOOL} pack /dev/stdin ${copy}
                  RESULTS_VARIABLE rcs ERROR_VARIABLE err)
  if(NOT rcs STREQUAL "0;0")
    message(FATAL_ERROR "show | pack of ${name} failed (${rcs}): ${err}")
  endif()
  file(SHA256 ${f} a)
  file(SHA256 ${copy} b)
  if(NOT a STREQUAL b)
    message(FATAL_ERROR "show | pack changed ${name}")
  endif()
endforeach()

# A value out of range is refused and nothing is written; a JSON of one kind
# does not go into a file of another.
execute_process(COMMAND ${TOOL} show ${WORK}/tidy.kxc OUTPUT_FILE ${WORK}/tidy.json)
file(READ ${WORK}/tidy.json json)
string(REPLACE "\"gameId\": 0" "\"gameId\": 300" bad "${json}")
file(WRITE ${WORK}/bad.json "${bad}")
run(1 ${TOOL} pack ${WORK}/bad.json ${WORK}/never.kxc)
if(NOT err MATCHES "config.gameId: 300 is out of range" OR EXISTS ${WORK}/never.kxc)
  message(FATAL_ERROR "out-of-range value not reported: ${err}")
endif()
run(1 ${TOOL} pack ${WORK}/tidy.json ${WORK}/wrong.kxm)

# An unknown kind and a missing file make verify fail, each with its reason.
run(1 ${TOOL} verify ${WORK}/tidy.kxc ${WORK}/missing.kxc ${WORK}/tidy.json)
if(NOT out MATCHES "tidy.kxc: ok" OR NOT out MATCHES "missing.kxc: cannot open"
   OR NOT out MATCHES "tidy.json: unknown file kind")
  message(FATAL_ERROR "verify output: ${out}")
endif()

# Backups: verify and show know them; pack does not make them.
run(0 ${SAMPLES} ${WORK}/backup --backup)
run(0 ${TOOL} verify ${WORK}/backup/library.kxb)
if(NOT out MATCHES "library.kxb: ok")
  message(FATAL_ERROR "backup verify output: ${out}")
endif()
execute_process(COMMAND ${TOOL} show ${WORK}/backup/library.kxb OUTPUT_FILE ${WORK}/backup.json RESULT_VARIABLE rc)
file(READ ${WORK}/backup.json json)
if(NOT rc EQUAL 0 OR NOT json MATCHES "\"name\": \"Battlefield 1\"")
  message(FATAL_ERROR "backup show (${rc}): ${json}")
endif()
run(1 ${TOOL} pack ${WORK}/backup.json ${WORK}/never.kxb)
if(NOT err MATCHES "korvexctl backup" OR EXISTS ${WORK}/never.kxb)
  message(FATAL_ERROR "backup packed: ${err}")
endif()
