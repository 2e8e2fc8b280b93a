# Shared build helpers of the Tavenor tree.
#
#   TAVENOR_WIN          ON in the cross build for Windows (i686)
#   TAVENOR_NATIVE       ON in the native Linux build (platform-free code, sanitizers)
#   TAVENOR_PROGRAM_DIR  the program folder in the build tree, laid out as an installed copy
#
#   tavenor_deliverable(target)   puts a DLL or EXE into the program folder
#   tavenor_gbk(target)           compiles the target's narrow string literals as GBK (code page 936)
#   tavenor_test(NAME n SOURCES ... [LIBS ...] [NO_MAIN] [WORKING_DIRECTORY d] [TIMEOUT s])
#                                 one GoogleTest executable registered as one CTest test

set(TAVENOR_PROGRAM_DIR "${CMAKE_BINARY_DIR}/Tavenor")
file(MAKE_DIRECTORY "${TAVENOR_PROGRAM_DIR}")

function(tavenor_deliverable target)
  set_target_properties(${target} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY "${TAVENOR_PROGRAM_DIR}"
    LIBRARY_OUTPUT_DIRECTORY "${TAVENOR_PROGRAM_DIR}"
    PREFIX "")
endfunction()

function(tavenor_gbk target)
  target_compile_options(${target} PRIVATE -finput-charset=UTF-8 -fexec-charset=GBK)
endfunction()

function(tavenor_test)
  cmake_parse_arguments(T "NO_MAIN" "NAME;WORKING_DIRECTORY;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  if(T_NO_MAIN)
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} gtest gmock)
  else()
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} gtest_main gmock)
  endif()
  set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
  if(NOT T_WORKING_DIRECTORY)
    set(T_WORKING_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 900)
  endif()
  add_test(NAME ${T_NAME} COMMAND ${T_NAME} WORKING_DIRECTORY "${T_WORKING_DIRECTORY}")
  set_tests_properties(${T_NAME} PROPERTIES TIMEOUT ${T_TIMEOUT})
endfunction()
