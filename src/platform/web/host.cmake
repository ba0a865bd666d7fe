# SPDX-License-Identifier: GPL-3.0-or-later
# The web build takes what programs of the build machine make (the font data, the languages'
# table, the default voice) from a desktop build tree: tools/web-build makes one first.
set(LETRAVOX_HOST_BUILD "" CACHE PATH "A desktop build tree whose font data and voice the web build takes")
if(NOT LETRAVOX_HOST_BUILD)
    message(FATAL_ERROR "The web build needs -DLETRAVOX_HOST_BUILD=DIR, a desktop build tree "
                        "(tools/web-build makes one)")
endif()
get_filename_component(LETRAVOX_HOST_BUILD "${LETRAVOX_HOST_BUILD}" ABSOLUTE)
set(LETRAVOX_FONT_DATA ${LETRAVOX_HOST_BUILD}/generated/font_data.cpp)
set(LETRAVOX_LANGUAGE_TABLE ${LETRAVOX_HOST_BUILD}/generated/language_table.cpp)
set(LETRAVOX_HOST_DATA ${LETRAVOX_HOST_BUILD}/data)
foreach(f ${LETRAVOX_FONT_DATA} ${LETRAVOX_LANGUAGE_TABLE} ${LETRAVOX_HOST_DATA}/banger.slb ${LETRAVOX_HOST_DATA}/abcsong.slb
          ${LETRAVOX_HOST_DATA}/alphabet.slb ${LETRAVOX_HOST_DATA}/words1.lib
          ${LETRAVOX_HOST_DATA}/banger.clear.opus ${LETRAVOX_HOST_DATA}/abcsong.clear.opus
          ${LETRAVOX_HOST_DATA}/alphabet.clear.opus)
    if(NOT EXISTS ${f})
        message(FATAL_ERROR "${f} is missing: build the desktop tree ${LETRAVOX_HOST_BUILD} first")
    endif()
endforeach()

# A run ends by an exception that platform_run catches (the program's exit), so catching is on.
add_compile_options(-sDISABLE_EXCEPTION_CATCHING=0)
add_link_options(-sDISABLE_EXCEPTION_CATCHING=0)
# Emscripten's JavaScript optimiser finds its modules only where Debian keeps them.
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
# The page's default files go where a Debian package puts them, in the page's own file system
# (emscripten's own prefix would be a folder of the build machine's).
set(CMAKE_INSTALL_FULL_DATADIR /usr/share)
# A parent's words without a recording are made on a page by a synthesiser module of its own
# (synth.cmake), from espeak-ng and the resampler built for the page by tools/web-synth into this
# folder; without it the page says which words are silent. The desktop's synthesiser and its
# libraries are not there to be had.
set(LETRAVOX_WEB_SYNTH_DIR "" CACHE PATH "tools/web-synth's output: espeak-ng built for the page")
set(LETRAVOX_WEB_SYNTH OFF)
if(LETRAVOX_WEB_SYNTH_DIR AND EXISTS ${LETRAVOX_WEB_SYNTH_DIR}/lib/libespeak-ng.a
   AND EXISTS ${LETRAVOX_WEB_SYNTH_DIR}/version)
    set(LETRAVOX_WEB_SYNTH ON)
    file(STRINGS ${LETRAVOX_WEB_SYNTH_DIR}/version LETRAVOX_WEB_SYNTH_VERSION LIMIT_COUNT 1)
elseif(LETRAVOX_WEB_SYNTH_DIR)
    message(WARNING "No synthesiser for the page in ${LETRAVOX_WEB_SYNTH_DIR}: its words without "
                    "a recording will be silent")
endif()
set(LETRAVOX_SYNTH OFF CACHE BOOL "Say a parent's words with the speech synthesiser (espeak-ng)"
    FORCE)
