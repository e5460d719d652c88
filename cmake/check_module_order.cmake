# Fails when a source file of a module includes a header of a module it may not use.
#
#   cmake -DSOURCE_ROOT=src -DRULES="core:engine,core;state:engine,core,state;..." [-DSTAMP=file] -P check_module_order.cmake
#
# RULES names, for each module, every module its files may include (itself among
# them). An include is `#include "module/..."`; includes of anything that is not a
# module (system and library headers) are not looked at.
cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_ROOT OR NOT RULES)
  message(FATAL_ERROR "check_module_order: SOURCE_ROOT and RULES are required")
endif()

set(modules)
foreach(rule IN LISTS RULES)
  string(REPLACE ":" ";" parts "${rule}")
  list(GET parts 0 module)
  list(GET parts 1 allowed)
  string(REPLACE "," ";" allowed "${allowed}")
  set(allowed_${module} ${allowed})
  list(APPEND modules ${module})
endforeach()

set(faults)
foreach(module IN LISTS modules)
  file(GLOB_RECURSE files ${SOURCE_ROOT}/${module}/*.h ${SOURCE_ROOT}/${module}/*.cpp)
  foreach(file IN LISTS files)
    file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[a-z_]+/")
    set(line_number 0)
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([a-z_]+)/.*$" "\\1" target "${line}")
      if(NOT target IN_LIST modules)
        continue()
      endif()
      if(NOT target IN_LIST allowed_${module})
        file(RELATIVE_PATH shown ${SOURCE_ROOT} ${file})
        string(STRIP "${line}" line)
        list(JOIN allowed_${module} ", " may_use)
        list(APPEND faults "  ${shown}: ${line} (${module} may use only ${may_use})")
      endif()
    endforeach()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n" report)
  message(FATAL_ERROR "Module order broken; a module may include only the modules below it:\n${report}")
endif()
if(STAMP)
  file(TOUCH ${STAMP})
endif()
