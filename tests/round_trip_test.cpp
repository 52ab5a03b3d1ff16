/*
 * Renders a fresh key as a key file and parses it back, then encodes a text with it and decodes
 * the code, which must give the same bytes.
 */
#include <gtest/gtest.h>

#include "core/veskarin.h"  // the whole core, as a program sees it

namespace veskarin {
namespace {

TEST(RoundTrip, EveryEncodableByteComesBack) {
    const auto key = ParseKeyFile(RenderKeyFile(GenerateKey()), KeyUse::Encoding);
    ASSERT_TRUE(key.ok());
    std::string text;
    // An int, because an unsigned char would wrap to 0 after 255 and never end the loop.
    for (int b = 32; b < 256; ++b) text += static_cast<char>(b);
    text += "\r\n\t";
    ColumnStream columns;
    std::string code;
    auto encoder = Encoder::For(key.value(), columns);
    ASSERT_TRUE(encoder.ok());
    ASSERT_TRUE(EncodeText(encoder.value(), text, code));
    std::string decoded;
    ASSERT_EQ(DecodeCode(key.value(), code, LineBreak::CrLf, decoded), DecodeEnd::Finished);
    EXPECT_EQ(decoded, text);
}

}  // namespace
}  // namespace veskarin
