#include <gtest/gtest.h>

#include "core/veskarin.h"  // the whole core, as a program sees it

namespace veskarin {
namespace {

TEST(RoundTrip, EveryEncodableByteComesBack) {
    const auto key = ParseKeyFile(RenderKeyFile(GenerateKey()), KeyUse::Encoding);
    ASSERT_TRUE(key.ok());
    std::string text;
    for (int b = 32; b < 256; ++b) text += static_cast<char>(b);
    text += "\r\n\t";
    ColumnStream columns;
    std::string code;
    ASSERT_TRUE(EncodeText(key.value(), columns, text, code));
    std::string decoded;
    ASSERT_EQ(DecodeCode(key.value(), code, LineBreak::CrLf, decoded), DecodeEnd::Finished);
    EXPECT_EQ(decoded, text);
}

}  // namespace
}  // namespace veskarin
