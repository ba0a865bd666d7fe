# SPDX-License-Identifier: GPL-3.0-or-later
# The page's speech synthesiser, a module of its own in the folder's synth/: espeak-ng and the
# resampler as tools/web-synth built them, and the desktop's converter, so that a word is made
# into the same bits as on the desktop. The page fetches it, and the data and dictionary of its
# language, only when a word without a recording is to be said (page-synth.js).
set(web_synth_dir ${LETRAVOX_WEB_DIR}/synth)
set(web_synth_data ${LETRAVOX_WEB_SYNTH_DIR}/espeak-ng-data)
add_executable(letravox_synth ${CMAKE_SOURCE_DIR}/src/web_synth_main.cpp
    ${CMAKE_SOURCE_DIR}/src/voice/converter.cpp ${CMAKE_SOURCE_DIR}/src/voice/search_encoder.cpp
    ${CMAKE_SOURCE_DIR}/src/voice/clear_sound.cpp)
target_include_directories(letravox_synth PRIVATE ${CMAKE_SOURCE_DIR}/src
                                                  ${LETRAVOX_WEB_SYNTH_DIR}/include)
# The converter's and the clear sound's sound files are the desktop's alone.
target_compile_definitions(letravox_synth PRIVATE LETRAVOX_VOICE_NO_FILES=1)
target_compile_options(letravox_synth PRIVATE ${LETRAVOX_WARNINGS})
target_link_libraries(letravox_synth PRIVATE ${LETRAVOX_WEB_SYNTH_DIR}/lib/libespeak-ng.a
    ${LETRAVOX_WEB_SYNTH_DIR}/lib/libucd.a ${LETRAVOX_WEB_SYNTH_DIR}/lib/libspeechPlayer.a
    ${LETRAVOX_WEB_SYNTH_DIR}/lib/libsoxr.a)
set(web_synth_embedded)
foreach(f phontab phonindex phondata intonations)
    list(APPEND web_synth_embedded "SHELL:--embed-file ${web_synth_data}/${f}@/espeak/espeak-ng-data/${f}")
endforeach()
set_target_properties(letravox_synth PROPERTIES OUTPUT_NAME letravox-synth
                                                RUNTIME_OUTPUT_DIRECTORY ${web_synth_dir})
target_link_options(letravox_synth PRIVATE
    -sMODULARIZE=1 -sEXPORT_NAME=createLetravoxSynth -sENVIRONMENT=web
    -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=0 -sFORCE_FILESYSTEM=1
    -sEXPORTED_RUNTIME_METHODS=['FS','ccall','UTF8ToString']
    -sEXPORTED_FUNCTIONS=['_main','_malloc','_free','_lvx_synth_make','_lvx_synth_convert','_lvx_synth_bits','_lvx_synth_bits_size','_lvx_synth_clear','_lvx_synth_clear_size','_lvx_synth_pcm','_lvx_synth_pcm_size','_lvx_synth_pcm_rate','_lvx_synth_error','_lvx_synth_version']
    # The phonemes, shared by every language, go with the module; the voices' short
    # descriptions too. A language's dictionary is fetched beside it when that language speaks.
    ${web_synth_embedded}
    "SHELL:--embed-file ${web_synth_data}/lang@/espeak/espeak-ng-data/lang")
set(web_synth_files)
file(GLOB web_synth_dicts ${web_synth_data}/*_dict)
foreach(d ${web_synth_dicts})
    get_filename_component(n ${d} NAME)
    add_custom_command(OUTPUT ${web_synth_dir}/${n}
        COMMAND ${CMAKE_COMMAND} -E copy ${d} ${web_synth_dir}/${n}
        DEPENDS ${d} VERBATIM)
    list(APPEND web_synth_files ${web_synth_dir}/${n})
endforeach()
add_custom_target(web_synth ALL DEPENDS letravox_synth ${web_synth_files})
# Kept for use offline once a page has fetched them, as another language's files are.
set(web_synth_targets letravox_synth web_synth)
set(web_synth_later ${web_synth_dir}/letravox-synth.js ${web_synth_dir}/letravox-synth.wasm
    ${web_synth_files})
