#pragma once

namespace veskarin {

// Starts libsodium once for the whole program, with its own ChaCha20 generator keyed from the
// system's secure source. The system's default draws every number with a system call of its own,
// which made a key (some 19000 draws) cost 30 ms; this one reads the system once. Without a secure
// source the program stops rather than make a weak key or predictable columns.
void EnsureRandomness();

}  // namespace veskarin
