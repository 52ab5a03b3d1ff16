// Qt's own file dialogs in both programs, driven as a user drives them: a name that exists is the
// file that is read or replaced, extension or not, and a replacement is asked about that very file.
#include <QLineEdit>
#include <QPlainTextEdit>

#include <functional>

#include "program_test.h"
#include "support/real_file_dialog.h"

namespace veskarin::testing {
namespace {

// Lets Qt's own file dialogs open in both programs and works them through a simulated user. SetUp
// leaves the window shown; a test then queues the user's act with inNextDialog() and clicks the
// button that opens the dialog, in that order, because the click returns only when the dialog has
// closed. Each test turns realFileDialogs on itself, after the steps that still rely on prepared
// answers. The simulated user also collects the questions about replacing a file.
class RealDialogs : public EachProgramTest {
protected:
    void SetUp() override {
        EachProgramTest::SetUp();
        startShown();
    }
    RealFileDialogUser user;
};

TEST_P(RealDialogs, AnExtensionlessKeyPickedFromTheListIsTheKeyOfTheRun) {
    key = sandbox.makeKey("mykey");
    desktop.clipboard = QString::fromStdString(inputFor(kShortText));
    click("bbnPaste");
    desktop.realFileDialogs = true;
    user.inNextDialog([](QFileDialog& dialog) {
        // The filter changes before the pick, since a dialog lists only the files its filter
        // matches.
        RealFileDialogUser::chooseFilter(dialog, 1);  // "All files"
        RealFileDialogUser::pickFromList(dialog, "mykey");
    });
    click(design().browseKey);
    EXPECT_EQ(control<QLineEdit>("edtKeyFile")->text(), key);

    click(design().run);
    EXPECT_EQ(sentence(), "");
    // Opening an existing file replaces nothing, so no question may come up.
    EXPECT_EQ(user.questions, QStringList{});
    EXPECT_EQ(textOf(result()), kShortText);
}

TEST_P(RealDialogs, LoadTakesATypedNameThatExistsAsItIs) {
    const std::string extension = design().inputExtension;
    const std::string readme = inputFor("the readme");
    const std::string notes = inputFor("the notes");
    sandbox.writeBytes("README", readme);
    // A decoy: if the extension were added to a name that already exists, loading "README" would
    // bring up this text instead.
    sandbox.writeBytes(QString::fromStdString("README" + extension), inputFor("another file"));
    sandbox.writeBytes(QString::fromStdString("notes" + extension), notes);
    desktop.realFileDialogs = true;
    const auto load = [&](const char* typed) {
        // The typed name is captured by value, because the act runs later, inside the click below.
        user.inNextDialog([typed](QFileDialog& dialog) { RealFileDialogUser::typeName(dialog, typed); });
        click(design().load);
        return control<QPlainTextEdit>(design().inputMemo)->toPlainText().toStdString();
    };
    EXPECT_EQ(load("README"), readme);
    EXPECT_EQ(load("notes"), notes) << "a new name gets the extension";
    EXPECT_EQ(sentence(), "");
}

// Each file is asked about once, by the dialog itself, before it is replaced.
TEST_P(RealDialogs, SaveReplacesTheFileItAskedAboutOnce) {
    const QString extension = QString::fromLatin1(design().outputExtension);
    // Makes the result that all the saves below write; it runs before the real dialogs are on, as
    // its key dialog takes a prepared answer.
    runOn(kShortText);
    desktop.realFileDialogs = true;
    // With both "out" and its extended form present, the name as typed wins. "fresh" exists only
    // in its extended form, so the extension is added first and the question names the extended
    // file.
    const struct {
        const char* what;
        std::function<void(QFileDialog&)> act;
        QString written;
        QStringList before;  // made beforehand; all but the written one stay as they were
    } cases[] = {
        {"an extensionless name typed as it is",
         [](QFileDialog& dialog) { RealFileDialogUser::typeName(dialog, "out"); },
         "out",
         {"out", "out" + extension}},
        {"a name picked from the list",
         [extension](QFileDialog& dialog) { RealFileDialogUser::pickFromList(dialog, "picked" + extension); },
         "picked" + extension,
         {"picked" + extension}},
        {"a new name whose extended form exists",
         [](QFileDialog& dialog) { RealFileDialogUser::typeName(dialog, "fresh"); },
         "fresh" + extension,
         {"fresh" + extension}},
    };
    for (const auto& c : cases) {
        // Each old file holds its own name, so the checks below can tell an untouched file from
        // one overwritten or mixed up with another.
        for (const QString& name : c.before) sandbox.writeBytes(name, "old " + name.toStdString());
        // Cleared for each case, so that the comparison with a one-element list proves both that
        // one question came and which file it named.
        user.questions.clear();
        user.inNextDialog(c.act);
        click(design().save);
        EXPECT_EQ(user.questions, QStringList{c.written + " already exists.\nDo you want to replace it?"}) << c.what;
        EXPECT_EQ(textOf(sandbox.readBytes(c.written)), kShortText) << c.what;
        for (const QString& name : c.before) {
            if (name != c.written) {
                EXPECT_EQ(sandbox.readBytes(name), "old " + name.toStdString()) << c.what;
            }
        }
    }
    // The typed name must not also have been written without its extension.
    EXPECT_FALSE(sandbox.exists("fresh"));
}

INSTANTIATE_TEST_SUITE_P(Programs, RealDialogs, ::testing::Values(Program::Encoder, Program::Decoder),
                         [](const auto& info) { return ProgramName(info.param); });

}  // namespace
}  // namespace veskarin::testing
