# Run by `cmake --install`: writes the desktop entries and the file manager entries with the path
# the programs are installed at, then installs them. The path is taken here rather than at configure
# time because `cmake --install --prefix` may choose another prefix, and the entries must work where
# the programs really are, also when that folder is not on PATH.
# desktop/CMakeLists.txt sets VESKARIN_DESKTOP_SOURCE_DIR, VESKARIN_DESKTOP_STAGING_DIR,
# VESKARIN_BINDIR and VESKARIN_DATADIR.

cmake_path(ABSOLUTE_PATH VESKARIN_BINDIR BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}" OUTPUT_VARIABLE bindir)
cmake_path(ABSOLUTE_PATH VESKARIN_DATADIR BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}" OUTPUT_VARIABLE datadir)
# One staging folder per prefix, so that installations to two prefixes never share a file.
string(MD5 prefix_hash "${CMAKE_INSTALL_PREFIX}")
set(staging "${VESKARIN_DESKTOP_STAGING_DIR}/${prefix_hash}")
set(executable_permissions
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# An argument of a desktop entry's Exec line and of a GLib command line, written as Debian's own
# entries write it: as it is, unless it holds a character that the format reserves (a space in a
# per-user prefix, say); then in double quotes, with a backslash before each of the four characters
# that stay special inside them. (The generic path of xdg-open takes a quoted program literally.)
function(quote_exec_argument text out_var)
  if(NOT text MATCHES "[] \t\n\"'\\<>~|&;$*?#()`[]" AND NOT text STREQUAL "")
    set(${out_var} "${text}" PARENT_SCOPE)
    return()
  endif()
  set(quoted "${text}")
  foreach(special "\\" "\"" "`" "$")
    string(REPLACE "${special}" "\\${special}" quoted "${quoted}")
  endforeach()
  set(${out_var} "\"${quoted}\"" PARENT_SCOPE)
endfunction()

# A string value of a key file (desktop entry, service menu, Nemo action) writes a backslash twice.
function(escape_key_file_string text out_var)
  string(REPLACE "\\" "\\\\" escaped "${text}")
  set(${out_var} "${escaped}" PARENT_SCOPE)
endfunction()

function(quote_for_shell text out_var)
  string(REPLACE "'" "'\\''" quoted "${text}")
  set(${out_var} "'${quoted}'" PARENT_SCOPE)
endfunction()

# The desktop entry of PROGRAM and its quick mode VERB in the context menus of Dolphin, Nemo and
# Nautilus, offered as ACTION_NAME on files of MIME_TYPE.
function(install_program_entries PROGRAM VERB ACTION_NAME MIME_TYPE)
  set(program_path "${bindir}/${PROGRAM}")
  escape_key_file_string("${program_path}" PROGRAM_PATH)
  quote_exec_argument("${program_path}" exec_argument)
  escape_key_file_string("${exec_argument}" NEMO_EXEC)
  # A desktop entry's Exec line keeps "%" for its field codes: a literal one is written twice.
  string(REPLACE "%" "%%" desktop_argument "${exec_argument}")
  escape_key_file_string("${desktop_argument}" DESKTOP_EXEC)
  quote_for_shell("${program_path}" SHELL_PROGRAM)
  string(TOLOWER "veskarin-${VERB}" menu_id)

  set(src "${VESKARIN_DESKTOP_SOURCE_DIR}")
  configure_file("${src}/${PROGRAM}.desktop.in" "${staging}/${PROGRAM}.desktop" @ONLY)
  configure_file("${src}/servicemenu.desktop.in" "${staging}/${menu_id}.desktop" @ONLY)
  configure_file("${src}/action.nemo_action.in" "${staging}/${menu_id}.nemo_action" @ONLY)
  configure_file("${src}/nautilus-script.in" "${staging}/${ACTION_NAME}" @ONLY)

  file(INSTALL DESTINATION "${datadir}/applications" TYPE FILE FILES "${staging}/${PROGRAM}.desktop")
  # Dolphin runs a service menu outside the system folders only when the file is executable; in
  # /usr/share, where the package puts it, it is trusted as it is and Debian wants no executable
  # bit on a file that is no program.
  if(datadir STREQUAL "/usr/share")
    set(service_menu_permissions OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  else()
    set(service_menu_permissions ${executable_permissions})
  endif()
  file(INSTALL DESTINATION "${datadir}/kio/servicemenus" TYPE FILE FILES "${staging}/${menu_id}.desktop"
       FILE_PERMISSIONS ${service_menu_permissions})
  file(INSTALL DESTINATION "${datadir}/nemo/actions" TYPE FILE FILES "${staging}/${menu_id}.nemo_action")
  # Nautilus reads scripts only from the user's home; the set-up copies them there from here.
  file(INSTALL DESTINATION "${datadir}/veskarin/nautilus-scripts" TYPE FILE FILES "${staging}/${ACTION_NAME}"
       FILE_PERMISSIONS ${executable_permissions})
  # file(INSTALL) records the files for install_manifest.txt in this function's scope.
  set(CMAKE_INSTALL_MANIFEST_FILES "${CMAKE_INSTALL_MANIFEST_FILES}" PARENT_SCOPE)
endfunction()

install_program_entries(glyphseal ENCODE "Encode with key…" text/plain)
install_program_entries(glyphopen DECODE "Decode with key…" application/x-veskarin-etx)
