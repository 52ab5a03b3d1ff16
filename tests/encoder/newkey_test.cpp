// The key creation window, from the encoder's button to a key the next run uses.
#include <QLineEdit>
#include <QProgressBar>
#include <QTimer>
#include <sys/stat.h>

#include "encoder_test_support.h"
#include "shell/text/byte_memo.h"
#include "support/real_file_dialog.h"

namespace veskarin::testing {
namespace {

// Answers for the file dialogs are scripted before the click that opens them, because such a click
// returns only when its dialog has closed. Each test calls start() before it uses window(), which
// follows the window pointer anew at each call.
class KeyCreation : public EncoderTest {
protected:
    TfrmNewKey& window() { return *windows.frmNewKey; }
};

TEST_F(KeyCreation, CreatesAKeyThatTheNextRunLoads) {
    start();
    coder().show();
    desktop.answer("dlgKeyFileName", sandbox.path("fresh.key"));
    click("bbnNewKey");
    ASSERT_TRUE(window().isVisible());
    EXPECT_EQ(desktop.dialogsRun.back().title, "Set file name for a new key");
    EXPECT_TRUE(desktop.dialogsRun.back().save);
    EXPECT_TRUE(control<QWidget>("bbnCreate", &window())->isEnabled());

    click("bbnCreate", &window());
    EXPECT_FALSE(window().isVisible());
    EXPECT_EQ(control<QProgressBar>("prbCreation", &window())->value(), 0);
    // The name of the created key goes into the encoder's own key field. With it there, Encode is
    // enabled and the next run loads this file.
    EXPECT_EQ(control<QLineEdit>("edtKeyFile")->text(), sandbox.path("fresh.key"));
    EXPECT_TRUE(enabled("bbnEncode"));

    const std::string bytes = sandbox.readBytes("fresh.key");
    // The file is a four-character header followed by 7910 codes, one for each of 226 rows by 35
    // columns. At four digits a code that makes 4 + 31640 = 31644 bytes. The last digit of the
    // header, 4, is the code width.
    EXPECT_EQ(bytes.size(), 4u + 4 * 7910);
    EXPECT_EQ(bytes.substr(0, 4), "0114");
    struct stat info {};
    ASSERT_EQ(::stat(sandbox.nativePath("fresh.key").c_str(), &info), 0);
    // The mask drops the file type bits that st_mode also carries. What remains must be 0600, so
    // the owner alone may read or write the key.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_TRUE(LoadKeyFile(sandbox.nativePath("fresh.key"), KeyUse::Encoding).ok());
}

// Both kx and kx.key exist here. If the extension were added after the dialog had asked about kx,
// creation would overwrite kx.key, a file the user was never asked about. So the question and the
// name field must both say kx, and kx.key must keep its bytes.
TEST_F(KeyCreation, ReplacesOnlyTheKeyItsRealDialogAskedAbout) {
    sandbox.makeKey("kx.key");
    const std::string otherKey = sandbox.readBytes("kx.key");
    sandbox.writeBytes("kx", "an old key");
    start();
    desktop.realFileDialogs = true;
    RealFileDialogUser user;
    // The steps are handed over before the click, since the click runs the dialog to its end.
    user.inNextDialog([](QFileDialog& dialog) {
        RealFileDialogUser::chooseFilter(dialog, 1);  // "All files"
        RealFileDialogUser::pickFromList(dialog, "kx");
    });
    click("bbnNewKey");
    EXPECT_EQ(user.questions, QStringList{"kx already exists.\nDo you want to replace it?"});
    EXPECT_EQ(control<QLineEdit>("edtFileName", &window())->text(), sandbox.path("kx"));

    click("bbnCreate", &window());
    EXPECT_TRUE(LoadKeyFile(sandbox.nativePath("kx"), KeyUse::Encoding).ok());
    EXPECT_EQ(sandbox.readBytes("kx.key"), otherKey);
}

TEST_F(KeyCreation, ReturnPressesTheFocusedButtonAndCreateWhenNoneHasTheFocus) {
    start();
    coder().show();
    desktop.answer("dlgKeyFileName", sandbox.path("fresh.key"));
    click("bbnNewKey");
    // The focus is set first because it decides what Return does: a focused button is pressed
    // itself, while a control that is no button leaves the key to Create.
    const auto pressReturnOn = [&](const char* name) {
        QWidget* focused = control<QWidget>(name, &window());
        focused->setFocus();
        QTest::keyClick(focused, Qt::Key_Return);
    };
    pressReturnOn("bbnCancel");
    EXPECT_FALSE(window().isVisible());
    EXPECT_FALSE(sandbox.exists("fresh.key"));

    // A scripted answer serves one run of the dialog, so this second opening needs its own.
    desktop.answer("dlgKeyFileName", sandbox.path("fresh.key"));
    click("bbnNewKey");
    desktop.answer("dlgKeyFileName", sandbox.path("other.key"));
    pressReturnOn("bbnBrowse");
    // The three runs are the two openings through bbnNewKey and this Browse. Had Return pressed
    // Create as well, the window would have closed and other.key would exist.
    EXPECT_EQ(desktop.timesRun("dlgKeyFileName"), 3);
    EXPECT_TRUE(window().isVisible());
    EXPECT_FALSE(sandbox.exists("other.key"));

    pressReturnOn("edtFileName");  // a control that is no button: Create
    EXPECT_FALSE(window().isVisible());
    EXPECT_TRUE(LoadKeyFile(sandbox.nativePath("other.key"), KeyUse::Encoding).ok());
}

// The key creation window stays usable while the encoder runs: a key made then is the next run's,
// and the run in progress keeps the key it started with.
TEST_F(KeyCreation, AKeyMadeDuringARunServesTheNextRun) {
    start();
    coder().show();
    const QString oldKey = chooseNewKey();
    const std::string text(300, 'a');
    control<ByteMemo>("mmoInitial")->setBytes(text);
    desktop.answer("dlgKeyFileName", sandbox.path("fresh.key"));
    click("bbnNewKey");
    // The timer is armed before Encode is clicked, because that click returns only when the run is
    // over. A zero timeout waits for the event loop, so Create is pressed from inside the run.
    QTimer::singleShot(0, [this] { click("bbnCreate", &window()); });  // at the run's first pacing point
    click("bbnEncode");
    EXPECT_FALSE(window().isVisible()) << "the key was made";
    EXPECT_EQ(control<QLineEdit>("edtKeyFile")->text(), sandbox.path("fresh.key"));
    // The key field already names fresh.key at this point. Decoding with the old key therefore
    // proves that the run did not change keys halfway.
    EXPECT_EQ(decodeWith(oldKey, coder().values().FinalCode), text);

    click("bbnEncode");
    EXPECT_EQ(decodeWith(sandbox.path("fresh.key"), coder().values().FinalCode), text);
}

TEST_F(KeyCreation, EveryShowingStartsWithoutAName) {
    start();
    desktop.answer("dlgKeyFileName", sandbox.path("first.key"));
    click("bbnNewKey");
    window().close();
    click("bbnNewKey");  // its dialog is cancelled this time
    // first.key must not survive from the showing that was closed. Without a name there is no file
    // to write, so Create is disabled.
    EXPECT_EQ(control<QLineEdit>("edtFileName", &window())->text(), "");
    EXPECT_FALSE(control<QWidget>("bbnCreate", &window())->isEnabled());

    desktop.answer("dlgKeyFileName", sandbox.path("later.key"));
    click("bbnBrowse", &window());
    EXPECT_EQ(control<QLineEdit>("edtFileName", &window())->text(), sandbox.path("later.key"));
    click("bbnBrowse", &window());  // cancelled: the name stays
    EXPECT_EQ(control<QLineEdit>("edtFileName", &window())->text(), sandbox.path("later.key"));
}

TEST_F(KeyCreation, AFailureKeepsTheWindowOpenForAnotherTry) {
    start();
    // Nothing makes no-folder in the sandbox, so the file cannot be created there. The encoder's
    // key field must then stay empty, or the next run would look for a key that was never written.
    desktop.answer("dlgKeyFileName", sandbox.path("no-folder/k.key"));
    click("bbnNewKey");
    click("bbnCreate", &window());
    EXPECT_EQ(sentenceShown(), "Unable to create a key file.");
    EXPECT_TRUE(window().isVisible());
    EXPECT_TRUE(control<QWidget>("bbnCreate", &window())->isEnabled());
    EXPECT_EQ(control<QProgressBar>("prbCreation", &window())->value(), 0);
    EXPECT_EQ(control<QLineEdit>("edtKeyFile")->text(), "");
}

TEST_F(KeyCreation, TwoKeysDiffer) {
    start();
    for (const char* name : {"a.key", "b.key"}) {
        desktop.answer("dlgKeyFileName", sandbox.path(name));
        click("bbnNewKey");
        click("bbnCreate", &window());
    }
    // Both files have the same header and length, so the difference must lie in the codes. Keys
    // drawn from a fixed seed would fail here.
    EXPECT_NE(sandbox.readBytes("a.key"), sandbox.readBytes("b.key"));
}

}  // namespace
}  // namespace veskarin::testing
