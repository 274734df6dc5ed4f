# The same bot run of five levels, played three times with the same seed: once plainly and twice
# with a preloaded library that leaves the heap full of holes (two patterns) before the game
# starts, so objects get other addresses in another order. Every run must play the same game:
# the same frames, the same summary, the same saved state.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

function(play name)
  execute_process(
    COMMAND "${GAME}" --headless --autoplay --levels 5 --seed 1 --data-dir "${WORK}/${name}"
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_QUIET)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "run ${name}: crashgame exited with ${rc}\n${out}")
  endif()
  string(FIND "${out}" "Autoplay summary" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "run ${name}: no summary\n${out}")
  endif()
  string(SUBSTRING "${out}" ${at} -1 summary)
  execute_process(COMMAND "${DUMP}" "${WORK}/${name}/progress.db"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE saved ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR saved STREQUAL "")
    message(FATAL_ERROR "run ${name}: the saved state cannot be read: ${err}")
  endif()
  set(${name}_summary "${summary}" PARENT_SCOPE)
  set(${name}_saved "${saved}" PARENT_SCOPE)
endfunction()

# The data folders' names have one length, so the paths themselves move nothing.
play(plain)
# Under AddressSanitizer the preloaded library comes before the sanitizer's runtime, which it
# would refuse by default; the library keeps its holes on purpose, which the leak check would report.
set(ENV{ASAN_OPTIONS} "$ENV{ASAN_OPTIONS}:verify_asan_link_order=0:detect_leaks=0")
set(ENV{LD_PRELOAD} "${SHUFFLE}")
set(ENV{HEAP_SHUFFLE_SEED} 1)
play(holes)
set(ENV{HEAP_SHUFFLE_SEED} 2)
play(gaps_)
unset(ENV{LD_PRELOAD})

if(NOT plain_summary MATCHES "completed: yes")
  message(FATAL_ERROR "the plain run did not finish its levels:\n${plain_summary}")
endif()
foreach(run holes gaps_)
  if(NOT plain_summary STREQUAL ${run}_summary)
    message(FATAL_ERROR "the same seed played another game with another heap layout\n"
                        "plain:\n${plain_summary}\n${run}:\n${${run}_summary}")
  endif()
  if(NOT plain_saved STREQUAL ${run}_saved)
    message(FATAL_ERROR "the same game saved another state\nplain:\n${plain_saved}\n${run}:\n${${run}_saved}")
  endif()
endforeach()
string(REGEX MATCH "frames: [0-9]+" frames "${plain_summary}")
message(STATUS "determinism: both heap layouts played ${frames}")
