# SPDX-License-Identifier: GPL-3.0-or-later
# One screenshot for the software centre, made by the program's headless mode at build time:
#   cmake -DLETRAVOX=... -DDATA=... -DKEYS=....keys -DOUT=DIR/NAME.png -DNO_SETTINGS=DIR -P screenshot.cmake
# The run reads none of the machine's or the user's settings, so every build draws the same.
get_filename_component(dir ${OUT} DIRECTORY)
get_filename_component(name ${OUT} NAME_WE)
file(REMOVE ${OUT})
file(MAKE_DIRECTORY ${dir})
execute_process(
    COMMAND ${CMAKE_COMMAND} -E env LETRAVOX_SYSTEM_CONF= XDG_CONFIG_HOME=${NO_SETTINGS}
            ${LETRAVOX} --headless --seed 1 --data-dir ${DATA} --keys-file ${KEYS}
            --shot-dir ${dir}
    RESULT_VARIABLE rc
    OUTPUT_VARIABLE out
    ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT EXISTS ${OUT})
    message(FATAL_ERROR "the screenshot ${name} was not made (exit ${rc}): ${out}${err}")
endif()
