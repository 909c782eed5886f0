# Precompiled headers. Most of a translation unit's compile time here is
# spent reading Qt's headers and QCustomPlot's (qcustomplot.h pulls in the
# whole of Qt Widgets and Qt Print Support), so the libraries, the programs,
# the tests and the benchmarks read them once per family of targets instead
# of once per file. The sources still include what they use; a build with
# -DKAVORN_PCH=OFF compiles them without.
#
# A precompiled header is only used by files compiled with matching flags (a
# library's position-independent code cannot share one with a program), so
# each family of programs shares the header of one small holder program
# linked like them:
#   kavorn_precompiled_family(NAME HEADERS h... LIBS lib...)
#       makes the holder kavorn_pch_NAME
#   kavorn_use_precompiled(TARGET NAME)
#       TARGET reuses that family's header
#   kavorn_precompile(TARGET HEADERS h...)
#       TARGET has a header of its own (the libraries)

set(KAVORN_PCH_CORE_HEADERS
  <algorithm> <array> <chrono> <cmath> <cstdint> <functional> <map> <memory>
  <optional> <string> <utility> <vector>
  <QByteArray> <QCoreApplication> <QDateTime> <QDir> <QElapsedTimer> <QFile>
  <QFileInfo> <QHash> <QList> <QMap> <QObject> <QPointer> <QSaveFile>
  <QSerialPort> <QString> <QStringList> <QTimer> <QVector>)
set(KAVORN_PCH_GUI_HEADERS ${KAVORN_PCH_CORE_HEADERS} <qcustomplot.h>)
# Not Qt Test's headers: Qt Test defines the folders of each test as macros
# that a shared header could not hold.
set(KAVORN_PCH_TEST_HEADERS <gtest/gtest.h>)

function(kavorn_precompile target)
  cmake_parse_arguments(ARG "" "" "HEADERS" ${ARGN})
  if(KAVORN_PCH)
    target_precompile_headers(${target} PRIVATE ${ARG_HEADERS})
  endif()
endfunction()

function(kavorn_precompiled_family name)
  cmake_parse_arguments(ARG "" "" "HEADERS;LIBS" ${ARGN})
  if(NOT KAVORN_PCH)
    return()
  endif()
  set(main "${CMAKE_CURRENT_BINARY_DIR}/kavorn_pch_${name}.cpp")
  if(NOT EXISTS "${main}")
    file(WRITE "${main}" "int main() { return 0; }\n")
  endif()
  add_executable(kavorn_pch_${name} "${main}")
  target_link_libraries(kavorn_pch_${name} PRIVATE ${ARG_LIBS})
  target_precompile_headers(kavorn_pch_${name} PRIVATE ${ARG_HEADERS})
endfunction()

function(kavorn_use_precompiled target name)
  if(KAVORN_PCH)
    target_precompile_headers(${target} REUSE_FROM kavorn_pch_${name})
  endif()
endfunction()
