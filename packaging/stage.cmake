# SPDX-License-Identifier: GPL-3.0-or-later
# Run by cpack on the staged files before it makes the Debian package: strips the programs as
# Debian's own packaging does (the compiler's comment and note sections with the symbols), and
# adds what only a Debian package holds: its lintian overrides, and the machine's settings file
# in /etc, every line a comment (a conffile, so that a parent's changes survive an upgrade).
file(GLOB_RECURSE programs LIST_DIRECTORIES false "${CPACK_TEMPORARY_DIRECTORY}/usr/bin/*")
if(NOT programs)
    message(FATAL_ERROR "no programs staged in ${CPACK_TEMPORARY_DIRECTORY}/usr/bin")
endif()
foreach(program ${programs})
    execute_process(
        COMMAND ${CPACK_LETRAVOX_STRIP} --remove-section=.comment --remove-section=.note
                --strip-unneeded ${program}
        RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "strip failed on ${program}")
    endif()
endforeach()
set(overrides ${CPACK_TEMPORARY_DIRECTORY}/usr/share/lintian/overrides)
file(MAKE_DIRECTORY ${overrides})
file(COPY_FILE ${CPACK_LETRAVOX_SOURCE_DIR}/lintian-overrides ${overrides}/letravox)
file(MAKE_DIRECTORY ${CPACK_TEMPORARY_DIRECTORY}/etc)
file(COPY_FILE ${CPACK_LETRAVOX_SOURCE_DIR}/letravox.conf ${CPACK_TEMPORARY_DIRECTORY}/etc/letravox.conf)
