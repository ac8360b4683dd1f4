# PHON_FUZZ=ON builds the fuzz targets of fuzz/ with libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer. Every library they reach is instrumented too, so this is a build folder of its
# own (./dev.sh fuzz uses build-fuzz); only clang has libFuzzer.
option(PHON_FUZZ "Build the fuzz targets (clang only)" OFF)
if(PHON_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "PHON_FUZZ needs clang: configure with -DCMAKE_CXX_COMPILER=clang++")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer -gline-tables-only)
  add_link_options(-fsanitize=address,undefined)
endif()
