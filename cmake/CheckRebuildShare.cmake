# Run by a test (tests/CMakeLists.txt) in a Ninja build folder that has been built:
#   cmake -DNINJA=<ninja> -DBUILD=<build dir> -DHEADER=<path ending> -DAT_MOST=<n>/<d> -P CheckRebuildShare.cmake
# From the dependencies the compiler recorded, counts the translation units that include HEADER
# and fails when a change to it would rebuild more than the share AT_MOST of them (a header that pulls
# it in for everyone). `python3 scripts/rebuild-count.py --why` says through which includes.
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND "${NINJA}" -C "${BUILD}" -t targets all OUTPUT_VARIABLE targets RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "rebuild share: ninja could not list the targets of ${BUILD}")
endif()
string(REGEX MATCHALL "[^\n]+: C(XX)?_COMPILER__" compiles "${targets}")
list(TRANSFORM compiles REPLACE ": C(XX)?_COMPILER__$" "")
list(LENGTH compiles total)
set(deps_file "${BUILD}/rebuild-share-deps.txt")
execute_process(COMMAND "${NINJA}" -C "${BUILD}" -t deps ${compiles} OUTPUT_FILE "${deps_file}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "rebuild share: ninja could not list the dependencies in ${BUILD}")
endif()
# Each object's line is followed by its dependencies, one an indented line; count the objects
# whose list holds the header.
file(STRINGS "${deps_file}" lines REGEX "^[^ ]|${HEADER}$")
file(REMOVE "${deps_file}")
set(including 0)
set(counted_this FALSE)
foreach(line IN LISTS lines)
  if(line MATCHES "^[^ ]")
    set(counted_this FALSE)
  elseif(NOT counted_this)
    math(EXPR including "${including} + 1")
    set(counted_this TRUE)
  endif()
endforeach()
math(EXPR percent "100 * ${including} / ${total}")
string(REPLACE "/" ";" share "${AT_MOST}")
list(GET share 0 num)
list(GET share 1 den)
math(EXPR scaled "${including} * ${den}")
math(EXPR allowed "${total} * ${num}")
if(scaled GREATER allowed)
  message(FATAL_ERROR "rebuild share: ${including} of ${total} translation units include ${HEADER} "
                      "(${percent} %, more than ${AT_MOST}): run python3 scripts/rebuild-count.py --why")
endif()
message(STATUS "rebuild share: ${including} of ${total} translation units include ${HEADER} (${percent} %)")
