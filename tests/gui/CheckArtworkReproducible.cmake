# Regenerates the artwork into WORK_DIR and compares it byte for byte with REFERENCE_DIR.
file(REMOVE_RECURSE "${WORK_DIR}")

execute_process(COMMAND "${GENERATOR}" "${WORK_DIR}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "the artwork generator failed: ${result}")
endif()

file(GLOB generated RELATIVE "${WORK_DIR}" "${WORK_DIR}/*")
file(GLOB committed RELATIVE "${REFERENCE_DIR}" "${REFERENCE_DIR}/*.png" "${REFERENCE_DIR}/*.svg")
list(SORT generated)
list(SORT committed)

if(NOT generated STREQUAL committed)
    message(FATAL_ERROR "generated files (${generated}) differ from the committed ones (${committed})")
endif()

set(differing)
foreach(name IN LISTS generated)
    execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${WORK_DIR}/${name}" "${REFERENCE_DIR}/${name}"
                    RESULT_VARIABLE different)
    if(NOT different EQUAL 0)
        list(APPEND differing "${name}")
    endif()
endforeach()

if(differing)
    message(FATAL_ERROR "regenerated artwork differs from resources/: ${differing}")
endif()

list(LENGTH generated count)
message(STATUS "${count} artwork files reproduced exactly")
