// Either program for a user without a mouse and for a screen reader: Tab walks every enabled control
// in reading order, memos pass Tab on or keep it as a character, Return presses the focused button,
// Escape closes the secondary windows, every control has a name of its own, and the web link acts
// only while it is enabled.
#include <QAccessible>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

#include "program_test.h"
#include "shell/text/byte_memo.h"
#include "shell/windows/copyright.h"
#include "shell/qt_printing.h"
#include "support/keyboard_walk.h"

namespace veskarin::testing {
namespace {

// Each test runs once per program and begins with the main window already shown. Keys go to the
// widget that holds the focus, not to a named control, so a test moves the focus first and then
// presses. A test that needs another starting state, such as missing settings, calls start()
// again.
class Keyboard : public EachProgramTest {
protected:
    void SetUp() override {
        EachProgramTest::SetUp();
        startShown();
    }
    // A top-level window other than the test's main window, or one still being made.
    QWidget& secondary(const char* name) {
        QWidget* found = liveWindow(name);
        if (found == nullptr) ADD_FAILURE() << "no window " << name;
        return *found;
    }
    // Presses the key where the focus is in that window.
    void press(QWidget& in, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // A window remembers its focus widget even while it is not the active one, so most tests
        // need not activate it. With no focus widget the key goes to the window itself.
        QWidget* focused = in.focusWidget();
        QTest::keyClick(focused != nullptr ? focused : &in, key, modifiers);
    }
    // Gives the reason a real Tab would give, because widgets may react differently to a focus set
    // by the mouse or by code.
    void focus(const char* name) { control<QWidget>(name)->setFocus(Qt::TabFocusReason); }
    std::string focused() { return window().focusWidget() ? window().focusWidget()->objectName().toStdString() : ""; }
    QLabel* link() { return control<QLabel>("lblHyperLink"); }
};

TEST_P(Keyboard, TabWalksEveryEnabledControlInReadingOrder) {
    // The walk is checked before and after a run, since the run enables more controls and so
    // changes the chain.
    ExpectTabWalksInReadingOrder(window());
    runOn("text");  // Copy and Save, and the encoder's Clear, are enabled now
    const std::vector<std::string> stops = Names(TabStopsInReadingOrder(window()));
    // These stops must be present; others, such as the encoder's Clear, may stand among them
    // without failing the test.
    for (const char* name :
         {design().inputMemo, design().load, "bbnPaste", design().run, "edtKeyFile", design().browseKey,
          design().resultMemo, "bbnCopy", design().save, "lblHyperLink", "spbC", "spbExit"}) {
        EXPECT_NE(std::find(stops.begin(), stops.end(), name), stops.end()) << name;
    }
    ExpectTabWalksInReadingOrder(window());
}

TEST_P(Keyboard, OnlyTheInitialTextKeepsTabAsACharacter) {
    for (const char* memo : {design().inputMemo, design().resultMemo}) {
        // True for one of the four pairs of program and memo: the encoder's mmoInitial.
        const bool keepsTab = GetParam() == Program::Encoder && std::string(memo) == "mmoInitial";
        focus(memo);
        press(window(), Qt::Key_Tab);
        // The focus stays on the memo exactly when the memo takes the Tab as text.
        EXPECT_EQ(focused() == memo, keepsTab) << memo;
        if (keepsTab) {
            EXPECT_EQ(control<ByteMemo>(memo)->bytes(), "\t");
        }
        // The focus is set again before each chord, so both start from the same memo. Ctrl+Tab and
        // Ctrl+Shift+Tab must leave it even where a plain Tab is kept, and must land on different
        // controls, which shows that they go in opposite directions.
        focus(memo);
        press(window(), Qt::Key_Tab, Qt::ControlModifier);
        const std::string after = focused();
        focus(memo);
        press(window(), Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
        const std::string before = focused();
        EXPECT_NE(after, memo);
        EXPECT_NE(before, memo);
        EXPECT_NE(after, before) << memo;
    }
    // No run has filled this memo, so any byte in it would have come from the keys above.
    EXPECT_EQ(control<ByteMemo>(design().resultMemo)->bytes(), "");
}

// The presses build on each other: Paste fills the input, Browse fills the key name, and the run
// needs both to give "pasted" back.
TEST_P(Keyboard, ReturnAndSpacePressTheFocusedButton) {
    const std::string pasted = inputFor("pasted");
    desktop.clipboard = QString::fromStdString(pasted);
    focus("bbnPaste");
    press(window(), Qt::Key_Return);
    EXPECT_EQ(input(), pasted);
    // The answer is set before the press, because the press itself opens the dialog.
    desktop.answer(design().keyDialog, key);
    focus(design().browseKey);
    // The keypad's Enter has a key code of its own, apart from Key_Return, so it is tried
    // separately.
    press(window(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(control<QLineEdit>("edtKeyFile")->text(), key);
    focus(design().run);
    press(window(), Qt::Key_Return);
    EXPECT_EQ(textOf(result()), "pasted");

    focus("spbC");  // a flat button
    press(window(), Qt::Key_Return);
    EXPECT_TRUE(secondary("frmC").isVisible());
    // Hidden again so that the Space press below must be what shows it.
    secondary("frmC").hide();
    focus("spbC");
    press(window(), Qt::Key_Space);
    EXPECT_TRUE(secondary("frmC").isVisible());
}

// A held Return sends the button its auto-repeats: the press that started a run does not stop it.
TEST_P(Keyboard, AHeldReturnPressesOnce) {
    const std::string text(120, 'x');
    prepareRun(text);
    focus(design().run);
    int repeats = 0;
    // A zero timer fires once events are processed, which here has to happen inside the run that
    // the press below starts.
    QTimer::singleShot(0, &window(), [this, &repeats] {  // at the run's first pacing point
        for (; repeats < 3; ++repeats) {
            // The last argument marks the event as an auto-repeat. sendEvent delivers it at once,
            // so all three repeats are handled before the run goes on.
            QKeyEvent held(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), true);
            QApplication::sendEvent(control<QWidget>(design().run), &held);
        }
    });
    press(window(), Qt::Key_Return);
    // Without this count the test could pass with the repeats arriving after the run, when there
    // is nothing left to stop.
    EXPECT_EQ(repeats, 3) << "the run ended before the repeats came";
    EXPECT_EQ(textOf(result()), text) << "the run went on to its end";
    EXPECT_FALSE(window().state().Cancelled);
}

// The keyboard starts where the user's first step is: the text to encode, or Load... for a code.
TEST_P(Keyboard, TheFocusStartsAtTheFirstStep) {
    window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&window());
    ASSERT_NE(accessible, nullptr);
    // Asks the accessibility tree, as a screen reader does, instead of the widget's own focus.
    QAccessibleInterface* focusedControl = accessible->focusChild();
    ASSERT_NE(focusedControl, nullptr);
    const bool encoder = GetParam() == Program::Encoder;
    EXPECT_EQ(focusedControl->object()->objectName(), encoder ? "mmoInitial" : "bbnLoadCode");
    // The object name above identifies the control in the code; this is the name a screen reader
    // speaks.
    EXPECT_EQ(focusedControl->text(QAccessible::Name), encoder ? "Initial text" : "Load...");
    EXPECT_TRUE(focusedControl->state().focused);
}

TEST_P(Keyboard, TheLinkIsReachedAndOpenedWithReturnOrSpace) {
    window().activateWindow();  // the focus shows only in the active window
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    focus("lblHyperLink");
    EXPECT_EQ(focused(), "lblHyperLink");
    EXPECT_EQ(link()->backgroundRole(), QPalette::Highlight) << "the focus shows";
    press(window(), Qt::Key_Return);
    press(window(), Qt::Key_Space);
    // One opening for each of the two keys.
    EXPECT_EQ(desktop.urlsOpened.size(), 2u);
    focus("spbC");
    // The highlight goes away with the focus, so the mark follows the focus and is not left
    // behind.
    EXPECT_EQ(link()->backgroundRole(), QPalette::Window);
}

TEST_P(Keyboard, ADisabledLinkDoesNothingDuringARun) {
    prepareRun(std::string(120, 'x'));
    // The click and the key are sent while the run is still going; afterwards the link is enabled
    // again and they would open the page.
    QTimer::singleShot(0, &window(), [this] {  // at the run's first pacing point
        EXPECT_FALSE(link()->isEnabled());
        QTest::mouseClick(link(), Qt::LeftButton);
        QTest::keyClick(link(), Qt::Key_Return);
    });
    click(design().run);
    EXPECT_EQ(textOf(result()), std::string(120, 'x')) << "the run went on to its end";
    // Checked before the next click, so the count goes from 0 to 1. That last click shows that the
    // link works and that being disabled was what held it back.
    EXPECT_TRUE(desktop.urlsOpened.empty());
    QTest::mouseClick(link(), Qt::LeftButton);
    EXPECT_EQ(desktop.urlsOpened.size(), 1u) << "enabled again after the run";
}

TEST_P(Keyboard, ADisabledLinkDoesNothingInAWindowWithoutSettings) {
    // SetUp has already started the program with its settings, so it is started once more without
    // them. Disabling a window disables its children too, which covers the link.
    sandbox.removeSettings();
    start();
    ASSERT_FALSE(window().isEnabled());
    QTest::mouseClick(link(), Qt::LeftButton);
    QTest::keyClick(link(), Qt::Key_Space);
    EXPECT_TRUE(desktop.urlsOpened.empty());
}

TEST_P(Keyboard, EscapeClosesTheSecondaryWindowsAndTabWalksThem) {
    click("spbC");
    QWidget& about = secondary("frmC");
    ExpectTabWalksInReadingOrder(about);
    // The whole list is compared, so an extra stop or a changed order fails as well.
    EXPECT_EQ(Names(TabStopsInReadingOrder(about)), (std::vector<std::string>{"bbnClose", "e"}));
    about.findChild<QWidget*>("e")->setFocus(Qt::TabFocusReason);
    press(about, Qt::Key_Return);
    EXPECT_EQ(desktop.urlsOpened.size(), 1u) << "the mail link";
    press(about, Qt::Key_Escape);
    // The reference is still read after Escape, so closing must hide the window and not delete it.
    // The new key window below relies on the same.
    EXPECT_FALSE(about.isVisible());

    messageWindow().showSentence("A sentence.");
    ExpectTabWalksInReadingOrder(messageWindow());
    press(messageWindow(), Qt::Key_Escape);
    EXPECT_FALSE(messageWindow().isVisible());

    // The rest needs bbnNewKey, which the test uses in the encoder alone.
    if (GetParam() != Program::Encoder) return;
    desktop.answer("dlgKeyFileName", sandbox.path("new.key"));
    click("bbnNewKey");
    QWidget& newKey = secondary("frmNewKey");
    ExpectTabWalksInReadingOrder(newKey);
    EXPECT_EQ(Names(TabStopsInReadingOrder(newKey)),
              (std::vector<std::string>{"edtFileName", "bbnBrowse", "bbnCreate", "bbnCancel"}));
    press(newKey, Qt::Key_Escape);
    EXPECT_FALSE(newKey.isVisible());
    // A file name had been given, yet Escape must leave no key file behind.
    EXPECT_FALSE(sandbox.exists("new.key"));
}

TEST_P(Keyboard, EveryControlOfEveryWindowHasANameOfItsOwn) {
    ExpectNamedDistinctly(window());
    // The type is spelled out in both branches because a bare braced list cannot be an operand of
    // ?:. The names depend on the program: mmoCode is "Final code" in the encoder and "Initial
    // code" in the decoder.
    const std::vector<std::pair<const char*, const char*>> designedNames =
        GetParam() == Program::Encoder
            ? std::vector<std::pair<const char*, const char*>>{{"mmoInitial", "Initial text"},
                                                               {"edtKeyFile", "Key file name"},
                                                               {"mmoCode", "Final code"},
                                                               {"prbCoding", "Encoding progress"}}
            : std::vector<std::pair<const char*, const char*>>{{"mmoCode", "Initial code"},
                                                               {"edtKeyFile", "Key file name"},
                                                               {"mmoText", "Final text"},
                                                               {"prbDecoding", "Decoding progress"}};
    for (const auto& [name, accessibleName] : designedNames) {
        EXPECT_EQ(AccessibleName(control<QWidget>(name)), accessibleName) << name;
    }
    // The spoken names above have no colon, while the caption on screen keeps its own.
    EXPECT_EQ(control<QLabel>("Label1")->text().endsWith(':'), true) << "the captions stay as designed";

    click("spbC");
    ExpectNamedDistinctly(secondary("frmC"));
    messageWindow().showSentence("A sentence.");
    ExpectNamedDistinctly(messageWindow());
    if (GetParam() == Program::Encoder) {
        desktop.answer("dlgKeyFileName", sandbox.path("new.key"));
        click("bbnNewKey");
        ExpectNamedDistinctly(secondary("frmNewKey"));
        EXPECT_EQ(AccessibleName(secondary("frmNewKey").findChild<QWidget*>("edtFileName")), "File name for a new key");
    }
}

TEST_P(Keyboard, TheCompactWindowNamesItsControls) {
    const QString file = writeInputFile("letter", "text");
    // The checks sit in a callback that runs while the key dialog is open. If the dialog never
    // opened they would be skipped silently, and this flag turns that into a failure.
    bool checked = false;
    // The windows are still being made while the quick run asks for its key.
    desktop.whileOpen(design().keyDialog, [&] {
        QWidget& compact = secondary(GetParam() == Program::Encoder ? "frmCoder" : "frmDecoder");
        ExpectNamedDistinctly(compact);
        EXPECT_EQ(AccessibleName(control<QWidget>("imgLogo", &compact)), "Veskarin logo");
        checked = true;
    });
    runQuickly(file);
    EXPECT_TRUE(checked);
}

// A whole encoding, saving, decoding and saving with the keyboard alone; the file dialogs answer as a
// user typing a name would.
class KeysAlone : public ProgramTest {
protected:
    void startKeyboardOnly(Program program) {
        setProgram(program);
        start();
        window().show();
    }
    // Tab, or Ctrl+Tab out of a memo that keeps Tab, until the control has the focus.
    void tabTo(const char* name) {
        // The focus is looked at before each Tab, so a control that already has it needs no step
        // and one up to 19 Tabs away is found. The limit ends the search when the chain never gets
        // there.
        for (int step = 0; step < 20; ++step) {
            if (window().focusWidget() != nullptr && window().focusWidget()->objectName() == QLatin1String(name)) {
                return;
            }
            TabFrom(window(), true);
        }
        ADD_FAILURE() << "Tab never reached " << name;
    }
    void pressOn(const char* name, Qt::Key key) {
        tabTo(name);
        QTest::keyClick(window().focusWidget(), key);
    }
};

// Both programs share one test because the decoder loads the code file the encoder saved and
// starts with the key it used.
TEST_F(KeysAlone, EncodeSaveDecodeAndSave) {
    startKeyboardOnly(Program::Encoder);
    tabTo("mmoInitial");
    // The tab is typed into the memo as a character, and the Return after it becomes the "\n"
    // expected below.
    QTest::keyClicks(window().focusWidget(), "Dear Ann,\tsee you");
    QTest::keyClick(window().focusWidget(), Qt::Key_Return);
    QTest::keyClicks(window().focusWidget(), "at eight");
    tabTo("edtKeyFile");
    QTest::keyClicks(window().focusWidget(), key);
    pressOn("bbnEncode", Qt::Key_Return);
    desktop.answer("dlgSaveCode", sandbox.path("letter.etx"));
    pressOn("bbnSaveCode", Qt::Key_Return);
    // Fatal on failure, since the decoding half has nothing to load without this file.
    ASSERT_EQ(textOf(sandbox.readBytes("letter.etx")), "Dear Ann,\tsee you\nat eight");

    startKeyboardOnly(Program::Decoder);
    desktop.answer("dlgLoadCode", sandbox.path("letter.etx"));
    pressOn("bbnLoadCode", Qt::Key_Return);
    tabTo("edtKeyFile");
    // The decoder starts with the key the encoder used; the name typed over it is the same key.
    EXPECT_EQ(control<QLineEdit>("edtKeyFile")->text(), key);
    // Selects the name already there, so that typing replaces it instead of adding to it.
    QTest::keyClick(window().focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(window().focusWidget(), key);
    pressOn("bbnDecode", Qt::Key_Return);
    desktop.answer("dlgSaveText", sandbox.path("letter.txt"));
    pressOn("bbnSaveText", Qt::Key_Return);
    // Compared as raw bytes: the tab and the line break must survive both programs and both saves.
    EXPECT_EQ(sandbox.readBytes("letter.txt"), "Dear Ann,\tsee you\nat eight");
}

// Covers the Keyboard tests; KeysAlone takes no parameter and picks its programs itself.
INSTANTIATE_TEST_SUITE_P(Programs, Keyboard, ::testing::Values(Program::Encoder, Program::Decoder),
                         [](const auto& info) { return ProgramName(info.param); });

}  // namespace
}  // namespace veskarin::testing
