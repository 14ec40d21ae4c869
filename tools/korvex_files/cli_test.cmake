# Drives korvex-files the way a user does: verify, show | pack, and errors.
# With EMULATOR (wine), the programs are Windows ones run under it.
if(EMULATOR)
  set(TOOL ${EMULATOR} ${TOOL})
  set(SAMPLES ${EMULATOR} ${SAMPLES})
endif()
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

# Sound samples verify; the random records are crafted files and refused by
# the field they break.
set(sound ${samples})
list(FILTER sound EXCLUDE REGEX "/arbitrary\\.")
run(0 ${TOOL} verify ${sound})
run(1 ${TOOL} verify ${WORK}/arbitrary.kxc ${WORK}/arbitrary.kxm)
if(NOT out MATCHES "arbitrary.kxc: damaged record: [a-zA-Z]+" OR NOT out MATCHES "arbitrary.kxm: damaged record: ")
  message(FATAL_ERROR "crafted records not refused: ${out}")
endif()

foreach(f IN LISTS samples)
  get_filename_component(name ${f} NAME)
  set(copy ${WORK}/copy-${name})
  if(EMULATOR)
    # Under wine, show piped straight into pack failed now and then on a
    # loaded machine (both ended with 1, nothing reached pack): standard
    # output and standard input go through a file instead.
    execute_process(COMMAND ${TOOL} show ${f} OUTPUT_FILE ${WORK}/show-${name}.json
                    RESULT_VARIABLE show_rc ERROR_VARIABLE show_err)
    execute_process(COMMAND ${TOOL} pack - ${copy} INPUT_FILE ${WORK}/show-${name}.json
                    RESULT_VARIABLE pack_rc ERROR_VARIABLE pack_err)
    set(rcs "${show_rc};${pack_rc}")
    set(err "${show_err}${pack_err}")
  else()
    execute_process(COMMAND ${TOOL} show ${f}
                    COMMAND ${TOOL} pack /dev/stdin ${copy}
                    RESULTS_VARIABLE rcs ERROR_VARIABLE err)
  endif()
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
file(READ ${WORK}/backup.json backupJson)
if(NOT rc EQUAL 0 OR NOT backupJson MATCHES "\"name\": \"Battlefield 1\"")
  message(FATAL_ERROR "backup show (${rc}): ${backupJson}")
endif()
run(1 ${TOOL} pack ${WORK}/backup.json ${WORK}/never.kxb)
if(NOT err MATCHES "korvexctl backup" OR EXISTS ${WORK}/never.kxb)
  message(FATAL_ERROR "backup packed: ${err}")
endif()

# Standard input and output by name: "-" or /dev/stdin and /dev/stdout.
execute_process(COMMAND ${TOOL} pack - ${WORK}/stdin.kxc INPUT_FILE ${WORK}/tidy.json RESULT_VARIABLE rc ERROR_VARIABLE err)
file(SHA256 ${WORK}/tidy.kxc a)
file(SHA256 ${WORK}/stdin.kxc b)
if(NOT rc EQUAL 0 OR NOT a STREQUAL b)
  message(FATAL_ERROR "pack from standard input (${rc}): ${err}")
endif()
execute_process(COMMAND ${TOOL} pack ${WORK}/tidy.json /dev/stdout OUTPUT_FILE ${WORK}/stdout.kxc RESULT_VARIABLE rc)
file(SHA256 ${WORK}/stdout.kxc b)
if(NOT rc EQUAL 0 OR NOT a STREQUAL b)
  message(FATAL_ERROR "pack to standard output (${rc})")
endif()

# A FIFO is neither read nor written, and nothing waits for it (a blocked
# command would run into the time-out). FIFOs are a POSIX file kind: the
# Windows build's refusals are tested in file_io_windows_test.
if(NOT EMULATOR)
  execute_process(COMMAND mkfifo ${WORK}/fifo.kxc ${WORK}/fifo.json)
  foreach(args "verify;${WORK}/fifo.kxc" "show;${WORK}/fifo.kxc" "pack;${WORK}/fifo.json;${WORK}/x.kxc"
               "pack;${WORK}/tidy.json;${WORK}/fifo.kxc")
    execute_process(COMMAND ${TOOL} ${args} TIMEOUT 10 RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT rc EQUAL 1 OR NOT "${out}${err}" MATCHES "fifo\\.(kxc|json): (cannot open|cannot write): not a regular file")
      message(FATAL_ERROR "${args}: exit ${rc}\n${out}${err}")
    endif()
  endforeach()
endif()

# pack names a format version no manager reads, and says when the digest
# it was given is not the packed file's.
string(REPLACE "\"formatVersion\": [2, 0, 0]" "\"formatVersion\": [2, 0, 1]" newer "${json}")
file(WRITE ${WORK}/newer.json "${newer}")
run(1 ${TOOL} pack ${WORK}/newer.json ${WORK}/never.kxc)
if(NOT err MATCHES "formatVersion: 2.0.1 is newer than this manager reads" OR EXISTS ${WORK}/never.kxc)
  message(FATAL_ERROR "newer version not refused: ${err}")
endif()
string(REPLACE "\"gameId\": 0" "\"gameId\": 19" edited "${json}")
file(WRITE ${WORK}/edited.json "${edited}")
run(0 ${TOOL} pack ${WORK}/edited.json ${WORK}/edited.kxc)
if(NOT err MATCHES "warning: digest: [0-9a-f]+ is not the digest of the packed file")
  message(FATAL_ERROR "edited digest not mentioned: ${err}")
endif()
run(0 ${TOOL} verify ${WORK}/edited.kxc)

# Nesting no record needs is refused while it is read.
string(REPEAT "[" 100000 deep)
file(WRITE ${WORK}/deep.json "${deep}")
run(1 ${TOOL} pack ${WORK}/deep.json ${WORK}/never.kxc)
if(NOT err MATCHES "nested deeper than 8 levels")
  message(FATAL_ERROR "deep nesting: ${err}")
endif()
