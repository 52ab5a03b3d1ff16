// Files dragged from a file manager onto either program's window: one local file loads as "Load..."
// would, or names the key when it lands on the key file edit; every other drag, and every drag during
// a run, in the compact window or while the window is disabled, is refused as it enters.
#include <QDir>
#include <QFile>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTimer>
#include <QUrl>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <functional>
#include <iterator>

#include "code_shapes.h"
#include "program_test.h"
#include "shell/text/byte_memo.h"

namespace veskarin::testing {
namespace {

// Sends hand-made Qt drag events to the window, its memo viewports and the key file edit, then
// reads back what the program shows. DraggedFiles and DraggedUrl build the payload, and DropTest
// plays the event sequence that delivers it. FileDrops repeats its tests for both programs, while
// the DecoderFileDrops tests choose the decoder themselves. The program has to be chosen before
// startShown, and files are prepared in the sandbox before they are dragged. The events hold a
// bare pointer to the payload, so it must outlive the call that sends them.
constexpr Qt::DropActions kOffered = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;

// What a file manager offers when it drags these files.
std::unique_ptr<QMimeData> DraggedFiles(const QStringList& paths) {
    // The caller owns the data. A temporary passed straight to dropOn or refusedOnEntering lives
    // until that full expression ends, which is long enough for the events.
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const QString& path : paths) urls << QUrl::fromLocalFile(path);
    data->setUrls(urls);
    return data;
}

// Unlike DraggedFiles, this parses the string as a URL, so a web scheme or a host name reaches the
// window unchanged.
std::unique_ptr<QMimeData> DraggedUrl(const QString& url) {
    auto data = std::make_unique<QMimeData>();
    data->setUrls({QUrl(url)});
    return data;
}

class DropTest : public ProgramTest {
protected:
    void startShown() {
        start();
        window().show();
    }
    QLineEdit* keyEdit() { return control<QLineEdit>("edtKeyFile"); }
    // A scroll area gets its drags through its viewport; events sent to the QPlainTextEdit itself
    // would not reach its drop handling.
    QWidget* memoViewport(const char* name) { return control<QPlainTextEdit>(name)->viewport(); }

    // Drags the data over the target and drops it there, as the desktop delivers a drag: enter, move,
    // drop. True when the target took it; then each step was taken as a copy, never a move, also
    // when the keys held make the drag propose a move (Shift, in a file manager).
    static bool dropOn(QWidget* target, const QMimeData& data, Qt::DropActions offered = kOffered,
                       Qt::KeyboardModifiers held = Qt::NoModifier) {
        // A drop event starts out ignored, so an accepted one shows that a widget took it.
        // QApplication offers the enter to the target and then to its parents, and remembers the
        // widget that accepts.
        QDragEnterEvent enter(QPoint(4, 4), offered, &data, Qt::LeftButton, held);
        QCoreApplication::sendEvent(target, &enter);
        // After a refused enter there is no current drag target, so no move or drop may follow.
        if (!enter.isAccepted()) return false;
        // EXPECT rather than ASSERT: the fatal form returns without a value and does not compile
        // in a function that returns bool.
        EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
        QDragMoveEvent move(QPoint(6, 6), offered, &data, Qt::LeftButton, held);
        QCoreApplication::sendEvent(target, &move);
        EXPECT_TRUE(move.isAccepted());
        EXPECT_EQ(move.dropAction(), Qt::CopyAction);
        QDropEvent drop(QPointF(6, 6), offered, &data, Qt::LeftButton, held);
        QCoreApplication::sendEvent(target, &drop);
        EXPECT_EQ(drop.dropAction(), Qt::CopyAction);
        return drop.isAccepted();
    }
    // Whether the drag is refused as it enters, so that the cursor shows it will not be taken.
    static bool refusedOnEntering(QWidget* target, const QMimeData& data, Qt::DropActions offered = kOffered) {
        QDragEnterEvent enter(QPoint(4, 4), offered, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        if (!enter.isAccepted()) return true;
        // Without the leave, QApplication would keep the widget as its current drag target and
        // carry that into the next case.
        QDragLeaveEvent leave;  // ends the drag that was wrongly taken
        QCoreApplication::sendEvent(target, &leave);
        return false;
    }
};

class FileDrops : public DropTest, public ::testing::WithParamInterface<Program> {
protected:
    void SetUp() override {
        // The base fixture is set up first; the program is then chosen so that the start() in each
        // test body uses it.
        DropTest::SetUp();
        setProgram(GetParam());
    }
};

TEST_P(FileDrops, AFileDroppedOnTheWindowOrAMemoLoadsAsLoadWould) {
    startShown();
    const struct {
        const char* where;
        const char* what;
        Qt::KeyboardModifiers held;
        bool throughALink;
    } cases[] = {{"window", "window", Qt::NoModifier, false},
                 {design().inputMemo, "input memo", Qt::NoModifier, false},
                 {design().resultMemo, "result memo", Qt::NoModifier, false},
                 {"window", "window with Shift held", Qt::ShiftModifier, false},
                 {"window", "window, through a link", Qt::NoModifier, true}};
    for (const auto& c : cases) {
        const char* where = c.what;
        // Each pass first produces a result, so that the empty result after the drop shows that
        // loading cleared it.
        runOn("an earlier run");
        ASSERT_NE(result(), "") << where;
        // c is a reference into the array, so the subtraction gives its index: the files are
        // dropped-0 to dropped-4, each with its own text, and a leftover from an earlier pass
        // cannot match.
        const QString file = writeInputFile(QString("dropped-%1").arg(&c - cases), std::string("dropped on ") + where);
        QString dragged = sandbox.path(file);
        // The link leads to an ordinary file and must load like it; links to a FIFO or a device
        // are refused in AnythingButOneLocalFileIsRefused.
        if (c.throughALink) {
            dragged = sandbox.path("link-to-" + file);
            ASSERT_TRUE(QFile::link(sandbox.path(file), dragged));
        }
        QWidget* target = std::string(c.where) == "window" ? &window() : memoViewport(c.where);
        EXPECT_TRUE(dropOn(target, *DraggedFiles({dragged}), kOffered, c.held)) << where;
        EXPECT_EQ(input(), sandbox.readBytes(file)) << where;
        EXPECT_EQ(result(), "") << where;
        EXPECT_EQ(control<ByteMemo>(design().resultMemo)->bytes(), "") << where;
        EXPECT_TRUE(enabled(design().run)) << where;
        EXPECT_TRUE(enabled(design().load)) << where;
    }
    // Five cases make five runs, hence five dialogs; a drop that opened a dialog of its own would
    // raise the count.
    EXPECT_EQ(desktop.dialogsRun.size(), std::size(cases)) << "only the key dialogs of the runs";
}

TEST_P(FileDrops, AFileDroppedOnTheKeyFileEditNamesTheKey) {
    startShown();
    const std::string pasted = inputFor("by a dropped key");
    desktop.clipboard = QString::fromStdString(pasted);
    click("bbnPaste");
    // The old name must be replaced as a whole; a path inserted into it, as a line edit does with
    // dropped text, would fail the comparison.
    keyEdit()->setText("old.key");
    EXPECT_TRUE(dropOn(keyEdit(), *DraggedFiles({key})));
    EXPECT_EQ(keyEdit()->text(), key);
    EXPECT_EQ(input(), pasted) << "the input stays as it was";
    // The test sets no answer for a key dialog here: the run has to work with the name the drop
    // left in the edit.
    click(design().run);
    EXPECT_EQ(textOf(result()), "by a dropped key");
}

TEST_P(FileDrops, AnythingButOneLocalFileIsRefused) {
    startShown();
    QDir().mkdir(sandbox.path("folder"));
    const QString file = sandbox.path(writeInputFile("letter", "text"));
    // Carries the path of a real file but no URL, so a window that read paths out of dragged text
    // would be caught.
    auto plainText = std::make_unique<QMimeData>();
    plainText->setText(file);
    struct Case {
        const char* what;
        std::unique_ptr<QMimeData> data;
        // Cases that give two values get all three actions; the move-only case overrides this,
        // since a drop is taken as a copy and none is offered there.
        Qt::DropActions offered = kOffered;
    };
    ASSERT_EQ(::mkfifo(sandbox.nativePath("fifo").c_str(), 0600), 0);
    const int socketFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un socketAddress{};
    socketAddress.sun_family = AF_UNIX;
    // string::copy adds no terminator; leaving out the last byte of the zeroed array keeps one. On
    // Linux the array has 108 bytes, so the socket's path must fit in 107.
    sandbox.nativePath("socket").copy(socketAddress.sun_path, sizeof socketAddress.sun_path - 1);
    // Binding is what creates the socket's entry in the folder.
    ASSERT_EQ(::bind(socketFd, reinterpret_cast<const sockaddr*>(&socketAddress), sizeof socketAddress), 0);
    ::close(socketFd);  // the socket stays in the folder
    // These links are judged by what they lead to, not by being links.
    ASSERT_TRUE(QFile::link(sandbox.path("fifo"), sandbox.path("link-to-fifo")));
    ASSERT_TRUE(QFile::link("/dev/zero", sandbox.path("link-to-zero")));
    Case cases[] = {
        {"two files", DraggedFiles({file, key})},
        {"a folder", DraggedFiles({sandbox.path("folder")})},
        {"a FIFO", DraggedFiles({sandbox.path("fifo")})},
        {"a device", DraggedFiles({"/dev/zero"})},
        {"a link to a FIFO", DraggedFiles({sandbox.path("link-to-fifo")})},
        {"a link to a device", DraggedFiles({sandbox.path("link-to-zero")})},
        {"a socket", DraggedFiles({sandbox.path("socket")})},
        {"a missing file", DraggedFiles({sandbox.path("missing.txt")})},
        {"a web address", DraggedUrl("https://example.org/letter.txt")},
        {"a file on another host", DraggedUrl("file://otherhost" + file)},
        {"a file offered only to be moved", DraggedFiles({file}), Qt::MoveAction},
        {"plain text", std::move(plainText)},
    };
    // A marker: if a refused drag still touched the edit, this text would be gone at the end.
    keyEdit()->setText("before.key");
    for (const Case& refused : cases) {
        EXPECT_TRUE(refusedOnEntering(&window(), *refused.data, refused.offered)) << refused.what;
        EXPECT_TRUE(refusedOnEntering(keyEdit(), *refused.data, refused.offered)) << refused.what;
        // Plain text is not tried on the input memo, because a text edit has its own handling of
        // dropped text.
        if (refused.data->hasUrls()) {
            EXPECT_TRUE(refusedOnEntering(memoViewport(design().inputMemo), *refused.data, refused.offered))
                << refused.what;
        }
    }
    EXPECT_EQ(input(), "");
    EXPECT_EQ(keyEdit()->text(), "before.key");
    // Refusal is silent: the cursor tells the user, not a message.
    EXPECT_FALSE(messageWindow().isVisible());
}

TEST_P(FileDrops, NothingIsTakenDuringARun) {
    startShown();
    const QString file = sandbox.path(writeInputFile("letter", "text"));
    bool triedDuringRun = false;
    // Queued before the run starts, the callback fires once events are processed. It captures
    // locals by reference, so it must fire before this test returns.
    QTimer::singleShot(0, [&] {
        // Records whether the callback really came during the run; otherwise the refusals below
        // would prove nothing about one.
        triedDuringRun = window().state().Running;
        const auto data = DraggedFiles({file});
        EXPECT_TRUE(refusedOnEntering(&window(), *data));
        EXPECT_TRUE(refusedOnEntering(keyEdit(), *data));
        EXPECT_TRUE(refusedOnEntering(memoViewport(design().inputMemo), *data));
    });
    runOn(std::string(2000, 'r'));
    EXPECT_TRUE(triedDuringRun);
    EXPECT_EQ(textOf(result()), std::string(2000, 'r'));
    EXPECT_EQ(keyEdit()->text(), key);
}

TEST_P(FileDrops, NothingIsTakenByADisabledOrCompactWindow) {
    const QString name = writeInputFile("letter", "text");
    const QString file = sandbox.path(name);
    // Without its settings the program starts with a disabled window, which the assertion below
    // confirms before the drags are tried.
    sandbox.removeSettings();
    startShown();
    ASSERT_FALSE(window().isEnabled());
    EXPECT_TRUE(refusedOnEntering(&window(), *DraggedFiles({file})));
    EXPECT_TRUE(refusedOnEntering(keyEdit(), *DraggedFiles({key})));

    sandbox.writeSettings();
    // A key that cannot be found stops the quick run from ending, so the compact window is still
    // there to drag onto.
    desktop.answer(design().keyDialog, sandbox.path("missing.key"));
    start({design().verb, file});  // the compact window waits beside the key's message
    ASSERT_FALSE(window().ended());
    EXPECT_TRUE(refusedOnEntering(&window(), *DraggedFiles({file})));
    EXPECT_EQ(input(), sandbox.readBytes(name)) << "loaded by the quick run, not replaced";
}

INSTANTIATE_TEST_SUITE_P(Programs, FileDrops, ::testing::Values(Program::Encoder, Program::Decoder),
                         [](const auto& info) { return ProgramName(info.param); });

// The decoder checks a dropped code as "Load..." does, and keeps what it showed when the check fails.
class DecoderFileDrops : public DropTest {};

TEST_F(DecoderFileDrops, ACodeThatFailsItsCheckShowsItsSentence) {
    setProgram(Program::Decoder);
    startShown();
    const QString good = writeInputFile("good", "good text");
    // Fills the memo with a good code first, so that there is something to keep when the later
    // drops fail.
    ASSERT_TRUE(dropOn(&window(), *DraggedFiles({sandbox.path(good)})));
    const struct {
        const char* content;
        const char* sentence;
    } cases[] = {{"", "There's nothing to load."},
                 {"0114abcd", "Unable to load the file. Wrong format."},
                 {"99141234", "Unable to load the file. Wrong version."}};
    for (const auto& failing : cases) {
        sandbox.writeBytes("failing.etx", failing.content);
        // The drop is taken even though the load fails: a drag is judged by the kind of file, and
        // the content is checked only after the drop.
        EXPECT_TRUE(dropOn(&window(), *DraggedFiles({sandbox.path("failing.etx")})));
        EXPECT_EQ(sentence(), failing.sentence);
        // The input and the memo part ways here: a failed load leaves no input to run on, while
        // the memo still shows the good code.
        EXPECT_EQ(input(), "");
        EXPECT_EQ(control<ByteMemo>("mmoCode")->bytes(), sandbox.readBytes(good)) << "the memo keeps what it showed";
    }
}

TEST_F(DecoderFileDrops, AWrappedCodeLoadsAsItsDigitsAlone) {
    setProgram(Program::Decoder);
    startShown();
    const std::string digits = sandbox.readBytes(writeInputFile("good", "good text"));
    sandbox.writeBytes("wrapped.etx", Wrapped(digits, 76, "\r\n"));
    ASSERT_TRUE(dropOn(&window(), *DraggedFiles({sandbox.path("wrapped.etx")})));
    EXPECT_EQ(sentence(), "");
    // Both the input and the memo are compared with the unwrapped digits, so line breaks left in
    // either one would show.
    EXPECT_EQ(input(), digits);
    EXPECT_EQ(control<ByteMemo>("mmoCode")->bytes(), digits);
}

}  // namespace
}  // namespace veskarin::testing
