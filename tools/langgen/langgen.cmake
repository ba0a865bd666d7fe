# SPDX-License-Identifier: GPL-3.0-or-later
# The languages' table is made at build time from the language folder, each alphabet and word
# list checked against CLDR's letters as ICU has them; a fault stops the build.
find_package(ICU REQUIRED COMPONENTS uc i18n)
add_executable(langgen ${CMAKE_SOURCE_DIR}/tools/langgen/langgen.cpp)
target_link_libraries(langgen PRIVATE ICU::uc ICU::i18n)
target_include_directories(langgen PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_compile_options(langgen PRIVATE ${LETRAVOX_WARNINGS})

# letravox_language_text(CODE FILE): FILE (UTF-8, made by the build or not) holds texts the
# program shows in the language, whose characters the character set must hold too.
set_property(TARGET langgen PROPERTY LETRAVOX_TEXT_ARGS "")
set_property(TARGET langgen PROPERTY LETRAVOX_TEXT_FILES "")
function(letravox_language_text code file)
    set_property(TARGET langgen APPEND PROPERTY LETRAVOX_TEXT_ARGS --text ${code}=${file})
    set_property(TARGET langgen APPEND PROPERTY LETRAVOX_TEXT_FILES ${file})
endfunction()

file(GLOB_RECURSE LETRAVOX_LANG_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/lang/*)
set(LETRAVOX_LANGUAGE_TABLE ${CMAKE_BINARY_DIR}/generated/language_table.cpp)
add_custom_command(
    OUTPUT ${LETRAVOX_LANGUAGE_TABLE}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
    COMMAND langgen --data ${CMAKE_SOURCE_DIR}/data/lang --out ${LETRAVOX_LANGUAGE_TABLE}
            "$<TARGET_PROPERTY:langgen,LETRAVOX_TEXT_ARGS>"
    DEPENDS langgen ${LETRAVOX_LANG_FILES} "$<TARGET_PROPERTY:langgen,LETRAVOX_TEXT_FILES>"
    COMMENT "Checking the languages and generating their table"
    COMMAND_EXPAND_LISTS
    VERBATIM)
