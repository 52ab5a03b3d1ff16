#pragma once

#include <cstddef>

#include "core/column_stream.h"
#include "core/decoding.h"
#include "core/encoding.h"
#include "core/key_table.h"
#include "core/text_file.h"
#include "ordered_work.h"
#include "output.h"

namespace veskarin::cli {

// How the command line cuts a text or a code into stretches, each worked on by a thread of its
// own. A slot holds one stretch and its result, small enough to stay in a core's cache beside the
// key's tables; even with width-9 keys the slots take under 10 MiB.
struct StretchSettings {
    std::size_t textBytes = 128 * 1024;  // of text, per stretch encoded
    std::size_t codeBytes = 512 * 1024;  // of code, per stretch decoded (whole groups)
    std::size_t workers = WorkersForThisMachine();
    std::size_t slots = 2 * WorkersForThisMachine() + 2;
};

enum class EncodeEnd { Done, ReadFailed, WriteFailed };

// `reader` reads `inputFd`, which is looked at to tell whether more input waits there.

// Encodes what `reader` gives into `out`: the header, then the code of every stretch in order,
// the columns of stretch n drawn from stretch n of `columns`' key stream. Each worker encodes with
// its own copy of `encoder`.
EncodeEnd EncodeInStretches(const Encoder& encoder, const ColumnStream& columns, EndMarkReader& reader, int inputFd,
                            Output& out, const StretchSettings& settings = {});

// Decodes the code `reader` gives, through the checks of `decoder`, into `out`; without `out`, only
// checks it, writing nothing. Reads on until the end or a failure no later byte changes, so that
// decoder.finish() then tells the outcome. False when writing failed.
bool DecodeInStretches(EndMarkReader& reader, int inputFd, CodeStreamDecoder& decoder, Output* out,
                       const StretchSettings& settings = {});

}  // namespace veskarin::cli
