#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

// A few texts (window captions, the about window's lines) are kept in the programs scrambled:
// byte i holds the plain character's code plus i plus 1, modulo 256.
namespace veskarin {

std::string Unscramble(std::string_view stored);

// Scrambles a text while compiling, so that only the scrambled bytes are stored in the program.
template <std::size_t N>
constexpr std::array<char, N - 1> Scramble(const char (&plain)[N]) {
    std::array<char, N - 1> stored{};
    for (std::size_t i = 0; i + 1 < N; ++i) {
        stored[i] = static_cast<char>(static_cast<unsigned char>(plain[i]) + i + 1);
    }
    return stored;
}

template <std::size_t N>
std::string Unscramble(const std::array<char, N>& stored) {
    return Unscramble(std::string_view(stored.data(), stored.size()));
}

}  // namespace veskarin
