# Two runs of the headless game with the autoplay bot on one data folder. The first plays two
# levels from a fresh install: both are laid out, driven, crashed into and finished, and the
# level counter ends at 2. The second run starts where the first left off.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

# Runs the bot; fails unless it exits 0. Sets <prefix>_log (the log's lines) and <prefix>_<key>
# for every "key: value" line of the summary (spaces in keys become underscores).
function(play prefix levels)
  execute_process(
    COMMAND "${GAME}" --headless --autoplay --levels ${levels} --seed 1 --data-dir "${WORK}/data"
            --log "${WORK}/${prefix}.log"
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "run ${prefix}: crashgame exited with ${rc}\n${out}")
  endif()
  if(NOT out MATCHES "Autoplay summary")
    message(FATAL_ERROR "run ${prefix}: no summary on the standard output:\n${out}")
  endif()
  # The log goes to the standard error; the summary is on the terminal once.
  string(REGEX MATCHALL "Autoplay summary" summaries "${out}${err}")
  list(LENGTH summaries summary_count)
  if(NOT summary_count EQUAL 1)
    message(FATAL_ERROR "run ${prefix}: the summary is printed ${summary_count} times")
  endif()
  string(REPLACE "\n" ";" summary "${out}")
  foreach(line IN LISTS summary)
    if(line MATCHES "^([a-z ]+): (.*)$")
      string(REPLACE " " "_" key "${CMAKE_MATCH_1}")
      set(${prefix}_${key} "${CMAKE_MATCH_2}" PARENT_SCOPE)
    endif()
  endforeach()
  file(STRINGS "${WORK}/${prefix}.log" lines)
  set(${prefix}_log "${lines}" PARENT_SCOPE)
  set(${prefix}_out "${out}" PARENT_SCOPE)
endfunction()

function(expect what)
  if(NOT (${ARGN}))
    message(FATAL_ERROR "${what}\nsummary:\n${first_out}${second_out}")
  endif()
endfunction()

function(expect_line prefix text)
  list(FIND ${prefix}_log "${text}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "run ${prefix}: the log lacks '${text}'")
  endif()
endfunction()

play(first 2)
expect("both levels are finished" first_levels_finished EQUAL 2 AND first_completed STREQUAL "yes")
expect("the first run starts at level 0 and ends with the counter at 2"
       first_first_level EQUAL 0 AND first_final_level EQUAL 2)
expect_line(first "Autoplay: playing level 0 with Sedan")
expect_line(first "Autoplay: playing level 1 with Sedan")
expect_line(first "Level signal OnLevelSuccess: Level 0")
expect_line(first "Level signal OnLevelSuccess: Level 1")
# One car sold, one collected into the car park; both finish their level.
expect("one car sold and one collected" first_sold EQUAL 1 AND first_collected EQUAL 1)
list(FILTER first_log INCLUDE REGEX "^Level signal OnLevelFinish$")
list(LENGTH first_log finishes)
expect("OnLevelFinish is raised once per finished level" finishes EQUAL 2)
# The car crashed: hits came in on its contact channel and dented it.
expect("the car was hit" first_hits GREATER 0)
expect("the car was damaged" first_highest_damage GREATER 0)
expect("the economy paid for the sold car" first_gold GREATER 0)

play(second 1)
expect("the second run goes on from the saved level counter"
       second_first_level EQUAL 2 AND second_final_level EQUAL 3 AND second_completed STREQUAL "yes")
expect_line(second "Level signal OnLevelLoaded: Level 2")
expect("the gold of the first run is kept" second_gold GREATER_EQUAL first_gold)
message(STATUS "autoplay: 2 levels, then 1 more from the saved counter")
