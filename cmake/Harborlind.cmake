# Two layers of Qt: the widget-free libraries (core, backup and the command-line
# tool) link Qt Core and Sql only; everything with windows links the widget set.
# Each layer has its own precompiled header, shared by every target of the layer
# (they must compile with the same definitions to share it).
add_library(harborlind_qtcore INTERFACE)
target_link_libraries(harborlind_qtcore INTERFACE Qt6::Core Qt6::Sql)

add_library(harborlind_qt INTERFACE)
target_link_libraries(harborlind_qt INTERFACE harborlind_qtcore Qt6::Gui Qt6::Widgets Qt6::PrintSupport)

add_library(harborlind_pch_core STATIC ${PROJECT_SOURCE_DIR}/cmake/pch.cpp)
target_link_libraries(harborlind_pch_core PUBLIC harborlind_qtcore)
target_precompile_headers(harborlind_pch_core PRIVATE
  <QtCore> <QtSql>
  <memory> <optional> <stdexcept> <string> <vector>)

add_library(harborlind_pch STATIC ${PROJECT_SOURCE_DIR}/cmake/pch.cpp)
target_link_libraries(harborlind_pch PUBLIC harborlind_qt)
target_precompile_headers(harborlind_pch PRIVATE
  <QtCore> <QtGui> <QtWidgets> <QtSql>
  <memory> <optional> <stdexcept> <string> <vector>)

# harborlind_module(NAME [WIDGET_FREE] SOURCES... [LIBS ...])
# One static library per module folder; headers are included by module path.
function(harborlind_module name)
  cmake_parse_arguments(M "WIDGET_FREE" "" "SOURCES;LIBS" ${ARGN})
  add_library(harborlind_${name} STATIC ${M_SOURCES})
  target_include_directories(harborlind_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  if(M_WIDGET_FREE)
    target_link_libraries(harborlind_${name} PUBLIC harborlind_qtcore ${M_LIBS})
    target_precompile_headers(harborlind_${name} REUSE_FROM harborlind_pch_core)
  else()
    target_link_libraries(harborlind_${name} PUBLIC harborlind_qt ${M_LIBS})
    target_precompile_headers(harborlind_${name} REUSE_FROM harborlind_pch)
  endif()
endfunction()

# harborlind_test(NAME SOURCES... [LIBS ...]): one Qt Test program, run headless by CTest.
# Called from tests/CMakeLists.txt only: Qt Test defines the build folder of the
# target, so all tests live in one folder to share harborlind_testpch.
function(harborlind_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE harborlind_testsupport ${T_LIBS})
  target_precompile_headers(${name} REUSE_FROM harborlind_testpch)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8"
    TIMEOUT 300)
endfunction()
