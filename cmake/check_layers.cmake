# Fails when an include crosses the layers the other way:
#   - the document, app/core, the platform layer and the document's tests include no view header;
#   - the platform layer includes nothing from editor/;
#   - editor/, app/core and the platform layer but its Qt backend include no Qt header;
#   - the command-line program (cli/) and its tests include no view, window or application header;
#   - no source names a project file by a path with "..", which would slip past the rules above.
# Run by ctest: cmake -DROOT=<source folder> -P check_layers.cmake
if(NOT ROOT)
  message(FATAL_ERROR "ROOT must name the source folder")
endif()

set(dhe_violations "")

# The project files in the given folders (relative to ROOT), less those under any of the
# excluded ones; fails when there are none, so that a moved folder cannot pass unchecked.
function(dhe_sources out folders excluded)
  set(files "")
  foreach(folder IN LISTS folders)
    file(GLOB_RECURSE found RELATIVE "${ROOT}" "${ROOT}/${folder}/*.h" "${ROOT}/${folder}/*.cpp")
    if(NOT found)
      message(FATAL_ERROR "no sources under ${ROOT}/${folder}")
    endif()
    list(APPEND files ${found})
  endforeach()
  foreach(skip IN LISTS excluded)
    list(FILTER files EXCLUDE REGEX "^${skip}/")
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# Adds "file: includes <path> (rule)" for every include in files whose path matches pattern.
function(dhe_forbid files pattern rule)
  set(found "${dhe_violations}")
  foreach(source IN LISTS files)
    file(STRINGS "${ROOT}/${source}" lines REGEX "^[ \t]*#[ \t]*include")
    # Brackets would join list elements: an include path holds none.
    string(REPLACE "[" "" lines "${lines}")
    string(REPLACE "]" "" lines "${lines}")
    foreach(line IN LISTS lines)
      if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*[<\"]([^\">]+)[\">]")
        continue()
      endif()
      set(included "${CMAKE_MATCH_1}")
      if(included MATCHES "${pattern}")
        list(APPEND found "${source}: includes ${included} (${rule})")
      endif()
    endforeach()
  endforeach()
  set(dhe_violations "${found}" PARENT_SCOPE)
endfunction()

dhe_sources(lower "editor/document;app/core;platform;tests/document" "")
dhe_forbid("${lower}" "^editor/view/" "the document, app/core and the platform layer know no view")

dhe_sources(platform "platform" "")
dhe_forbid("${platform}" "^editor/" "the platform layer knows no editor")

dhe_sources(commandline "cli;tests/cli" "")
dhe_forbid("${commandline}" "^(editor/view/|app/|platform/qt/|platform/headless/|platform/window/)"
  "the command-line program knows no view, window or application")

dhe_sources(portable "editor;app/core;platform;cli;tests/cli" "platform/qt")
dhe_forbid("${portable}" "^(Qt[A-Za-z]*/|Q[A-Za-z]|q[a-z0-9_]+\\.h$)" "only platform/qt and app/ use Qt")

dhe_sources(everything "editor;app;platform;cli;tests" "")
dhe_forbid("${everything}" "(^|/)\\.\\.(/|$)" "project files are named from the source folder")

list(LENGTH dhe_violations count)
if(count GREATER 0)
  foreach(violation IN LISTS dhe_violations)
    message(NOTICE "${violation}")
  endforeach()
  message(FATAL_ERROR "${count} include(s) break the layers")
endif()
list(LENGTH lower n1)
list(LENGTH portable n2)
message(STATUS "layers hold: ${n1} files of the lower layers, ${n2} without Qt")
