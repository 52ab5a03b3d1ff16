# Qt's and GoogleTest's headers are most of what each source file of the windows and their tests
# costs to compile; parsing them once per target keeps the two test builds of CI short.
option(VESKARIN_PRECOMPILE_HEADERS "Precompile Qt's and GoogleTest's headers" ON)

set(VESKARIN_QT_HEADERS
  <QAbstractButton> <QApplication> <QDialog> <QFrame> <QLabel> <QLineEdit> <QPlainTextEdit>
  <QProgressBar> <QPushButton> <QString> <QStringList> <QToolButton> <QWidget>)

# `kind` is WINDOWS (Qt widgets), GUI_TESTS (Qt widgets, QTest and GoogleTest) or TESTS (GoogleTest).
function(veskarin_precompile_headers target kind)
  if(NOT VESKARIN_PRECOMPILE_HEADERS)
    return()
  endif()
  set(headers <string> <vector> <optional>)
  if(kind STREQUAL "WINDOWS" OR kind STREQUAL "GUI_TESTS")
    list(APPEND headers ${VESKARIN_QT_HEADERS})
  endif()
  if(kind STREQUAL "GUI_TESTS")
    list(APPEND headers <QTest>)
  endif()
  if(kind STREQUAL "GUI_TESTS" OR kind STREQUAL "TESTS")
    list(APPEND headers <gtest/gtest.h>)
  endif()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()
