// Shows each window of both programs as a user meets it and writes a PNG of each into a folder,
// so anyone can look at them: run it under Xvfb (scripts/screenshots.sh).
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <cstdio>

#include "decoder/decoder.h"
#include "decoder/ndecoder.h"
#include "encoder/coder.h"
#include "encoder/ncoder.h"
#include "encoder/newkey.h"
#include "shell/text/byte_memo.h"
#include "shell/windows/copyright.h"
#include "shell/windows/error.h"
#include "support/fake_desktop.h"
#include "support/real_file_dialog.h"
#include "support/sandbox.h"

namespace {

using namespace veskarin;

// Set by main before the first picture. It is absolute, so a later change of the working directory
// does not move the output.
QString outputFolder;

// The picture comes from the widget itself, not from the screen, so other windows on top do not
// show in it. A failed save is reported and the run goes on. The window stays shown; a caller that
// wants it gone hides it.
void Shoot(QWidget& window, const char* name) {
    window.show();
    window.raise();
    // qWait handles events while it waits; a plain sleep would leave the window unpainted.
    QTest::qWait(200);  // let the window system map and paint it
    const QString file = QDir(outputFolder).filePath(QString::fromLatin1(name) + ".png");
    if (!window.grab().save(file)) std::fprintf(stderr, "could not write %s\n", qPrintable(file));
    std::printf("%s\n", qPrintable(file));
}

// Leaves letter.key and letter.txt in the sandbox, which the two functions after it use, so it has
// to run first.
void ShootEncoder(testing::Sandbox& sandbox, testing::FakeDesktop& desktop) {
    const QString key = sandbox.makeKey(QStringLiteral("letter.key"));
    {
        EncoderWindows windows = CreateEncoderWindows({});
        TfrmCoder& coder = *windows.frmCoder;
        coder.findChild<ByteMemo*>("mmoInitial")->setBytes("Dear Ann,\r\nthe meeting moves to Thursday.\r\nBob");
        // The answer is set before the click, because the click is what asks for the file.
        desktop.answer("dlgOpenKey", key);
        QTest::mouseClick(coder.findChild<QAbstractButton*>("bbnBrowseKeyFile"), Qt::LeftButton);
        QTest::mouseClick(coder.findChild<QAbstractButton*>("bbnEncode"), Qt::LeftButton);
        Shoot(coder, "encoder-main");

        desktop.answer("dlgKeyFileName", sandbox.path("new.key"));
        QTest::mouseClick(coder.findChild<QAbstractButton*>("bbnNewKey"), Qt::LeftButton);
        Shoot(*windows.frmNewKey, "encoder-newkey");
        windows.frmNewKey->hide();

        // The sentence is only a sample put in directly; no key file has failed here.
        windows.frmError->showSentence(QStringLiteral("The key file could not be read correctly."));
        Shoot(*windows.frmError, "message");
        windows.frmError->hide();
        Shoot(*windows.frmC, "about");
        windows.frmC->hide();
    }
    // The compact layout, caught at the run's first pacing point.
    sandbox.writeBytes(QStringLiteral("letter.txt"), std::string(1000, 'x'));
    desktop.answer("dlgOpenKey", key);
    // Armed before the windows are created, because the quick run takes place inside
    // CreateEncoderWindows and the callback fires when that run handles events. `quick` has no
    // value yet at that moment, so the window is looked up by its object name. The click on Cancel
    // then ends the run.
    QTimer::singleShot(0, [] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->objectName() != QLatin1String("frmCoder")) continue;
            Shoot(*window, "encoder-compact");
            QTest::mouseClick(window->findChild<QAbstractButton*>("bbnCancelQuickEncoding"), Qt::LeftButton);
        }
    });
    EncoderWindows quick = CreateEncoderWindows({QStringLiteral("ENCODE"), QStringLiteral("letter.txt")});
}

// The compact window as the quick run first shows it, with its key dialog (Qt's own) below it: a
// picture of the screen around both.
void ShootQuickKeyDialog(testing::FakeDesktop& desktop) {
    // Qt's own dialog has to appear for this picture, so the prepared answers are switched off;
    // they are switched on again at the end because ShootDecoder relies on them.
    desktop.realFileDialogs = true;
    testing::RealFileDialogUser user;
    // Registered before the windows are created, since the dialog opens inside that call and holds
    // it until somebody closes it.
    user.inNextDialog([](QFileDialog& dialog) {
        QTest::qWait(300);  // let the window system map and paint both
        QRect area = dialog.frameGeometry();
        for (QWidget* window : QApplication::topLevelWidgets()) {
            // Grows the area to the smallest rectangle that holds both frames, wherever the two
            // windows were placed.
            if (window->objectName() == QLatin1String("frmCoder")) area = area.united(window->frameGeometry());
        }
        // Adds a margin of 16 pixels on each side: an area 400 wide starting at x 100 becomes 432
        // wide starting at 84.
        area.adjust(-16, -16, 16, 16);
        // Window 0 stands for the whole screen. Shoot's grab would draw one widget alone, without
        // the other window or the frames.
        const QPixmap screen =
            QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height());
        const QString file = QDir(outputFolder).filePath(QStringLiteral("encoder-compact-key.png"));
        if (!screen.save(file)) std::fprintf(stderr, "could not write %s\n", qPrintable(file));
        std::printf("%s\n", qPrintable(file));
        dialog.reject();  // the quick run then ends without writing
    });
    EncoderWindows quick = CreateEncoderWindows({QStringLiteral("ENCODE"), QStringLiteral("letter.txt")});
    desktop.realFileDialogs = false;
}

// Uses the letter.key that ShootEncoder made. The encoder's window saves its code as letter.etx,
// and the decoder's window then loads that file and decodes it with the same key.
void ShootDecoder(testing::Sandbox& sandbox, testing::FakeDesktop& desktop) {
    const QString key = sandbox.path(QStringLiteral("letter.key"));
    {
        // A code made by the encoder's window of the same text, loaded, decoded.
        EncoderWindows encoder = CreateEncoderWindows({});
        encoder.frmCoder->findChild<ByteMemo*>("mmoInitial")
            ->setBytes("Dear Ann,\r\nthe meeting moves to Thursday.\r\nBob");
        desktop.answer("dlgOpenKey", key);
        encoder.frmCoder->findChild<QAbstractButton*>("bbnBrowseKeyFile")->click();
        encoder.frmCoder->findChild<QAbstractButton*>("bbnEncode")->click();
        desktop.answer("dlgSaveCode", sandbox.path(QStringLiteral("letter.etx")));
        encoder.frmCoder->findChild<QAbstractButton*>("bbnSaveCode")->click();
    }
    {
        DecoderWindows windows = CreateDecoderWindows({});
        TfrmDecoder& decoder = *windows.frmDecoder;
        desktop.answer("dlgLoadCode", sandbox.path(QStringLiteral("letter.etx")));
        decoder.findChild<QAbstractButton*>("bbnLoadCode")->click();
        desktop.answer("dlgLoadKey", key);
        decoder.findChild<QAbstractButton*>("bbnBrowseKey")->click();
        decoder.findChild<QAbstractButton*>("bbnDecode")->click();
        Shoot(decoder, "decoder-main");
    }
    sandbox.writeBytes(QStringLiteral("long.etx"), "0114" + std::string(4000, '1'));
    desktop.answer("dlgLoadKey", key);
    // As with the encoder, the timer must be armed before the call that runs the decoding, and its
    // callback finds the window by name and cancels the run after the picture.
    QTimer::singleShot(0, [] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->objectName() != QLatin1String("frmDecoder")) continue;
            Shoot(*window, "decoder-compact");
            QTest::mouseClick(window->findChild<QAbstractButton*>("bbnCancelQuickDecoding"), Qt::LeftButton);
        }
    });
    DecoderWindows quick = CreateDecoderWindows({QStringLiteral("DECODE"), QStringLiteral("long.etx")});
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    // Windows are hidden and closed between pictures; by default Qt would ask the application to
    // quit when the last one closes.
    QApplication::setQuitOnLastWindowClosed(false);
    // Checked after QApplication is made, because that takes Qt's own options out of argc and
    // argv: "-platform xcb shots" leaves only the folder, and argc is 2.
    if (argc != 2) {
        std::fprintf(stderr, "usage: window_screenshots FOLDER\n");
        return 2;
    }
    outputFolder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    QDir().mkpath(outputFolder);
    testing::Sandbox sandbox;
    testing::FakeDesktop desktop;
    // The order matters: the first call makes the key and the text file that the later ones read.
    ShootEncoder(sandbox, desktop);
    ShootQuickKeyDialog(desktop);
    ShootDecoder(sandbox, desktop);
    return 0;
}
