# Run by cpack after it has staged the package's files and before it packs them. Every staged file
# and folder takes the date of the source, and so does whatever cpack itself stamps, so that two
# runs over one build give the same package to the byte.
set(ENV{SOURCE_DATE_EPOCH} "${CPACK_VESKARIN_SOURCE_EPOCH}")
execute_process(COMMAND find "${CPACK_TEMPORARY_DIRECTORY}" -exec touch -h -d "@${CPACK_VESKARIN_SOURCE_EPOCH}" {} +
                COMMAND_ERROR_IS_FATAL ANY)
