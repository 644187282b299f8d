# zq_add_library(<name> DIRS <folders...> [QT <modules...>] [LINK <targets...>])
# Every .cpp and .h under the folders belongs to the library, so adding a class
# needs no edit here. The tree's root is the one include root: code includes
# "LibCore/log/ZQError.h", "LibDate/date/ZQDate.h" and the like, so that a path
# names its library.
function(zq_add_library name)
  cmake_parse_arguments(ZQ "" "" "DIRS;QT;LINK" ${ARGN})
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
    target_link_libraries(${name} INTERFACE ${qtlibs} ${ZQ_LINK})
    return()
  endif()
  add_library(${name} SHARED ${srcs})
  target_include_directories(${name} PUBLIC ${incs})
  target_link_libraries(${name} PUBLIC ${qtlibs} ${ZQ_LINK})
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
  set_property(GLOBAL APPEND PROPERTY ZQ_LIBRARIES ${name})
endfunction()

# zq_add_test(<source> LINK <targets...>): one QtTest executable registered with CTest.
function(zq_add_test src)
  cmake_parse_arguments(ZQ "" "" "LINK;SOURCES" ${ARGN})
  get_filename_component(tname ${src} NAME_WE)
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/tests ${src})
  get_filename_component(reldir ${rel} DIRECTORY)
  string(REPLACE "/" "_" prefix "${reldir}")
  set(target "${prefix}_${tname}")
  # The home of its own comes first, so that it is set before any other static.
  add_executable(${target} ${CMAKE_SOURCE_DIR}/tests/home/ZQTestProcessHome.cpp ${src} ${ZQ_SOURCES})
  target_link_libraries(${target} PRIVATE Qt5::Test zqtestsupport ${ZQ_LINK})
  add_test(NAME ${reldir}/${tname} COMMAND ${target})
  set_tests_properties(${reldir}/${tname} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TZ=UTC;LC_ALL=C.UTF-8;ZQ_TEST_SOURCE_DIR=${CMAKE_SOURCE_DIR}/tests"
    TIMEOUT 900)
endfunction()
