/*
 * Undoes Scramble by subtracting each byte's index plus one, modulo 256: "BD" gives "AB".
 */
#include "unscramble.h"

namespace veskarin {

std::string Unscramble(std::string_view stored) {
    std::string plain(stored.size(), '\0');
    for (std::size_t i = 0; i < stored.size(); ++i) {
        plain[i] = static_cast<char>(static_cast<unsigned char>(stored[i]) - i - 1);
    }
    return plain;
}

}  // namespace veskarin
