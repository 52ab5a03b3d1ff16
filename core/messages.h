#pragma once

#include <string_view>

// The sentences the core reports on failure, and those of the clipboard. Both programs, the command
// line and the page show them as they stand, so they live here once.
namespace veskarin::messages {

inline constexpr std::string_view kKeyFileNotFound = "The key file could not be found.";
inline constexpr std::string_view kKeyFileUnreadable = "The key file could not be read correctly.";
inline constexpr std::string_view kCannotCreateKeyFile = "Unable to create a key file.";
inline constexpr std::string_view kCannotWriteKeyFile = "Unable to write to the key file.";
// Said beside the name of a key about to be made, by the key creation window and the page.
inline constexpr std::string_view kNewKeyWarning =
    "Please note, every created key is different from the others. So if you lose the key that had been used for "
    "encoding the text, this text is lost too.";

inline constexpr std::string_view kCannotOpenFile = "Unable to open the file.";
inline constexpr std::string_view kCannotSaveFile = "Unable to save the file.";
// A result is never written over the key it was made with: that would lose the key.
inline constexpr std::string_view kOutputIsKeyFile = "The output file is the key file.";

inline constexpr std::string_view kNothingToLoad = "There's nothing to load.";
inline constexpr std::string_view kLoadWrongFormat = "Unable to load the file. Wrong format.";
inline constexpr std::string_view kLoadWrongVersion = "Unable to load the file. Wrong version.";
inline constexpr std::string_view kNothingToPaste = "There's nothing to paste.";
inline constexpr std::string_view kPasteWrongFormat = "Unable to paste the code. Wrong format.";
inline constexpr std::string_view kPasteWrongVersion = "Unable to paste the code. Wrong version.";

// The clipboard, in the windows and the page alike.
inline constexpr std::string_view kCannotPasteText = "Unable to paste the text.";
inline constexpr std::string_view kCannotCopyCode = "Unable to copy the code.";
// The decoder's Copy was left unguarded by design; a failure must not pass for a copy made.
inline constexpr std::string_view kCannotCopyText = "Unable to copy the text.";

inline constexpr std::string_view kKeyVersionMismatch = "Unable to decode. The version of key file does not match.";
inline constexpr std::string_view kKeyFileWrong = "Unable to decode. The key file is wrong.";

}  // namespace veskarin::messages
