# PHON_FUZZ=ON builds the fuzz targets of fuzz/ with libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer. Every library they reach is instrumented too, so this is a build folder of its
# own (./dev.sh fuzz uses build-fuzz); only clang has libFuzzer.
option(PHON_FUZZ "Build the fuzz targets (clang only)" OFF)
# With "undefined" alone the readers that allocate much run several times faster, for long runs whose corpus
# is then replayed under AddressSanitizer; such a run still stops on undefined behaviour, a crash or a hang,
# but misses a wrong access that does not crash.
set(PHON_FUZZ_SANITIZERS "address,undefined" CACHE STRING "The sanitizers the fuzz targets are built with")
if(PHON_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "PHON_FUZZ needs clang: configure with -DCMAKE_CXX_COMPILER=clang++")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,${PHON_FUZZ_SANITIZERS} -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer -gline-tables-only)
  add_link_options(-fsanitize=${PHON_FUZZ_SANITIZERS})
endif()
