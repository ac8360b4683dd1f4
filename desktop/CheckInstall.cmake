# Installs the builder into PREFIX and checks that what the installed program needs is there.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}" --component phonaset4
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${result}):\n${output}")
endif()

set(program "${PREFIX}/${PROGRAM_DIR}/phonaset4")
set(entry "${PREFIX}/${DATA_DIR}/applications/phonaset4.desktop")
foreach(file "${program}" "${PREFIX}/${PROGRAM_DIR}/Phonaset4.html" "${PREFIX}/${DATA_DIR}/mime/packages/phonaset4.xml"
             "${entry}")
  if(NOT EXISTS "${file}")
    message(FATAL_ERROR "The install put no ${file}")
  endif()
endforeach()
file(STRINGS "${entry}" exec REGEX "^Exec=")
if(NOT exec STREQUAL "Exec=\"${program}\" %f")
  message(FATAL_ERROR "The desktop entry starts '${exec}', not the installed ${program}")
endif()
file(REMOVE_RECURSE "${PREFIX}")
