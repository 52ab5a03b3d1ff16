// A key file chosen through Browse that disappears or changes before the run: every run reads the
// key afresh, so it reports what it finds then, or works with the key that stands there then.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <tuple>

#include "core/key_generation.h"
#include "program_test.h"
#include "test_support.h"

namespace veskarin::testing {
namespace {

class KeyChangeTest : public ProgramTest {
protected:
    // Pastes the input for the text and chooses the key through Browse; `change` then acts on the key
    // file before the run begins.
    void chooseThenChange(Program program, const std::function<void()>& change) {
        setProgram(program);
        start();
        window().show();
        desktop.clipboard = QString::fromStdString(inputFor(kShortText));
        click("bbnPaste");
        desktop.answer(design().keyDialog, key);
        click(design().browseKey);
        change();
        click(design().run);
    }
    void replaceKey(const std::string& bytes) { sandbox.writeBytes(QStringLiteral("test.key"), bytes); }
};

struct LostKeyCase {
    const char* name;
    std::function<void(const std::string& keyFile)> change;
    const char* sentence;
};

void PrintTo(const LostKeyCase& c, std::ostream* out) { *out << c.name; }

class LostKey : public KeyChangeTest, public ::testing::WithParamInterface<std::tuple<Program, LostKeyCase>> {};

TEST_P(LostKey, TheRunReportsItAndRunsOnceTheKeyIsBack) {
    const std::string keyBytes = sandbox.readBytes(QStringLiteral("test.key"));
    chooseThenChange(std::get<0>(GetParam()), [&] { std::get<1>(GetParam()).change(key.toStdString()); });
    EXPECT_EQ(sentence(), std::get<1>(GetParam()).sentence);
    EXPECT_EQ(result(), "");
    expectUsable();

    messageWindow().close();
    replaceKey(keyBytes);
    click(design().run);
    EXPECT_EQ(sentence(), "");
    EXPECT_EQ(textOf(result()), kShortText);
}

const LostKeyCase kLostKeys[] = {
    {"Deleted", [](const std::string& keyFile) { std::remove(keyFile.c_str()); }, "The key file could not be found."},
    {"Damaged", [](const std::string& keyFile) { WriteFile(keyFile, "0114abc"); },
     "The key file could not be read correctly."},
    {"HalfCopied",
     [](const std::string& keyFile) { WriteFile(keyFile, RenderKeyFile(GenerateKey()).substr(0, 4 + 4 * 3955)); },
     "The key file could not be read correctly."},
};

INSTANTIATE_TEST_SUITE_P(Keys, LostKey,
                         ::testing::Combine(::testing::Values(Program::Encoder, Program::Decoder),
                                            ::testing::ValuesIn(kLostKeys)),
                         [](const auto& info) {
                             return ProgramName(std::get<0>(info.param)) + std::get<1>(info.param).name;
                         });

TEST_F(KeyChangeTest, TheEncoderEncodesWithTheKeyThatStandsThereAtTheRun) {
    chooseThenChange(Program::Encoder, [&] { replaceKey(RenderKeyFile(GenerateKey())); });
    EXPECT_EQ(sentence(), "");
    EXPECT_EQ(textOf(result()), kShortText) << "read with the key that replaced the chosen one";
}

// The same codes one row further up: every group of the code stands for the byte before its own.
TEST_F(KeyChangeTest, TheDecoderDecodesWithTheKeyThatStandsThereAtTheRun) {
    KeyCodes codes = GenerateKey();
    replaceKey(RenderKeyFile(codes));
    std::rotate(codes.begin(), codes.begin() + kColumnCount, codes.end());
    chooseThenChange(Program::Decoder, [&] { replaceKey(RenderKeyFile(codes)); });
    EXPECT_EQ(sentence(), "");
    EXPECT_EQ(result(), "Cd`q@mm-");
    expectUsable();
}

TEST_F(KeyChangeTest, TheDecoderRefusesAKeyOfAnotherVersion) {
    chooseThenChange(Program::Decoder, [&] { replaceKey("02" + RenderKeyFile(GenerateKey()).substr(2)); });
    EXPECT_EQ(sentence(), "Unable to decode. The version of key file does not match.");
    EXPECT_EQ(result(), "");
    expectUsable();
}

}  // namespace
}  // namespace veskarin::testing
