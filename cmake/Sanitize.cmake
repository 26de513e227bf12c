# The libFuzzer targets of fuzz/ (one per reader of outside input), built by
# scripts/ci-sanitize.sh with clang under AddressSanitizer and UBSan (and SWATFALL_WERROR).
option(SWATFALL_FUZZ "Build the libFuzzer targets in fuzz/ (clang only)" OFF)

if(SWATFALL_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "SWATFALL_FUZZ needs clang (libFuzzer)")
  endif()
  # Coverage feedback from every library the targets link.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# Called once the libraries exist.
function(swatfall_add_fuzz_targets)
  if(NOT SWATFALL_FUZZ)
    return()
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/*Fuzz.cpp)
  foreach(source ${sources})
    get_filename_component(name ${source} NAME_WE)
    add_executable(${name} ${source})
    target_link_libraries(${name} PRIVATE swatfall_game swatfall_engine swatfall_test_paths)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  endforeach()
endfunction()
