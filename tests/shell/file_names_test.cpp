// How the windows show file names: each whole and on one line, whatever bytes it holds, and a list
// of them with as much of their folders as tells them apart.
#include "shell/files/file_names.h"

#include "qt_printing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace veskarin {
namespace {

// Escaping works on bytes, with short forms such as \n where C has them and \x with two capital
// hex digits elsewhere. Valid UTF-8 is escaped too if it would break the line or reorder it:
// U+0085 becomes \xC2\x85, one escape for each of its bytes.
TEST(ShownNames, ControlCharactersAndStrayBytesAreEscapedAndTheRestShownAsItIs) {
    const struct {
        const char* what;
        // A std::string, because one case contains a null byte and has to carry its length.
        std::string bytes;
        const char* shown;  // UTF-8
    } cases[] = {
        {"line feed", "a\nb.txt", "a\\nb.txt"},
        {"tab and carriage return", "a\tb\r.txt", "a\\tb\\r.txt"},
        {"bell, backspace, vertical tab, form feed", "\a\b\v\f", "\\a\\b\\v\\f"},
        {"other C0 controls", std::string("a\0b", 3) + "\x01\x1b[31m", "a\\x00b\\x01\\x1B[31m"},
        {"DEL", "a\x7f.txt", "a\\x7F.txt"},
        {"C1 control NEL", "a\xc2\x85.txt", "a\\xC2\\x85.txt"},
        {"line and paragraph separators", "a\xe2\x80\xa8z\xe2\x80\xa9", "a\\xE2\\x80\\xA8z\\xE2\\x80\\xA9"},
        {"right-to-left override", "a\xe2\x80\xaetxt.exe", "a\\xE2\\x80\\xAEtxt.exe"},
        {"one stray byte in UTF-8", "caf\xc3\xa9\xff.txt", "caf\xc3\xa9\\xFF.txt"},
        {"a Latin-1 name", "l\xe9tter.etx", "l\\xE9tter.etx"},
        {"a cut UTF-8 sequence", "\xf0\x9f\x98", "\\xF0\\x9F\\x98"},
        {"valid UTF-8 untouched", "caf\xc3\xa9 \xf0\x9f\x98\x80 \xe6\x97\xa5 <b>&amp;\\n?*.txt",
         "caf\xc3\xa9 \xf0\x9f\x98\x80 \xe6\x97\xa5 <b>&amp;\\n?*.txt"},
    };
    for (const auto& c : cases) {
        // The stray bytes have to survive NameFromLocal for ShownName to print them: FF in a UTF-8
        // name still comes out as \xFF.
        EXPECT_EQ(ShownName(NameFromLocal(c.bytes)), QString::fromUtf8(c.shown)) << c.what;
    }
}

// Folders are added from the right, and only to names that still clash. For /x/n.txt and
// /y/x/n.txt one folder gives x/n.txt twice; the first then shows its whole path, whose leading
// slash is enough to tell it from the other.
TEST(ShownNames, EachFileIsToldApartByTheFewestFoldersThatDoIt) {
    const struct {
        const char* what;
        QStringList files;
        // Runs parallel to files: entry i is the name shown for file i, so a file listed twice
        // appears twice.
        QStringList shown;
    } cases[] = {
        {"names of their own", {"/h/a/notes.txt", "/h/b/plan.txt"}, {"notes.txt", "plan.txt"}},
        {"one folder up",
         {"/h/a/notes.txt", "/h/b/notes.txt", "/h/b/plan.txt"},
         {"a/notes.txt", "b/notes.txt", "plan.txt"}},
        {"two folders up",
         {"/h/ann/2024/notes.etx", "/h/bo/2024/notes.etx"},
         {"ann/2024/notes.etx", "bo/2024/notes.etx"}},
        {"up to the whole path", {"/x/n.txt", "/y/x/n.txt"}, {"/x/n.txt", "x/n.txt"}},
        {"a file named twice is one file", {"/h/a/n.txt", "/h/a/n.txt"}, {"n.txt", "n.txt"}},
    };
    for (const auto& c : cases) EXPECT_EQ(DistinctNames(c.files), c.shown) << c.what;

    // A hundred names in each of a hundred folders: each shown with its folder alone.
    QStringList files;
    QStringList shown;
    // Makes 10,000 paths in which each name occurs in 100 folders. For example
    // /home/ann/f3/note7.txt is shown as f3/note7.txt.
    for (int folder = 0; folder < 100; ++folder) {
        for (int i = 0; i < 100; ++i) {
            shown << QStringLiteral("f%1/note%2.txt").arg(folder).arg(i);
            files << "/home/ann/" + shown.last();
        }
    }
    EXPECT_EQ(DistinctNames(files), shown);
}

}  // namespace
}  // namespace veskarin
