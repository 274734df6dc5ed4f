# The real editor data with one change: the Sedan's steering turns it away from the road's
# centre line, so it leaves the road before the first checkpoint and fails the level every
# time. The bot must retry the same level, never advance the counter, and exit non-zero at its
# frame limit with a summary that says it did not finish.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
file(COPY "${ASSETS}/" DESTINATION "${WORK}/assets")

set(car "${WORK}/assets/game/cars/CarSedan.json")
file(READ "${car}" text)
set(patched "${text}")
string(REPLACE "\"steerCorrection\": 3.0" "\"steerCorrection\": -6.0" patched "${patched}")
string(REPLACE "\"vehicleSize\": 1.2" "\"vehicleSize\": 100" patched "${patched}")
if(patched STREQUAL text OR NOT patched MATCHES "-6.0" OR NOT patched MATCHES "\"vehicleSize\": 100")
  message(FATAL_ERROR "${car} no longer has the steering values this test changes")
endif()
file(WRITE "${car}" "${patched}")

execute_process(
  COMMAND "${GAME}" --headless --autoplay --levels 1 --frames 2400 --seed 1 --assets "${WORK}/assets"
          --data-dir "${WORK}/data" --log "${WORK}/game.log"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_QUIET)
if(rc EQUAL 0)
  message(FATAL_ERROR "a bot that finished nothing exited 0\n${out}")
endif()
foreach(want "completed: no" "levels finished: 0" "successes: 0" "final level: 0")
  string(FIND "${out}" "${want}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the summary lacks '${want}'\n${out}")
  endif()
endforeach()
if(NOT out MATCHES "\nfails: ([0-9]+)\n" OR CMAKE_MATCH_1 LESS 2)
  message(FATAL_ERROR "expected at least two failed tries\n${out}")
endif()
set(fails ${CMAKE_MATCH_1})
# Every retry loads level 0 again: one load at start-up and one per failed try.
file(STRINGS "${WORK}/game.log" loads REGEX "^Level signal OnLevelLoad: ")
list(REMOVE_DUPLICATES loads)
if(NOT loads STREQUAL "Level signal OnLevelLoad: Level 0")
  message(FATAL_ERROR "a retry loaded another level: ${loads}")
endif()
file(STRINGS "${WORK}/game.log" retries REGEX "^Autoplay: level 0 failed \\(off the road\\) after .*; retrying$")
list(LENGTH retries count)
if(NOT count EQUAL fails)
  message(FATAL_ERROR "${fails} fails but ${count} retries in the log")
endif()
# Every fail is counted as one off the road, and retried through the fail screen's button
# (the last fail may meet the frame limit before its tap).
if(NOT out MATCHES "\nfails off the road: ${fails}\n")
  message(FATAL_ERROR "the fails are not all counted as off the road\n${out}")
endif()
file(STRINGS "${WORK}/game.log" taps REGEX "^Autoplay: tapped retry on the fail screen$")
list(LENGTH taps tapped)
math(EXPR least "${fails} - 1")
if(tapped LESS least OR tapped GREATER fails)
  message(FATAL_ERROR "${fails} fails but ${tapped} taps on the fail screen's retry button")
endif()
message(STATUS "autoplay retry: ${fails} failed tries of level 0, then the frame limit")
