# Qt's headers are most of what each source file of the windows costs to compile; parsing them once
# per target keeps the builds short. The test targets compile as unity batches instead, where a
# precompiled header would cost more than the few files of each batch save.
option(VESKARIN_PRECOMPILE_HEADERS "Precompile Qt's headers for the windows" ON)

function(veskarin_precompile_headers target)
  if(NOT VESKARIN_PRECOMPILE_HEADERS)
    return()
  endif()
  target_precompile_headers(${target} PRIVATE
    <string> <vector> <optional>
    <QAbstractButton> <QApplication> <QDialog> <QFrame> <QLabel> <QLineEdit> <QPlainTextEdit>
    <QProgressBar> <QPushButton> <QString> <QStringList> <QToolButton> <QWidget>)
endfunction()
