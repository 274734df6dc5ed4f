# Runs the headless game on the real assets plus a test level scene and checks the start-up
# sequence in its log: the launch phases around the first scene, the two start-up raises in
# the launch frame, then the load that began before the first scene ends with OnLevelLoaded.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
get_filename_component(source_assets "${ASSETS}/../../../assets" ABSOLUTE)
execute_process(
  COMMAND "${GAME}" --headless --frames 120 --log "${WORK}/game.log" --data-dir "${WORK}/data"
          --assets "${source_assets}" --assets "${ASSETS}"
  RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "crashgame exited with ${rc}")
endif()
file(STRINGS "${WORK}/game.log" lines)
set(expected
  "Launch phase AfterCodeLoad"
  "Launch phase BeforeFirstScene"
  "Loaded scene Boot (build index 0)"
  "Launch phase AfterFirstScene"
  "Level signal OnLevelLoad: Level 0"
  "Level signal OnLevelLoaded: Level 0"
  "Loaded scene Level 1 (build index 1)"
  "Level signal OnLevelLoaded: Level 0")
set(at 0)
list(LENGTH lines count)
foreach(want IN LISTS expected)
  set(found FALSE)
  while(at LESS count)
    list(GET lines ${at} line)
    math(EXPR at "${at} + 1")
    if(line STREQUAL want)
      set(found TRUE)
      break()
    endif()
  endwhile()
  if(NOT found)
    message(FATAL_ERROR "The log lacks, in order: '${want}'\nLog:\n${lines}")
  endif()
endforeach()
message(STATUS "start-up sequence found in order")
