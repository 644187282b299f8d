# zq_add_library(<name> DIRS <folders...> [QT <modules...>] [LINK <targets...>])
# Every .cpp and .h under the folders belongs to the library, so adding a class
# needs no edit here. The folders' parents are include roots: code includes
# "log/ZQError.h", "date/ZQDate.h" and the like.
function(zq_add_library name)
  cmake_parse_arguments(ZQ "" "" "DIRS;QT;LINK" ${ARGN})
  set(srcs)
  set(incs)
  foreach(d IN LISTS ZQ_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
         ${CMAKE_SOURCE_DIR}/${d}/*.cpp ${CMAKE_SOURCE_DIR}/${d}/*.h
         ${CMAKE_SOURCE_DIR}/${d}/*.ui ${CMAKE_SOURCE_DIR}/${d}/*.qrc)
    list(APPEND srcs ${found})
    get_filename_component(root ${CMAKE_SOURCE_DIR}/${d} DIRECTORY)
    list(APPEND incs ${root})
  endforeach()
  list(REMOVE_DUPLICATES incs)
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
  if(ZQ_UNITY_BUILD)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON
                          UNITY_BUILD_BATCH_SIZE ${ZQ_UNITY_BATCH})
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
    TIMEOUT 300)
endfunction()
