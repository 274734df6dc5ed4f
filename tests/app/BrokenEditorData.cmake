# Broken editor data stops the game at launch: a copy of the real assets with one fault each
# (a template that a level scene copies, a level scene reached only at the second level, no
# build list), and for each the game exits non-zero with a message naming the file before any
# scene is loaded.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

# Copies the assets into WORK/<name>, replaces `from` with `to` in `file` (or removes the file
# when `to` is REMOVE) and runs the game on the copy. Fails unless it stops at launch with a
# message containing `expected`.
function(expect_stop name file from to expected)
  set(dir "${WORK}/${name}")
  file(COPY "${ASSETS}/" DESTINATION "${dir}/assets")
  if(to STREQUAL "REMOVE")
    file(REMOVE "${dir}/assets/${file}")
  else()
    file(READ "${dir}/assets/${file}" text)
    string(FIND "${text}" "${from}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${name}: '${from}' is not in ${file}: the test data has moved on")
    endif()
    string(REPLACE "${from}" "${to}" text "${text}")
    file(WRITE "${dir}/assets/${file}" "${text}")
  endif()
  execute_process(
    COMMAND "${GAME}" --headless --frames 600 --assets "${dir}/assets" --data-dir "${dir}/data"
            --log "${dir}/game.log"
    RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
  if(rc EQUAL 0)
    message(FATAL_ERROR "${name}: the game ran on broken editor data")
  endif()
  string(FIND "${err}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${name}: the message does not say '${expected}':\n${err}")
  endif()
  file(STRINGS "${dir}/game.log" lines)
  foreach(line IN LISTS lines)
    if(line MATCHES "^(Loaded scene|Launch phase)")
      message(FATAL_ERROR "${name}: the game went on past the check: '${line}'")
    endif()
  endforeach()
  message(STATUS "${name}: ${err}")
endfunction()

expect_stop(template game/garage/Garage.json "\"_gold\": 0" "\"_gold\": \"lots\""
            "crashgame: game/garage/Garage.json: template.components[0]._gold: expected an integer")
expect_stop(second_level_scene scenes/Level2.json "\"levelPivot\": \"./Level Pivot\"" "\"levelPivot\": \"./Nowhere\""
            "crashgame: scenes/Level2.json: scene[1].components[0].levelPivot: no object at './Nowhere'")
expect_stop(number_past_a_double scenes/Level1.json "\"position\": [0, 0, -15]" "\"position\": [0, 1e400, -15]"
            "crashgame: scenes/Level1.json: scene[4].position[1]: not valid JSON")
expect_stop(no_build_list build.json "" REMOVE "crashgame: No build list")
