# The engine reaches the machine only through the platform (libkplatform): no source under
# ENGINE_DIR, except its tests/ and fuzz/ folders, may include <sys/...>, <unistd.h>,
# <fcntl.h>, <filesystem> or <dirent.h>, name std::filesystem, or call getenv.
# Run as a test: cmake -DENGINE_DIR=<dir> -P CheckEngineMachineAccess.cmake
# Prints each offending line and fails when there is one.
if(NOT ENGINE_DIR OR NOT IS_DIRECTORY "${ENGINE_DIR}")
  message(FATAL_ERROR "engine_machine_access: ENGINE_DIR '${ENGINE_DIR}' is not a folder")
endif()

set(include_rule "^[ \t]*#[ \t]*include[ \t]*[<\"](sys/[^>\"]*|unistd\\.h|fcntl\\.h|filesystem|dirent\\.h)[>\"]")
set(call_rule "(^|[^A-Za-z0-9_])(secure_)?getenv[ \t]*\\(|std::filesystem")

get_filename_component(label "${ENGINE_DIR}" NAME)
file(GLOB_RECURSE sources RELATIVE "${ENGINE_DIR}"
     "${ENGINE_DIR}/*.c" "${ENGINE_DIR}/*.cc" "${ENGINE_DIR}/*.cpp" "${ENGINE_DIR}/*.h" "${ENGINE_DIR}/*.hpp")
list(SORT sources)
set(found 0)
foreach(f IN LISTS sources)
  if(f MATCHES "^(tests|fuzz)/")
    continue()
  endif()
  file(STRINGS "${ENGINE_DIR}/${f}" hits REGEX "${include_rule}|${call_rule}")
  foreach(line IN LISTS hits)
    string(STRIP "${line}" line)
    message("${label}/${f}: ${line}")
    math(EXPR found "${found} + 1")
  endforeach()
endforeach()

if(found GREATER 0)
  message(FATAL_ERROR "engine_machine_access: found ${found} direct machine access(es) in the engine; "
                      "go through a kp:: service of platform/ instead")
endif()
list(LENGTH sources n)
message("engine_machine_access: ${n} files, none reaches the machine directly")
