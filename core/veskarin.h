#pragma once

// The core of the encoder, the decoder and the command line: plain C++ without Qt. Functions take
// bytes and give a Result (a value or one failure sentence of messages.h); none shows anything.
// This header brings in all of it; a file that uses one part includes only that part's header:
//
//   key_table.h       Key, and reading one for its use: LoadKeyFile(name, KeyUse::Encoding)
//                     refuses a key whose codes are wider than its code width, which Decoding takes.
//   loaded_key.h      LoadKeyAndIdentity: a key with the identity (same_file.h) of the file it
//                     was read from, which keeps it known when the file is renamed.
//   key_generation.h  GenerateKey, RenderKeyFile and WriteKeyFile: making a new key file.
//   encoding.h        Encoder, made by Encoder::For only from a key whose codes fit its code
//                     width; EncodeText for a window's run, Encoder alone for a text that comes in
//                     pieces or stretches.
//   column_stream.h   ColumnStream, the random columns an encoding draws; one per program.
//   code_check.h      CheckCode and CodeChecker: whether a loaded or pasted code is well formed.
//   decoding.h        DecodeCode for a window's run (a DecodeEnd, turned into a sentence by
//                     DecodeFailure); CodeStreamDecoder for a code that arrives in pieces, with the
//                     checks of code_check.h; Decoder, built once from a key, under both.
//   pacing.h          KeepGoing and kStepsBetweenMessagePasses: how a run lets a window breathe.
//   text_file.h       EndMarkReader: a text or code file read up to its byte 26.
//   atomic_file.h     AtomicFile: every file the programs write, all or nothing.
//   messages.h        the core's failure sentences, shown as they stand.
//   number.h          ParseInteger and IsNotNumber, the one text-to-integer rule.
//   randomness.h      the one source of randomness: libsodium here, the browser's generator in the page.
//   utf8.h            IsValidUtf8: whether bytes are shown as UTF-8 or as Windows-1252.
//   key_file.cpp      LoadKeyFile, LoadKeyAndIdentity (loaded_key.h) and WriteKeyFile: the files
//                     behind key_table.h and key_generation.h, which the page's build leaves out.
//   symbols.h, result.h, ordinary_file.h, posix_io.h: what the headers above are built on.
//
// Names in a `detail` namespace are shared by the core and its tests only; a program never needs
// them.

#include "atomic_file.h"     // IWYU pragma: export
#include "code_check.h"      // IWYU pragma: export
#include "column_stream.h"   // IWYU pragma: export
#include "decoding.h"        // IWYU pragma: export
#include "encoding.h"        // IWYU pragma: export
#include "key_generation.h"  // IWYU pragma: export
#include "key_table.h"       // IWYU pragma: export
#include "loaded_key.h"      // IWYU pragma: export
#include "messages.h"        // IWYU pragma: export
#include "number.h"          // IWYU pragma: export
#include "pacing.h"          // IWYU pragma: export
#include "randomness.h"      // IWYU pragma: export
#include "result.h"          // IWYU pragma: export
#include "text_file.h"       // IWYU pragma: export
#include "utf8.h"            // IWYU pragma: export
