# Checks that a shared library binds its calls to its own exported functions inside itself:
# no dynamic relocation of LIBRARY names a function that LIBRARY defines and whose name
# matches the regular expression PREFIX. Such calls then cannot be taken over by another
# library that exports the same name ahead of it.
#   cmake -DLIBRARY=lib.so -DPREFIX=Kavrel_ [-DREADELF=readelf] -P CheckOwnBinding.cmake
cmake_minimum_required(VERSION 3.20)
if(NOT LIBRARY OR NOT PREFIX)
  message(FATAL_ERROR "CheckOwnBinding: LIBRARY and PREFIX must be set")
endif()
if(NOT READELF)
  find_program(READELF readelf REQUIRED)
endif()

# The functions the library defines: "Num: Value Size FUNC Bind Vis Ndx Name", Ndx not UND.
execute_process(COMMAND ${READELF} --wide --dyn-syms ${LIBRARY}
                OUTPUT_VARIABLE symbols RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "CheckOwnBinding: cannot read the symbols of ${LIBRARY}")
endif()
string(REGEX MATCHALL "FUNC +(GLOBAL|WEAK) +[A-Z]+ +[0-9]+ +(${PREFIX})[A-Za-z0-9_]*" lines "${symbols}")
set(defined)
foreach(line IN LISTS lines)
  string(REGEX REPLACE ".* " "" name "${line}")
  list(APPEND defined ${name})
endforeach()
list(LENGTH defined defined_count)
if(defined_count EQUAL 0)
  message(FATAL_ERROR "CheckOwnBinding: ${LIBRARY} defines no function matching ${PREFIX}")
endif()

# The relocations that name one of those functions.
execute_process(COMMAND ${READELF} --wide --relocs ${LIBRARY}
                OUTPUT_VARIABLE relocations RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "CheckOwnBinding: cannot read the relocations of ${LIBRARY}")
endif()
string(REGEX MATCHALL "R_[A-Z0-9_]+ +[0-9a-f]+ +(${PREFIX})[A-Za-z0-9_]*" lines "${relocations}")
set(bad)
foreach(line IN LISTS lines)
  string(REGEX REPLACE ".* " "" name "${line}")
  list(FIND defined "${name}" at)
  if(NOT at EQUAL -1)
    list(APPEND bad "${name}")
  endif()
endforeach()
if(bad)
  list(REMOVE_DUPLICATES bad)
  string(REPLACE ";" ", " bad "${bad}")
  message(FATAL_ERROR "CheckOwnBinding: ${LIBRARY} reaches its own functions through dynamic relocations: ${bad}")
endif()
message(STATUS "CheckOwnBinding: ${defined_count} functions of ${LIBRARY} bound inside it")
