// The desktop's own file dialogs in both programs, reached through Qt's xdgdesktopportal platform
// theme and answered by the portal stand-in, which answers late or cancels as a user may: the name
// the portal returns is taken as it is when it exists, gets the extension on its file name
// otherwise. The portal asks about the name it returns; the program asks, in its own words, only
// about a name that the extension made, and "No", its default, opens the dialog again where it was.
// (tests/session drives the real portal.)
#include <QDBusConnection>
#include <QDBusMessage>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>

#include "faults/program_test.h"
#include "shell/qt_printing.h"

namespace veskarin::testing {
namespace {

constexpr char kText[] = "Dear Ann,\nthe key is under the mat.";

// The stand-in's control interface on the private session bus.
QDBusMessage CallStandIn(const char* member, const QVariantList& arguments = {}) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.portal.Desktop"), QStringLiteral("/org/veskarin/PortalStandIn"),
        QStringLiteral("org.veskarin.PortalStandIn"), QString::fromLatin1(member));
    call.setArguments(arguments);
    return QDBusConnection::sessionBus().call(call);
}

class DesktopDialogs : public EachProgramTest {
protected:
    void SetUp() override {
        EachProgramTest::SetUp();
        ASSERT_EQ(CallStandIn("Requests").type(), QDBusMessage::ReplyMessage) << "no portal stand-in on the bus";
        // Qt asks for the portal's version at start and uses its own dialog until the answer is in.
        // Once the stand-in has sent it, the next reply from the stand-in comes after it. The answer
        // then reaches the platform theme through two queued hops (the pending call's helper, then
        // its watcher), and one pass of the event loop delivers only the events queued before it.
        ASSERT_TRUE(QTest::qWaitFor([] { return CallStandIn("VersionAnswered").arguments().value(0).toBool(); }));
        for (int pass = 0; pass < 3; ++pass) QCoreApplication::processEvents();
        startShown();
        watch.callOnTimeout([this] { actOnModalWindow(); });
        watch.start(10);
    }

    // The portal's next file dialog chooses the file of that name in the sandbox, or cancels.
    void portalChooses(const std::optional<QString>& name) {
        CallStandIn("Answer", {name ? sandbox.path(*name) : QString()});
    }
    // What the portal was asked since the last look: "SaveFile<tab>folder<tab>name" each.
    QStringList portalRequests() { return CallStandIn("Requests").arguments().value(0).toStringList(); }
    QString request(const char* kind, const QString& name = {}) {
        return QString::fromLatin1(kind) + QLatin1Char('\t') + QFileInfo(sandbox.path("x")).absolutePath() +
               QLatin1Char('\t') + name;
    }
    QString output(const char* name) { return QString::fromLatin1(name) + design().outputExtension; }
    QString replaceQuestion(const char* name) {
        return output(name) + QStringLiteral(" already exists.\nDo you want to replace it?");
    }

    static constexpr QMessageBox::StandardButton kReturn = QMessageBox::NoButton;  // Return pressed on it
    QStringList questions;                             // the texts of the message boxes answered
    std::vector<QMessageBox::StandardButton> replies;  // the replies to give, in turn; then Yes
    bool ownDialogOpened = false;

private:
    // Answers a question box; refuses Qt's own file dialog, which should not open here.
    void actOnModalWindow() {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal); box != nullptr && box->isVisible()) {
            questions << box->text();
            QMessageBox::StandardButton reply = QMessageBox::Yes;
            if (!replies.empty()) {
                reply = replies.front();
                replies.erase(replies.begin());
            }
            if (reply == kReturn) return QTest::keyClick(box, Qt::Key_Return);
            QTest::mouseClick(box->button(reply), Qt::LeftButton);
        } else if (auto* dialog = qobject_cast<QFileDialog*>(modal); dialog != nullptr) {
            const auto* nameEdit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (nameEdit == nullptr || !nameEdit->isVisible()) return;
            ownDialogOpened = true;
            dialog->reject();
        }
    }
    QTimer watch;
};

TEST_P(DesktopDialogs, AnExtensionlessKeyPickedIsTheKeyOfTheRun) {
    desktop.realFileDialogs = true;
    key = sandbox.makeKey("mykey");
    portalChooses("mykey");
    click(design().browseKey);
    desktop.clipboard = QString::fromStdString(inputFor(kText));
    click("bbnPaste");
    EXPECT_FALSE(ownDialogOpened) << "Qt's own dialog opened";
    const QStringList requests = portalRequests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_TRUE(requests[0].startsWith("OpenFile\t")) << requests[0];
    EXPECT_EQ(control<QLineEdit>("edtKeyFile")->text(), key);

    click(design().run);
    EXPECT_EQ(sentence(), "");
    EXPECT_EQ(textOf(result()), kText);
}

TEST_P(DesktopDialogs, ATypedNewNameGetsTheExtensionOnItsFileNameOnly) {
    runOn(kText);
    desktop.realFileDialogs = true;
    ASSERT_TRUE(QDir(sandbox.path("")).mkdir("my.letters"));
    for (const char* typed : {"letter", "my.letters/fresh"}) {
        portalChooses(typed);
        click(design().save);
        EXPECT_EQ(textOf(sandbox.readBytes(output(typed))), kText) << typed;
        EXPECT_FALSE(sandbox.exists(typed)) << typed;
    }
    EXPECT_FALSE(ownDialogOpened) << "Qt's own dialog opened";
    EXPECT_EQ(portalRequests().size(), 2);
    EXPECT_EQ(questions, QStringList{});
    EXPECT_EQ(sentence(), "");
}

TEST_P(DesktopDialogs, ATypedNameWhoseExtendedFormExistsIsAskedAboutOnce) {
    sandbox.writeBytes(output("out"), "old out");
    runOn(kText);
    desktop.realFileDialogs = true;
    portalChooses("out");
    click(design().save);
    EXPECT_EQ(questions, QStringList{replaceQuestion("out")});
    EXPECT_EQ(textOf(sandbox.readBytes(output("out"))), kText);
    EXPECT_FALSE(sandbox.exists("out"));
    EXPECT_EQ(portalRequests(), QStringList{request("SaveFile")});
}

// The portal has asked about a name that exists; the program asks no more.
TEST_P(DesktopDialogs, AnExistingNameIsTakenWithoutAnotherQuestion) {
    sandbox.writeBytes(output("out"), "old out");
    runOn(kText);
    desktop.realFileDialogs = true;
    portalChooses(output("out"));
    click(design().save);
    EXPECT_EQ(questions, QStringList{});
    EXPECT_EQ(textOf(sandbox.readBytes(output("out"))), kText);
}

// "No", clicked or taken as the default with Return, writes nothing and opens the dialog again in
// the folder of the name, also when the user had moved to another folder.
TEST_P(DesktopDialogs, NoOpensTheDialogAgainWhereItWas) {
    ASSERT_TRUE(QDir(sandbox.path("")).mkdir("moved"));
    const struct {
        const char* what;
        QMessageBox::StandardButton reply;
        const char* folder;
    } cases[] = {{"No clicked", QMessageBox::No, ""},
                 {"Return", kReturn, ""},
                 {"No in another folder", QMessageBox::No, "moved/"}};
    runOn(kText);
    desktop.realFileDialogs = true;
    for (const auto& c : cases) {
        const QString out = QString::fromLatin1(c.folder) + output("out");
        sandbox.writeBytes(out, "old out");
        replies = {c.reply};
        portalChooses(QString::fromLatin1(c.folder) + "out");
        portalChooses("other");
        click(design().save);
        EXPECT_EQ(questions, QStringList{replaceQuestion("out")}) << c.what;
        EXPECT_EQ(sandbox.readBytes(out), "old out") << c.what;
        EXPECT_EQ(textOf(sandbox.readBytes(output("other"))), kText) << c.what;
        const QString folder = QFileInfo(sandbox.path(QString::fromLatin1(c.folder) + "x")).absolutePath();
        const QStringList requests = portalRequests();
        ASSERT_EQ(requests.size(), 2) << c.what;
        EXPECT_EQ(requests[1], "SaveFile\t" + folder + "\t" + output("out")) << c.what;
        questions.clear();
        QFile::remove(sandbox.path(output("other")));
    }
}

TEST_P(DesktopDialogs, CancelWritesNothingAndAsksNothing) {
    sandbox.writeBytes(output("out"), "old out");
    runOn(kText);
    desktop.realFileDialogs = true;
    portalChooses(std::nullopt);
    click(design().save);
    EXPECT_EQ(portalRequests().size(), 1);
    EXPECT_EQ(questions, QStringList{});
    EXPECT_EQ(sandbox.readBytes(output("out")), "old out");
    EXPECT_EQ(QDir(sandbox.path("")).entryList(QDir::Files), (QStringList{output("out"), "test.key"}));
    EXPECT_EQ(sentence(), "");
}

INSTANTIATE_TEST_SUITE_P(Programs, DesktopDialogs, ::testing::Values(Program::Encoder, Program::Decoder),
                         [](const auto& info) { return ProgramName(info.param); });

}  // namespace
}  // namespace veskarin::testing
