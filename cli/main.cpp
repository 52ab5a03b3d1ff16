// veskarin: the command line over the same cipher as the two desktop programs.
#include <charconv>
#include <cstddef>
#include <iostream>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands.h"

namespace {

constexpr std::string_view kUsage =
    "Usage:\n"
    "  veskarin newkey [--force] KEYFILE\n"
    "  veskarin encode --key KEYFILE [--wrap COLS] [--output OUT] [INPUT]\n"
    "  veskarin decode --key KEYFILE [--output OUT] [INPUT]\n"
    "  veskarin --help | --version\n";

constexpr std::string_view kHelp =
    "Turns a text into a string of digits with a key file, and the digits back into the text.\n"
    "\n"
    "Commands:\n"
    "  newkey KEYFILE   write a new key file, readable by you alone; an existing file is kept\n"
    "                   unless --force is given\n"
    "  encode           encode INPUT (a text, read up to its first byte 26) into a code\n"
    "  decode           check a code and decode it back into the text, line breaks as LF; white\n"
    "                   space in the code (spaces, tabs, line breaks) is passed over\n"
    "\n"
    "Options:\n"
    "  -k, --key KEYFILE    the key file to encode or decode with\n"
    "  -o, --output OUT     write the result to OUT, replacing it only when all went well\n"
    "                       (a device, FIFO or socket is written where it is, never replaced);\n"
    "                       without it, or with -, the result goes to standard output\n"
    "  -w, --wrap COLS      let encode put a line feed after every COLS digits and at the end;\n"
    "                       0, the default, writes the code as one run of digits\n"
    "  -f, --force          let newkey replace an existing file\n"
    "  -h, --help           show this help\n"
    "      --version        show the version\n"
    "\n"
    "INPUT absent or - is standard input. On a failure its sentence goes to standard error, the\n"
    "exit status is 1 and nothing is written; a wrong command line exits with 2.\n";

// Options are gathered here without regard to the command. The optionals let main tell an option
// left out from one given with any value, so each command can refuse those it does not take.
struct CommandLine {
    std::optional<std::string> keyGiven;
    std::optional<std::string> output;
    // Kept as text: main turns it into a number only for encode, once the other usage checks have
    // passed.
    std::optional<std::string> wrap;
    std::vector<std::string> operands;
    bool force = false;
};

// Prints but does not exit; the caller must return the status it gives.
int UsageError(std::string_view problem) {
    std::cerr << "veskarin: " << problem << "\n" << kUsage;
    return veskarin::cli::kUsageError;
}

// Parses the words after the command; returns a problem to report, or nothing.
std::optional<std::string> ParseOptions(const std::vector<std::string>& words, CommandLine& line) {
    bool optionsEnded = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        // Fills `value` only when this word is the named option, and returns a problem only when
        // its value is missing. "--wrap=76" yields "76" from the word itself; "--wrap 76" yields
        // the next word and moves i past it. `word` stays bound to the option word, so later
        // messages still name the option.
        auto valueOf = [&](std::string_view longName, std::string_view shortName,
                           std::optional<std::string>& value) -> std::optional<std::string> {
            // The equals form is matched for long names alone: "-w=76" matches nothing here and
            // ends as an unknown option.
            const std::string withEquals = std::string(longName) + "=";
            if (word.rfind(withEquals, 0) == 0) {
                value = word.substr(withEquals.size());
            } else if (word == longName || word == shortName) {
                // Tested before i advances, so the index stays within the words. The next word is
                // taken whatever it looks like, which is how "--output -" works.
                if (i + 1 == words.size()) return "option " + word + " needs a value";
                value = words[++i];
            }
            return std::nullopt;
        };
        // A lone "-" is an operand, standing for standard input. The empty test must come before
        // front(), which needs at least one character.
        if (optionsEnded || word == "-" || word.empty() || word.front() != '-') {
            line.operands.push_back(word);
            continue;
        }
        if (word == "--") {
            optionsEnded = true;
            continue;
        }
        if (word == "-f" || word == "--force") {
            line.force = true;
            continue;
        }
        // Fresh for each word, so at most one of the three is set below. An option given twice
        // keeps its last value.
        std::optional<std::string> key, output, wrap;
        if (auto problem = valueOf("--key", "-k", key)) return problem;
        if (auto problem = valueOf("--output", "-o", output)) return problem;
        if (auto problem = valueOf("--wrap", "-w", wrap)) return problem;
        if (key) {
            line.keyGiven = key;
        } else if (wrap) {
            line.wrap = wrap;
        } else if (output) {
            // An empty name, often a variable left unset, must not quietly mean standard output.
            if (output->empty()) return "option " + word + " needs a file name, or - for standard output";
            line.output = output;
        } else {
            return "unknown option " + word;
        }
    }
    return std::nullopt;
}

// The columns of --wrap: a whole number from 0 up, in digits alone. One beyond the largest this
// machine counts to wraps no sooner than that largest would.
std::optional<std::size_t> WrapColumns(const std::string& value) {
    // from_chars alone would accept "80x" as 80, stopping at the x, so anything but digits is
    // turned away first; that covers signs and spaces too.
    if (value.empty() || value.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    std::size_t columns = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), columns);
    // On overflow from_chars leaves `columns` at 0, which would mean no wrapping at all. With a
    // 64-bit size_t, twenty nines lie beyond the range and so become the maximum.
    return error == std::errc::result_out_of_range ? std::numeric_limits<std::size_t>::max() : columns;
}

// Prints the help or version text; a text that could not be written is a failure.
int Show(std::string_view text) {
    // The flush comes before the stream is tested, since a full disk or closed pipe may show only
    // when the buffered text is really written.
    if (std::cout << text << std::flush) return veskarin::cli::kSuccess;
    std::cerr << "Unable to write to standard output.\n";
    return veskarin::cli::kFailure;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace veskarin::cli;
    std::vector<std::string> words(argv + 1, argv + argc);
    if (words.empty()) return UsageError("no command given");
    const std::string command = words.front();
    const std::string help = std::string(kUsage) + "\n" + std::string(kHelp);
    // Answered before any option is parsed, so words after these cannot turn the help into a usage
    // error.
    if (command == "-h" || command == "--help" || command == "help") return Show(help);
    if (command == "--version") return Show(std::string("veskarin ") + VESKARIN_VERSION + "\n");
    words.erase(words.begin());
    // A help word anywhere after the command wins, even after "--" or where an option's value
    // would stand: "encode --key -h" shows the help. A file of that name has to be given as ./-h.
    for (const auto& word : words) {
        if (word == "-h" || word == "--help") return Show(help);
    }
    CommandLine line;
    // Options are parsed before the command is looked at, so a bad option is reported ahead of an
    // unknown command.
    if (auto problem = ParseOptions(words, line)) return UsageError(*problem);

    if (command == "newkey") {
        if (line.operands.size() != 1) return UsageError("newkey takes one KEYFILE");
        if (line.keyGiven || line.output || line.wrap) return UsageError("newkey takes no --key, --output or --wrap");
        return NewKey(line.operands.front(), line.force);
    }
    if (command == "encode" || command == "decode") {
        if (!line.keyGiven) return UsageError(command + " needs --key KEYFILE");
        if (line.operands.size() > 1) return UsageError(command + " takes at most one INPUT");
        if (line.force) return UsageError(command + " takes no --force");
        // From here on "-" alone means standard input, whether it was typed or INPUT was left out.
        const std::string input = line.operands.empty() ? "-" : line.operands.front();
        // Only an INPUT given as an empty word gets here empty, an unset variable in quotes for
        // example; it must not pass for standard input.
        if (input.empty()) return UsageError(command + " needs an INPUT file name, or - for standard input");
        const std::string output = line.output.value_or("-");
        if (command == "decode") {
            if (line.wrap) return UsageError("decode takes no --wrap: it passes over line breaks in a code");
            return Decode(*line.keyGiven, input, output);
        }
        // Without --wrap this holds 0, not nothing, so the optional is empty only when WrapColumns
        // turned the value down.
        const std::optional<std::size_t> columns = line.wrap ? WrapColumns(*line.wrap) : std::size_t{0};
        if (!columns) return UsageError("--wrap needs a whole number of columns, 0 or more");
        return Encode(*line.keyGiven, input, output, *columns);
    }
    return UsageError("unknown command " + command);
}
