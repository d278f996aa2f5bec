# Libraries of the program and the wall between its two layers.
#
# Core libraries (LAYER core) hold the headless program: database layer, business rules,
# settings, the logged-in operator and the windows' models. They link Qt Core/Gui and the
# non-widget libraries only. UI libraries (LAYER ui) hold the widgets and the windows, on top.
#
# The wall is kept three ways: a core library that links Qt Widgets or an X library (directly or
# through another library) stops the configuration; a core source that includes a widget header does not
# compile, because no widget include folder is given to it; and a core source that includes a
# header of a UI library fails the build through the layer check below.
#
# Below the areas the libraries also stand in order, each above the folders it names under
# INCLUDES and below the rest: platform/, then data/, then app/ (its helpers and app/ui/). A
# library that links a library of a folder it does not name stops the configuration, and a source
# of it that includes a header of such a folder fails the build (the same layer check).

set(ARAP_UI_SOURCES "" CACHE INTERNAL "")
set(ARAP_CORE_TARGETS "" CACHE INTERNAL "")
set(ARAP_ORDERED_TARGETS "" CACHE INTERNAL "")

# arap_library(NAME LAYER core|ui SOURCES files... [LINKS libs...] [FOLDER folder]
# [INCLUDES folders...]): FOLDER is the folder of its sources (by default the one calling);
# INCLUDES, when given, names every folder of the program ("platform/", "data/" …) whose headers
# the library's sources may include and whose libraries it may link.
function(arap_library name)
  cmake_parse_arguments(A "" "LAYER;FOLDER" "SOURCES;LINKS;INCLUDES" ${ARGN})
  list(TRANSFORM A_SOURCES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ REGEX "^[^/]")
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_LINKS})
  set(folder ${A_FOLDER})
  if(NOT folder)
    file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  set_target_properties(${name} PROPERTIES ARAP_LAYER ${A_LAYER} ARAP_FOLDER "${folder}/")
  if(A_INCLUDES)
    set_target_properties(${name} PROPERTIES ARAP_INCLUDES "${A_INCLUDES}")
    set(ARAP_ORDERED_TARGETS ${ARAP_ORDERED_TARGETS} ${name} CACHE INTERNAL "")
  endif()
  if(A_LAYER STREQUAL "ui")
    set(ARAP_UI_SOURCES ${ARAP_UI_SOURCES} ${A_SOURCES} CACHE INTERNAL "")
  else()
    set(ARAP_CORE_TARGETS ${ARAP_CORE_TARGETS} ${name} CACHE INTERNAL "")
  endif()
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/FolderAllowed.cmake)

# arap_area(AREA [CORE files...] [CORE_LINKS libs...] [LINKS libs...]): an area folder of the
# layout. The files named under CORE (relative to the folder) form arap_<area>_core; every other
# source of the folder forms the widget library arap_<area>.
function(arap_area area)
  cmake_parse_arguments(A "" "" "CORE;CORE_LINKS;LINKS" ${ARGN})
  set(dir ${CMAKE_SOURCE_DIR}/${area})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
  set(core_sources "")
  foreach(f ${A_CORE})
    list(APPEND core_sources ${dir}/${f})
    list(REMOVE_ITEM sources ${dir}/${f})
  endforeach()
  set(ui_links ${A_LINKS} arap_app_ui)
  if(core_sources)
    arap_library(arap_${area}_core LAYER core SOURCES ${core_sources} FOLDER ${area}
      LINKS arap_app ${A_CORE_LINKS})
    list(PREPEND ui_links arap_${area}_core)
  endif()
  arap_library(arap_${area} LAYER ui SOURCES ${sources} FOLDER ${area} LINKS ${ui_links})
endfunction()

# Every library that `target` links, through every level.
function(arap_link_closure target out)
  set(seen "")
  set(todo ${target})
  while(todo)
    list(POP_FRONT todo t)
    if(t IN_LIST seen OR NOT TARGET ${t})
      continue()
    endif()
    list(APPEND seen ${t})
    get_target_property(aliased ${t} ALIASED_TARGET)
    if(aliased)
      list(APPEND todo ${aliased})
    endif()
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(links ${t} INTERFACE_LINK_LIBRARIES)
    else()
      get_target_property(links ${t} LINK_LIBRARIES)
    endif()
    if(links)
      foreach(l ${links})
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" l "${l}")
        list(APPEND todo ${l})
      endforeach()
    endif()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# Called once every library is defined: refuses a core library that reaches a widget library and
# a library that reaches one of a folder above it, and adds the include check to each core
# library's build and to each library's of the ordered folders.
function(arap_check_layers)
  set(ui_list ${CMAKE_BINARY_DIR}/arap-ui-sources.txt)
  set(ui_rel "")
  foreach(f ${ARAP_UI_SOURCES})
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${f})
    list(APPEND ui_rel ${rel})
  endforeach()
  list(JOIN ui_rel "\n" ui_text)
  file(WRITE ${ui_list}.new "${ui_text}\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different ${ui_list}.new ${ui_list})

  foreach(t ${ARAP_ORDERED_TARGETS})
    get_target_property(allowed ${t} ARAP_INCLUDES)
    arap_link_closure(${t} closure)
    foreach(l ${closure})
      if(TARGET ${l} AND NOT l STREQUAL t)
        get_target_property(folder ${l} ARAP_FOLDER)
        if(folder)
          arap_folder_allowed("${folder}" "${allowed}" ok)
          if(NOT ok)
            message(FATAL_ERROR "Library ${t} links ${l} of ${folder}, a folder above it.")
          endif()
        endif()
      endif()
    endforeach()
  endforeach()

  set(checked ${ARAP_CORE_TARGETS} ${ARAP_ORDERED_TARGETS})
  list(REMOVE_DUPLICATES checked)
  foreach(t ${checked})
    get_target_property(allowed ${t} ARAP_INCLUDES)
    if(NOT allowed)
      set(allowed "")
    endif()
    get_target_property(layer ${t} ARAP_LAYER)
    # A UI library may include widget headers: only its folders are checked.
    set(ui_check "")
    if(layer STREQUAL "core")
      set(ui_check ${ui_list})
      arap_link_closure(${t} closure)
      foreach(l ${closure})
        if(l STREQUAL "Qt6::Widgets" OR l STREQUAL "Qt::Widgets")
          message(FATAL_ERROR "Core library ${t} links the widget library (${l}).")
        endif()
        # The headless core runs without a display: X libraries are loaded at run time there.
        if(l MATCHES "(^|::|/|lib)(X11|x11|Xss|xss|xcb)([.:]|$)")
          message(FATAL_ERROR "Core library ${t} links an X library (${l}).")
        endif()
        if(TARGET ${l})
          get_target_property(linked ${l} ARAP_LAYER)
          if(linked STREQUAL "ui")
            message(FATAL_ERROR "Core library ${t} links the UI library ${l}.")
          endif()
        endif()
      endforeach()
    endif()

    get_target_property(sources ${t} SOURCES)
    set(stamp ${CMAKE_BINARY_DIR}/layer-check/${t}.stamp)
    add_custom_command(OUTPUT ${stamp}
      COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} "-DUI_LIST=${ui_check}"
        "-DALLOWED=${allowed}" "-DSOURCES=${sources}" -DSTAMP=${stamp}
        -P ${CMAKE_SOURCE_DIR}/cmake/CheckLayer.cmake
      DEPENDS ${sources} ${ui_list} ${CMAKE_SOURCE_DIR}/cmake/CheckLayer.cmake
        ${CMAKE_SOURCE_DIR}/cmake/FolderAllowed.cmake
      COMMENT "Checking the headers ${t} includes"
      VERBATIM)
    add_custom_target(${t}_layer_check DEPENDS ${stamp})
    add_dependencies(${t} ${t}_layer_check)
  endforeach()
endfunction()
