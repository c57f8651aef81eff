# tribolan_module(NAME DIR DEPS...): a static library of every .cpp under DIR.
# New files are picked up at the next build (CONFIGURE_DEPENDS), so adding a class
# never needs an edit here. A folder with no sources yet gives an interface library.
function(tribolan_module name dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/app/main\\.cpp$")
  # The embedded browser is built apart, as a module loaded at run time (src/CMakeLists.txt).
  list(FILTER sources EXCLUDE REGEX "/platform/web/WebKit[^/]*\\.cpp$")
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARGN})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARGN})
  endif()
endfunction()

# tribolan_test(NAME DIR LIBS...): one GoogleTest binary of every .cpp under DIR.
function(tribolan_test name dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARGN} tribolan_direct_backends GTest::gtest GTest::gmock
    GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy;TRIBOLAN_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()

# tribolan_runtime_module(NAME ENTRY file SOURCES files... LIBRARIES libs...): code kept out
# of the program's start-up. Its sources are compiled once, into the module tribolan-NAME
# (with its ENTRY file), which the program loads when it first needs it and which calls the
# program's own platform code, and into the static library tribolan_NAME_impl, the same code
# for tests and benchmarks, linked with the platform library.
function(tribolan_runtime_module name)
  cmake_parse_arguments(arg "" "ENTRY" "SOURCES;LIBRARIES" ${ARGN})
  set(code tribolan_${name}_code)
  add_library(${code} OBJECT ${arg_SOURCES})
  target_include_directories(${code} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${code} PUBLIC ${arg_LIBRARIES})
  target_compile_definitions(${code} PRIVATE TRIBOLAN_VERSION="${PROJECT_VERSION}")
  set_target_properties(${code} PROPERTIES POSITION_INDEPENDENT_CODE ON)

  # The module holds the code alone: the platform code it calls is the program's.
  add_library(tribolan-${name} MODULE ${arg_ENTRY} $<TARGET_OBJECTS:${code}>)
  target_include_directories(tribolan-${name} PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(tribolan-${name} PRIVATE ${arg_LIBRARIES})
  set_target_properties(tribolan-${name} PROPERTIES PREFIX "" CXX_VISIBILITY_PRESET hidden)

  add_library(tribolan_${name}_impl STATIC $<TARGET_OBJECTS:${code}>)
  target_link_libraries(tribolan_${name}_impl PUBLIC tribolan_platform ${arg_LIBRARIES})
endfunction()
