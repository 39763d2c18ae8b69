# Moves a table built in STAGE into OUT: Kavelor.dbt, then Kavelor.mdx when the build made one,
# then Kavelor.dbf last. The old table file goes first, so an interruption leaves no Kavelor.dbf
# (the build makes the table again) rather than an old table beside new memo or index files; an
# old index that the new build did not replace is removed, as it would not follow the new records.
foreach(var STAGE OUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "MoveTable.cmake: ${var} is not set")
  endif()
endforeach()
file(REMOVE "${OUT}/Kavelor.dbf" "${OUT}/Kavelor.mdx")
file(RENAME "${STAGE}/Kavelor.dbt" "${OUT}/Kavelor.dbt")
if(EXISTS "${STAGE}/Kavelor.mdx")
  file(RENAME "${STAGE}/Kavelor.mdx" "${OUT}/Kavelor.mdx")
endif()
file(RENAME "${STAGE}/Kavelor.dbf" "${OUT}/Kavelor.dbf")
file(REMOVE_RECURSE "${STAGE}")
