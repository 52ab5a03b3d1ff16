#pragma once

#include "shell/text/unscramble.h"

// The texts the programs keep only scrambled: the about window's three lines and the captions of the
// two main windows. Scramble runs while compiling, so the plain texts never reach the binaries.
namespace veskarin {

inline constexpr auto kStoredProductLine = Scramble("Veskarin, ver 1.0");
inline constexpr auto kStoredCreditLine = Scramble("(c) 2026 The Veskarin developers");
inline constexpr auto kStoredContactLine = Scramble("email: " VESKARIN_CONTACT_ADDRESS);
inline constexpr auto kStoredEncoderCaption = Scramble("Veskarin  |  Encoder");
inline constexpr auto kStoredDecoderCaption = Scramble("Veskarin  |  Decoder");

}  // namespace veskarin
