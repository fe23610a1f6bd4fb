# Runs one generated table of conversion cases through a native and a cross-built convert_table
# and fails unless both outcome files are the same, byte for byte.
#
#   cmake -DNATIVE=<native convert_table> -DTARGET=<cross-built convert_table>
#         -DEMULATOR=<command running TARGET, words separated by |> -DCOUNT=<cases>
#         -DWORK_DIR=<folder for the files> -P CompareOutcomes.cmake
#
# On a difference the native convert_table names the first case whose outcomes differ.

foreach(name NATIVE TARGET COUNT WORK_DIR)
    if(NOT DEFINED ${name})
        message(FATAL_ERROR "${name} is not set")
    endif()
endforeach()
if(NOT EXISTS "${NATIVE}")
    message(FATAL_ERROR "No native convert_table at ${NATIVE}: build the target convert_table "
                        "of a native build (cmake --build --preset core --target convert_table)")
endif()
string(REPLACE "|" ";" EMULATOR "${EMULATOR}")

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
set(cases "${WORK_DIR}/cases.txt")
set(native "${WORK_DIR}/native.txt")
set(target "${WORK_DIR}/target.txt")

# The cases come from the native build; both builds then read the same file.
execute_process(COMMAND "${NATIVE}" --generate ${COUNT} 20261216 "${cases}"
    COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND "${NATIVE}" "${cases}" "${native}" COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${EMULATOR} "${TARGET}" "${cases}" "${target}" COMMAND_ERROR_IS_FATAL ANY)

execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${native}" "${target}"
    RESULT_VARIABLE different)
if(NOT different)
    message(STATUS "${COUNT} cases: the outcomes of both builds are the same, byte for byte")
    return()
endif()

execute_process(COMMAND "${NATIVE}" --differences "${cases}" "${native}" "${target}")
message(FATAL_ERROR "The outcomes of the two builds differ")
