#pragma once

// How a code comes back from mail, chat, web forms and paper: the shapes every reader of a code is
// tested on, each made from a code of digits alone.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace veskarin::testing {

// The code cut into lines of `columns` digits, each line, the last too, ended by `lineEnd` and
// begun by `indent`.
inline std::string Wrapped(std::string_view code, std::size_t columns, std::string_view lineEnd,
                           std::string_view indent = {}) {
    std::string wrapped;
    for (std::size_t at = 0; at < code.size(); at += columns) {
        wrapped.append(indent).append(code.substr(at, columns)).append(lineEnd);
    }
    return wrapped;
}

// The code's header and each of its groups of four digits apart, one space between them.
inline std::string Spaced(std::string_view code) {
    std::string spaced(code.substr(0, 4));
    for (std::size_t at = 4; at < code.size(); at += 4) spaced.append(" ").append(code.substr(at, 4));
    return spaced;
}

enum class ShapeVerdict { AsTheDigits, Nothing, WrongFormat };

struct CodeShape {
    const char* name;
    std::string bytes;
    ShapeVerdict verdict;
};

// The shapes of `code`, a good code of width 4 with at least two groups. White space anywhere is
// passed over; any other byte is still a wrong format, white space around it or not.
inline std::vector<CodeShape> ShapesOf(const std::string& code) {
    const std::string head = code.substr(0, 8);
    const std::string rest = code.substr(8);
    return {
        {"MailWrapAt76WithCrLf", Wrapped(code, 76, "\r\n"), ShapeVerdict::AsTheDigits},
        {"FinalLineFeed", code + "\n", ShapeVerdict::AsTheDigits},
        {"GroupsSpacedByOneSpace", Spaced(code), ShapeVerdict::AsTheDigits},
        {"TabIndentedBlock", std::string("\n").append(Wrapped(code, 64, "\n", "\t")).append("\n"),
         ShapeVerdict::AsTheDigits},
        {"WhiteSpaceAlone", " \t\r\n \r\n\n", ShapeVerdict::Nothing},
        {"LetterInWhiteSpace", head + " x\n" + rest, ShapeVerdict::WrongFormat},
        {"QuoteMark", std::string("> ").append(Wrapped(code, 76, "\n> ")), ShapeVerdict::WrongFormat},
        {"NonBreakingSpace", head + "\xc2\xa0" + rest + "\n", ShapeVerdict::WrongFormat},
        {"ByteOrderMark", "\xef\xbb\xbf" + code + "\r\n", ShapeVerdict::WrongFormat},
    };
}

}  // namespace veskarin::testing
