// Save... through the desktop's own dialog, GTK's chooser, as the desktop gives it: in the program
// itself (Qt's gtk3 platform theme) or through the desktop portal with its GTK backend. Each file is
// asked about once before it is replaced: the chooser asks about the name it returns, as it does by
// default, and the program about the name its extension rule made of it. The user answers by
// keyboard, and Return takes each question's default.
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>

#include <unistd.h>

#include "desktop_chooser.h"
#include "faults/program_test.h"
#include "shell/qt_printing.h"

namespace veskarin::testing {
namespace {

constexpr char kText[] = "Dear Ann,\nthe key is under the mat.";

bool ThroughThePortal() { return qgetenv("QT_QPA_PLATFORMTHEME") == "xdgdesktopportal"; }

// Qt asks the portal for its version at start and uses its own dialog until the answer is in. A
// reply to a later call comes after it, and the answer then takes two queued hops to the theme.
void AwaitThePortalsVersion() {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.portal.Desktop"), QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    call << QStringLiteral("org.freedesktop.portal.FileChooser") << QStringLiteral("version");
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 20000);
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    for (int pass = 0; pass < 3; ++pass) QCoreApplication::processEvents();
}

class DesktopChoosers : public EachProgramTest {
protected:
    void SetUp() override {
        EachProgramTest::SetUp();
        ASSERT_EQ(QGuiApplication::platformName(), "xcb");
        if (ThroughThePortal()) AwaitThePortalsVersion();
        startShown();
    }
    QString output(const char* name) { return QString::fromLatin1(name) + design().outputExtension; }

    // Save... with the name typed into the chooser; what the user was asked.
    struct Asked {
        int byTheDesktop;
        QStringList byTheProgram;
    };
    Asked saveAs(const QString& typed) {
        desktop.realFileDialogs = true;
        DesktopChooserUser user(QString::fromLatin1(design().saveDialogTitle), typed);
        click(design().save);
        EXPECT_TRUE(user.typed) << "no chooser came";
        // GTK's own dialog, in the program or in the portal's process; never Qt's.
        EXPECT_EQ(user.chooserProcess == ::getpid(), !ThroughThePortal()) << user.chooserProcess;
        return {user.desktopQuestions, user.ownQuestions};
    }
};

TEST_P(DesktopChoosers, AnExistingNameIsAskedAboutOnceByTheChooser) {
    sandbox.writeBytes(output("out"), "old out");
    runOn(kText);
    const Asked asked = saveAs(output("out"));
    EXPECT_EQ(asked.byTheDesktop, 1);
    EXPECT_EQ(asked.byTheProgram, QStringList{});
    EXPECT_EQ(textOf(sandbox.readBytes(output("out"))), kText);
    EXPECT_EQ(sentence(), "");
}

// The chooser may complete "fresh" to the name that exists and ask about that itself, or return
// "fresh", which the program extends and asks about: either way, one question.
TEST_P(DesktopChoosers, ANewNameWhoseExtendedFormExistsIsAskedAboutOnce) {
    sandbox.writeBytes(output("fresh"), "old fresh");
    runOn(kText);
    const Asked asked = saveAs("fresh");
    EXPECT_EQ(asked.byTheDesktop + asked.byTheProgram.size(), 1) << asked.byTheProgram.join('|').toStdString();
    if (!asked.byTheProgram.isEmpty()) {
        EXPECT_EQ(asked.byTheProgram.front(), output("fresh") + " already exists.\nDo you want to replace it?");
    }
    EXPECT_EQ(textOf(sandbox.readBytes(output("fresh"))), kText);
    EXPECT_FALSE(sandbox.exists("fresh"));
    EXPECT_EQ(sentence(), "");
}

INSTANTIATE_TEST_SUITE_P(Programs, DesktopChoosers, ::testing::Values(Program::Encoder, Program::Decoder),
                         [](const auto& info) { return ProgramName(info.param); });

}  // namespace
}  // namespace veskarin::testing
