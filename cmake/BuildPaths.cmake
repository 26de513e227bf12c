# What the build writes into generated sources rather than onto compile lines or into code that
# changes with the clock: paths of this source tree and build folder that code needs at run time
# (a command line that names the folder differs from one clone to the next, and the compiler
# cache can then share nothing), and the synthesiser's stamp.

# The engine's fallback content folder (engine/driver/SourceContent.hpp); empty in a release.
set(_content "${CMAKE_SOURCE_DIR}/content")
if(SWATFALL_RELEASE)
  set(_content "")
endif()
file(CONFIGURE OUTPUT "${CMAKE_BINARY_DIR}/generated/SourceContent.cpp" CONTENT
  "#include \"engine/driver/SourceContent.hpp\"\n\nconst char* Engine::SourceContentFolder() { return \"@_content@\"; }\n"
  @ONLY)
target_sources(swatfall_engine PRIVATE "${CMAKE_BINARY_DIR}/generated/SourceContent.cpp")

# The synthesiser's stamp (engine/audio/Synth.hpp), which keys the sound cached in the data
# folder: a hash of its sources, made when one of them changes. The same sources give the same
# stamp, so a rebuild keeps the player's sounds and compiles the same in every clone.
set(_synth_sources)
foreach(_name Synth.cpp Synth.hpp SynthStream.cpp SynthStream.hpp)
  list(APPEND _synth_sources "${CMAKE_SOURCE_DIR}/engine/audio/${_name}")
endforeach()
add_custom_command(OUTPUT "${CMAKE_BINARY_DIR}/generated/SynthStamp.cpp"
  COMMAND ${CMAKE_COMMAND} "-DOUT=${CMAKE_BINARY_DIR}/generated/SynthStamp.cpp" "-DSOURCES=${_synth_sources}"
          -P "${CMAKE_SOURCE_DIR}/cmake/WriteSynthStamp.cmake"
  DEPENDS ${_synth_sources} "${CMAKE_SOURCE_DIR}/cmake/WriteSynthStamp.cmake" VERBATIM)
target_sources(swatfall_engine PRIVATE "${CMAKE_BINARY_DIR}/generated/SynthStamp.cpp")

# What the tests, benchmarks and fuzz targets find (tests/support/TestPaths.hpp): a library of
# its own, compiled once for all of them.
function(swatfall_test_paths)
  set(_out "${CMAKE_BINARY_DIR}/generated/TestPaths.cpp")
  file(GENERATE OUTPUT "${_out}" CONTENT "#include \"support/TestPaths.hpp\"

const char* TestPaths::Data() { return \"${CMAKE_SOURCE_DIR}/tests/data\"; }
const char* TestPaths::Content() { return \"${CMAKE_SOURCE_DIR}/content\"; }
const char* TestPaths::Game() { return \"$<TARGET_FILE:swatfall>\"; }
const char* TestPaths::FrameFloor() { return \"${CMAKE_BINARY_DIR}/bench/swatfall_frame_floor\"; }
")
  add_library(swatfall_test_paths STATIC "${_out}")
  target_include_directories(swatfall_test_paths PUBLIC "${CMAKE_SOURCE_DIR}/tests")
endfunction()
