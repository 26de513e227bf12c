# Run by a test (tests/CMakeLists.txt) over the build's compile_commands.json:
#   cmake -DCOMMANDS=<compile_commands.json> -DFOLDERS=<source dir>;<build dir> -P CheckCompileLines.cmake
# Fails, naming the source, when a source is compiled more than once in the build (it should be
# compiled once and linked where it is needed), when a compile definition carries one of the
# FOLDERS (such a command line differs in every clone, so the compiler cache cannot share it;
# cmake/BuildPaths.cmake writes paths into a generated source instead), or when a source reads
# the clock of its compile (__DATE__, __TIME__: compiled afresh every time, never from the cache).
cmake_minimum_required(VERSION 3.25)
file(READ "${COMMANDS}" text)
string(JSON count LENGTH "${text}")
math(EXPR last "${count} - 1")
set(seen)
set(faults)
foreach(i RANGE ${last})
  string(JSON file GET "${text}" ${i} file)
  string(JSON command GET "${text}" ${i} command)
  if(file IN_LIST seen)
    list(APPEND faults "${file} is compiled more than once")
  endif()
  list(APPEND seen "${file}")
  file(STRINGS "${file}" clock REGEX "__(DATE|TIME|TIMESTAMP)__")
  if(clock)
    list(APPEND faults "${file} reads the time of its compile")
  endif()
  string(REGEX MATCHALL "-D[A-Za-z_][A-Za-z0-9_]*=[^ ]+" defines "${command}")
  foreach(define ${defines})
    foreach(folder ${FOLDERS})
      string(FIND "${define}" "${folder}" at)
      if(NOT at EQUAL -1)
        list(APPEND faults "${file}: the definition ${define} names the folder ${folder}")
      endif()
    endforeach()
  endforeach()
endforeach()
if(faults)
  list(JOIN faults "\n  " message)
  message(FATAL_ERROR "compile lines:\n  ${message}")
endif()
message(STATUS "compile lines: ${count} sources, each compiled once, no folder in a definition, no clock")
