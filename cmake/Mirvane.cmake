# One static library per source folder. Sources are globbed so that a new
# file in a folder needs no edit here; main.cpp is the executable's own.
# `folder` may be a list: the platform library takes its subfolders too.
function(mirvane_folder_library name folder)
  set(_sources)
  foreach(_dir ${folder})
    file(GLOB _found CONFIGURE_DEPENDS
         "${CMAKE_SOURCE_DIR}/${_dir}/*.cpp" "${CMAKE_SOURCE_DIR}/${_dir}/*.h"
         "${CMAKE_SOURCE_DIR}/${_dir}/*.qrc")
    list(APPEND _sources ${_found})
  endforeach()
  list(FILTER _sources EXCLUDE REGEX "/app/main\\.cpp$")
  set(_cpp ${_sources})
  list(FILTER _cpp INCLUDE REGEX "\\.cpp$")
  if(_cpp)
    add_library(${name} STATIC ${_sources})
    target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}")
    target_link_libraries(${name} PUBLIC ${ARGN})
    target_compile_options(${name} PRIVATE -Wall -Wextra)
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${CMAKE_SOURCE_DIR}")
    target_link_libraries(${name} INTERFACE ${ARGN})
  endif()
endfunction()

# One GoogleTest executable per test folder, every test with a time limit so
# that a stuck modal dialog fails the run instead of hanging it.
function(mirvane_folder_tests folder)
  file(GLOB _sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp"
       "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  set(_exe tests_${folder})
  add_executable(${_exe} ${_sources})
  target_link_libraries(${_exe} PRIVATE mirvane_testsupport ${ARGN})
  gtest_discover_tests(${_exe}
      DISCOVERY_MODE PRE_TEST
      PROPERTIES TIMEOUT 60 ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8")
endfunction()
