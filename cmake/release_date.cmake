# The date of this source, so that every build of it makes the same package and the same AppStream
# release: SOURCE_DATE_EPOCH when set, else the date of the last commit when built from git, else a
# fixed date. Sets VESKARIN_RELEASE_EPOCH (seconds), VESKARIN_RELEASE_DATE (as a Debian changelog
# writes it) and VESKARIN_RELEASE_DAY (YYYY-MM-DD, as AppStream writes it), all in UTC.
set(VESKARIN_RELEASE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
if(VESKARIN_RELEASE_EPOCH STREQUAL "")
  find_package(Git QUIET)
  if(GIT_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                    OUTPUT_VARIABLE VESKARIN_RELEASE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
endif()
if(NOT VESKARIN_RELEASE_EPOCH MATCHES "^[0-9]+$")
  set(VESKARIN_RELEASE_EPOCH 1767225600)  # 2026-01-01 00:00 UTC
endif()
set(outer_epoch "$ENV{SOURCE_DATE_EPOCH}")
set(ENV{SOURCE_DATE_EPOCH} ${VESKARIN_RELEASE_EPOCH})  # string(TIMESTAMP) gives this time, not the clock's
string(TIMESTAMP VESKARIN_RELEASE_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
string(TIMESTAMP VESKARIN_RELEASE_DAY "%Y-%m-%d" UTC)
set(ENV{SOURCE_DATE_EPOCH} "${outer_epoch}")
