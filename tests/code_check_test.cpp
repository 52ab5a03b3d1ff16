#include <gtest/gtest.h>

#include "core/code_check.h"
#include "core/messages.h"

namespace veskarin {
namespace {

enum class Verdict { Passes, Nothing, WrongFormat, WrongVersion };

struct CheckCase {
    std::string_view code;
    Verdict verdict;
};

Failure Expected(Verdict verdict, CodeSource source) {
    const bool file = source == CodeSource::File;
    switch (verdict) {
        case Verdict::Passes: return std::nullopt;
        case Verdict::Nothing: return file ? messages::kNothingToLoad : messages::kNothingToPaste;
        case Verdict::WrongFormat: return file ? messages::kLoadWrongFormat : messages::kPasteWrongFormat;
        case Verdict::WrongVersion: return file ? messages::kLoadWrongVersion : messages::kPasteWrongVersion;
    }
    return std::nullopt;
}

class CheckCodeTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(CheckCodeTest, GivesTheSentenceOfTheFirstFailingTestInBothModes) {
    const auto& c = GetParam();
    for (const CodeSource source : {CodeSource::File, CodeSource::Clipboard}) {
        SCOPED_TRACE(source == CodeSource::File ? "loaded" : "pasted");
        EXPECT_EQ(CheckCode(c.code, source), Expected(c.verdict, source));
        // The same verdict when the code arrives a byte at a time.
        CodeChecker checker;
        for (const char c2 : c.code) checker.feed(std::string_view(&c2, 1));
        EXPECT_EQ(checker.finish(source), Expected(c.verdict, source));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CheckCodeTest,
    ::testing::Values(CheckCase{"", Verdict::Nothing}, CheckCase{"0114", Verdict::Passes},
                      CheckCase{"011412345678", Verdict::Passes},
                      CheckCase{"0194", Verdict::Passes},  // the third character is not tested
                      CheckCase{"0113123", Verdict::Passes}, CheckCase{"01151234512345", Verdict::Passes},
                      CheckCase{"01141234\r\n", Verdict::WrongFormat}, CheckCase{"01141234\n", Verdict::WrongFormat},
                      CheckCase{"0114 1234", Verdict::WrongFormat},
                      CheckCase{"a114", Verdict::WrongFormat},  // a non-digit is found before the version
                      CheckCase{"02141234x", Verdict::WrongFormat}, CheckCase{"011A", Verdict::WrongFormat},
                      CheckCase{"1", Verdict::WrongFormat}, CheckCase{"0", Verdict::WrongVersion},
                      CheckCase{"2", Verdict::WrongVersion}, CheckCase{"01", Verdict::WrongFormat},
                      CheckCase{"11", Verdict::WrongVersion}, CheckCase{"10", Verdict::WrongVersion},
                      CheckCase{"011", Verdict::WrongFormat}, CheckCase{"021", Verdict::WrongVersion},
                      CheckCase{"0214", Verdict::WrongVersion}, CheckCase{"1114", Verdict::WrongVersion},
                      CheckCase{"0110", Verdict::WrongFormat}, CheckCase{"01101234", Verdict::WrongFormat},
                      CheckCase{"01141", Verdict::WrongFormat}, CheckCase{"0114123", Verdict::WrongFormat},
                      CheckCase{"01131234", Verdict::WrongFormat}));

}  // namespace
}  // namespace veskarin
