#pragma once

#include <string>

#include "key_table.h"
#include "result.h"
#include "same_file.h"

namespace veskarin {

// A key and the identity of the file it was read from, taken from the very descriptor read: however
// the file is renamed, linked or replaced under its name afterwards, the key's file stays known.
struct LoadedKey {
    Key key;
    FileIdentity file;
};

// Reads the named key file as LoadKeyFile does, with the same failures (key_file.cpp).
Result<LoadedKey> LoadKeyAndIdentity(const std::string& fileName, KeyUse use);

}  // namespace veskarin
