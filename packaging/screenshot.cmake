# SPDX-License-Identifier: GPL-3.0-or-later
# One screenshot for the software centre, made by the program's headless mode at build time
# and scaled by SCALE (letravox_shot43) to WIDTH by HEIGHT, the 4:3 that the window shows:
#   cmake -DLETRAVOX=... -DDATA=... -DKEYS=....keys -DOUT=DIR/NAME.png -DRAW=DIR -DNO_SETTINGS=DIR
#         -DSCALE=... -DWIDTH=1280 -DHEIGHT=960 -P screenshot.cmake
# The run reads none of the machine's or the user's settings, and is in English whatever the
# builder's locale, so every build draws the same.
get_filename_component(dir ${OUT} DIRECTORY)
get_filename_component(name ${OUT} NAME_WE)
set(raw ${RAW})
file(REMOVE ${OUT} ${raw}/${name}.png)
file(MAKE_DIRECTORY ${raw} ${dir})
execute_process(
    COMMAND ${CMAKE_COMMAND} -E env --unset=LC_ALL --unset=LC_MESSAGES LANG=C.UTF-8
            LETRAVOX_SYSTEM_CONF= XDG_CONFIG_HOME=${NO_SETTINGS}
            ${LETRAVOX} --headless --seed 1 --data-dir ${DATA} --keys-file ${KEYS}
            --shot-dir ${raw}
    RESULT_VARIABLE rc
    OUTPUT_VARIABLE out
    ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT EXISTS ${raw}/${name}.png)
    message(FATAL_ERROR "the screenshot ${name} was not made (exit ${rc}): ${out}${err}")
endif()
execute_process(
    COMMAND ${SCALE} ${raw}/${name}.png ${OUT} ${WIDTH} ${HEIGHT}
    RESULT_VARIABLE rc
    ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT EXISTS ${OUT})
    message(FATAL_ERROR "the screenshot ${name} was not scaled (exit ${rc}): ${err}")
endif()
