# The core without files and without a source of randomness: everything that decides a result, and
# the rule of how bytes meet the screen. The
# page's WebAssembly build compiles these alone, with the browser's randomness in place of
# randomness.cpp.
set(VESKARIN_CIPHER_SOURCES
  code_check.cpp
  column_stream.cpp
  decoding.cpp
  encoding.cpp
  key_generation.cpp
  key_table.cpp
  number.cpp
  utf8.cpp
)
list(TRANSFORM VESKARIN_CIPHER_SOURCES PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
