# zq_add_library(<name> DIRS <folders...> [QT <modules...>] [LINK <targets...>]
#                [PRIVATE <targets...>])
# Every .cpp and .h under the folders belongs to the library, so adding a class
# needs no edit here. LINK is what the library's headers show (its users get
# it too); PRIVATE is what only its sources use. The tree's root is the one
# include root: code includes "LibCore/log/ZQError.h", "LibDate/date/ZQDate.h"
# and the like, so that a path names its library.
function(zq_add_library name)
  cmake_parse_arguments(ZQ "" "" "DIRS;QT;LINK;PRIVATE" ${ARGN})
  # In the order of definition: the boundary check takes it for the layers.
  set_property(GLOBAL APPEND PROPERTY ZQ_LIBRARIES ${name})
  set(srcs)
  set(incs ${CMAKE_SOURCE_DIR})
  foreach(d IN LISTS ZQ_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
         ${CMAKE_SOURCE_DIR}/${d}/*.cpp ${CMAKE_SOURCE_DIR}/${d}/*.h
         ${CMAKE_SOURCE_DIR}/${d}/*.ui ${CMAKE_SOURCE_DIR}/${d}/*.qrc)
    list(APPEND srcs ${found})
  endforeach()
  set(qtlibs)
  foreach(m IN LISTS ZQ_QT)
    list(APPEND qtlibs Qt5::${m})
  endforeach()
  set(cpps ${srcs})
  list(FILTER cpps INCLUDE REGEX "\\.cpp$")
  if(NOT cpps)
    # A layer whose code has not arrived yet: keep the name so upper layers link.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${incs})
    target_link_libraries(${name} INTERFACE ${qtlibs} ${ZQ_LINK} ${ZQ_PRIVATE})
    set_property(TARGET ${name} PROPERTY ZQ_DIRS ${ZQ_DIRS})
    return()
  endif()
  add_library(${name} SHARED ${srcs})
  target_include_directories(${name} PUBLIC ${incs})
  target_link_libraries(${name} PUBLIC ${qtlibs} ${ZQ_LINK})
  if(ZQ_PRIVATE)
    target_link_libraries(${name} PRIVATE ${ZQ_PRIVATE})
  endif()
  set_property(TARGET ${name} PROPERTY ZQ_DIRS ${ZQ_DIRS})
  # Unity batches instead of a precompiled header: a Debug header of all of
  # QtCore is 160 MB, and mapping it cost every source more than it saved.
  # The batch files name their sources relative to the tree (CMake's own
  # batches use absolute paths), so a clone in another folder makes the same
  # batch files and ccache reuses the libraries' objects too.
  if(ZQ_UNITY_BUILD)
    set(unity_dir ${CMAKE_CURRENT_BINARY_DIR}/${name}_unity)
    set(batch "")
    set(count 0)
    set(index 0)
    set(unity_srcs)
    list(LENGTH cpps total)
    foreach(c IN LISTS cpps)
      file(RELATIVE_PATH r ${CMAKE_SOURCE_DIR} ${c})
      string(APPEND batch "#include \"${r}\"\n")
      math(EXPR count "${count} + 1")
      math(EXPR total "${total} - 1")
      if(count EQUAL ZQ_UNITY_BATCH OR total EQUAL 0)
        set(f ${unity_dir}/unity_${index}.cpp)
        # Written only when its text changes, so a configure rebuilds nothing.
        file(CONFIGURE OUTPUT ${f} CONTENT "${batch}" @ONLY)
        list(APPEND unity_srcs ${f})
        math(EXPR index "${index} + 1")
        set(batch "")
        set(count 0)
      endif()
    endforeach()
    set_source_files_properties(${cpps} TARGET_DIRECTORY ${name}
                                PROPERTIES HEADER_FILE_ONLY ON)
    target_sources(${name} PRIVATE ${unity_srcs})
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  endif()
endfunction()

# zq_add_test(<source> [SUPPORT <fixtures library>] LINK <targets...>): one
# QtTest executable registered with CTest; the fixtures are zqtestsupport's
# unless told.
function(zq_add_test src)
  cmake_parse_arguments(ZQ "" "SUPPORT" "LINK;SOURCES" ${ARGN})
  if(NOT ZQ_SUPPORT)
    set(ZQ_SUPPORT zqtestsupport)
  endif()
  get_filename_component(tname ${src} NAME_WE)
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/tests ${src})
  get_filename_component(reldir ${rel} DIRECTORY)
  string(REPLACE "/" "_" prefix "${reldir}")
  set(target "${prefix}_${tname}")
  # The home of its own comes first, so that it is set before any other static.
  add_executable(${target} ${CMAKE_SOURCE_DIR}/tests/home/ZQTestProcessHome.cpp ${src} ${ZQ_SOURCES})
  target_link_libraries(${target} PRIVATE Qt5::Test ${ZQ_SUPPORT} ${ZQ_LINK})
  set(env "QT_QPA_PLATFORM=offscreen;TZ=UTC;LC_ALL=C.UTF-8;ZQ_TEST_SOURCE_DIR=${CMAKE_SOURCE_DIR}/tests;QTEST_FUNCTION_TIMEOUT=900000")
  # Functions named in zq_test_alone_<target> (the long twins) run as tests
  # of their own, beside the rest of their program, so that none nears its
  # time limit and they run at once.
  set(alone ${zq_test_alone_${target}})
  if(alone)
    string(REPLACE ";" "," except "${alone}")
    add_test(NAME ${reldir}/${tname}
             COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${target}> -DEXCEPT=${except}
                     -P ${CMAKE_SOURCE_DIR}/cmake/ZQTestExcept.cmake)
    foreach(fn IN LISTS alone)
      add_test(NAME ${reldir}/${tname}/${fn} COMMAND ${target} ${fn})
      set_tests_properties(${reldir}/${tname}/${fn} PROPERTIES ENVIRONMENT "${env}" TIMEOUT 900)
    endforeach()
  else()
    add_test(NAME ${reldir}/${tname} COMMAND ${target})
  endif()
  set_tests_properties(${reldir}/${tname} PROPERTIES ENVIRONMENT "${env}" TIMEOUT 900)
endfunction()

# zq_write_target_map(<file>): every target of the build with its type, its
# links (all, then those its users get), its library folders and its sources
# in the tree, one line each, for the checks that compare the tree with the
# targets. Called at the end of the top-level list, once every target exists.
function(zq_write_target_map out)
  set(dirs ${CMAKE_SOURCE_DIR})
  set(targets)
  while(dirs)
    list(POP_FRONT dirs d)
    get_property(sub DIRECTORY ${d} PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${sub})
    get_property(t DIRECTORY ${d} PROPERTY BUILDSYSTEM_TARGETS)
    list(APPEND targets ${t})
  endwhile()
  get_property(layers GLOBAL PROPERTY ZQ_LIBRARIES)
  set(text "# Written by CMake at configure time: layers, then one target a line.\n")
  string(APPEND text "layers\t${layers}\n")
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "UTILITY")
      continue()
    endif()
    get_target_property(srcdir ${t} SOURCE_DIR)
    set(links)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(links ${t} LINK_LIBRARIES)
    endif()
    get_target_property(ilinks ${t} INTERFACE_LINK_LIBRARIES)
    get_target_property(zqdirs ${t} ZQ_DIRS)
    get_target_property(srcs ${t} SOURCES)
    foreach(v links ilinks zqdirs srcs)
      if(NOT ${v})
        set(${v} "")
      endif()
    endforeach()
    set(rel)
    foreach(s IN LISTS srcs)
      if(NOT IS_ABSOLUTE "${s}")
        set(s "${srcdir}/${s}")
      endif()
      file(RELATIVE_PATH r ${CMAKE_SOURCE_DIR} ${s})
      # Generated sources (unity batches, moc and forms) are not the tree's.
      if(NOT r MATCHES "^\\.\\." AND NOT s MATCHES "^${CMAKE_BINARY_DIR}/")
        list(APPEND rel ${r})
      endif()
    endforeach()
    string(APPEND text "${t}\t${type}\t${links}\t${ilinks}\t${zqdirs}\t${rel}\n")
  endforeach()
  file(CONFIGURE OUTPUT ${out} CONTENT "${text}" @ONLY)
endfunction()
