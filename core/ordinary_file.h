#pragma once

#include <string>

namespace veskarin {

// Opens an ordinary file for reading, or gives -1 at once for anything else: a folder, a device, a
// FIFO (which would wait for a writer) or a socket. The descriptor blocks as usual once open.
int OpenOrdinaryFile(const std::string& fileName);

}  // namespace veskarin
