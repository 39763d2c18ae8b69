# Fails when a source folder includes a layer it may not, or Qt where Qt has no place.
# Run as: cmake -DSOURCE_DIR=<repository> -P CheckLayers.cmake
#
# Each rule: a folder, the folders it may include besides its own, and whether it may use Qt.
# The order of the layers: windows (app, records, annex, info) -> reports -> platform/report,
# platform/ui -> export (the writers, without Qt) -> dataset -> dbf -> platform/os, platform/text;
# dataset, export and platform/ui build on platform/db.
# The table engine (dbf) takes only the field kinds of platform/db (FieldType.h, an enum and
# nothing else), which it maps its type letters to.
cmake_minimum_required(VERSION 3.25)
set(rules
  "platform/os|"
  "platform/text|"
  "platform/db|platform/text"
  "platform/ui|export,platform/db,platform/os,platform/text|qt"
  "platform/report|platform/ui,export,platform/db,platform/os,platform/text|qt"
  "dbf|platform/os,platform/text,platform/db/FieldType.h"
  "dataset|dbf,platform/db,platform/os,platform/text"
  "export|dataset,dbf,platform/db,platform/os,platform/text"
  "reports|platform/report,platform/ui,export,dataset,dbf,platform/db,platform/os,platform/text|qt"
  "records|reports,export,platform/ui,dataset,dbf,platform/db,platform/os,platform/text|qt"
  "annex|records,reports,export,platform/ui,dataset,dbf,platform/db,platform/os,platform/text|qt"
  "info|records,reports,export,platform/ui,dataset,dbf,platform/db,platform/os,platform/text|qt"
  "app|records,annex,info,reports,export,platform/report,platform/ui,dataset,dbf,platform/db,platform/os,platform/text|qt"
  "../tools/kavelor-db|dataset,dbf,platform/db,platform/os,platform/text"
  "../tools/codepage-tables|platform/text"
)

set(faults "")
foreach(rule IN LISTS rules)
  string(REPLACE "|" ";" parts "${rule}")
  list(GET parts 0 folder)
  list(GET parts 1 allowed)
  string(REPLACE "," ";" allowed "${allowed}")
  list(LENGTH parts n)
  set(qt FALSE)
  if(n GREATER 2)
    set(qt TRUE)
  endif()
  file(GLOB_RECURSE files "${SOURCE_DIR}/src/${folder}/*.h" "${SOURCE_DIR}/src/${folder}/*.cpp")
  foreach(f IN LISTS files)
    file(STRINGS "${f}" lines REGEX "^[ \t]*#[ \t]*include")
    foreach(line IN LISTS lines)
      if(NOT line MATCHES "#[ \t]*include[ \t]*([<\"])([^>\"]+)[>\"]")
        continue()
      endif()
      set(kind "${CMAKE_MATCH_1}")
      set(header "${CMAKE_MATCH_2}")
      file(RELATIVE_PATH shown "${SOURCE_DIR}" "${f}")
      if(kind STREQUAL "<")
        if(NOT qt AND header MATCHES "^Q")
          string(APPEND faults "${shown}: Qt (${header}) outside the window folders\n")
        endif()
        continue()
      endif()
      if(NOT header MATCHES "/")
        continue()  # a header of the same folder
      endif()
      string(REGEX REPLACE "/[^/]+$" "" included "${header}")
      if(included STREQUAL folder OR "src/${included}" STREQUAL "${folder}")
        continue()
      endif()
      set(ok FALSE)
      foreach(a IN LISTS allowed)
        if(a STREQUAL included OR a STREQUAL header)
          set(ok TRUE)
        endif()
      endforeach()
      if(NOT ok)
        string(APPEND faults "${shown}: includes ${header}, which ${folder} may not\n")
      endif()
    endforeach()
  endforeach()
endforeach()

if(faults)
  message(FATAL_ERROR "Layering faults:\n${faults}")
endif()
