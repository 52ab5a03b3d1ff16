#include "program_test.h"

#include "core/decoding.h"
#include "core/key_table.h"
#include "decoder/decoder.h"
#include "encoder/coder.h"
#include "test_support.h"

namespace veskarin::testing {

const ProgramDesign& DesignOf(Program program) {
    static const ProgramDesign encoder{.name = "Encoder",
                                       .verb = "ENCODE",
                                       .keyDialog = "dlgOpenKey",
                                       .browseKey = "bbnBrowseKeyFile",
                                       .load = "bbnLoad",
                                       .inputMemo = "mmoInitial",
                                       .run = "bbnEncode",
                                       .runCaption = "Encode",
                                       .saveDialog = "dlgSaveCode",
                                       .save = "bbnSaveCode",
                                       .inputExtension = ".txt",
                                       .outputExtension = ".etx"};
    static const ProgramDesign decoder{.name = "Decoder",
                                       .verb = "DECODE",
                                       .keyDialog = "dlgLoadKey",
                                       .browseKey = "bbnBrowseKey",
                                       .load = "bbnLoadCode",
                                       .inputMemo = "mmoCode",
                                       .run = "bbnDecode",
                                       .runCaption = "Decode",
                                       .saveDialog = "dlgSaveText",
                                       .save = "bbnSaveText",
                                       .inputExtension = ".etx",
                                       .outputExtension = ".txt"};
    return program == Program::Encoder ? encoder : decoder;
}

void PrintTo(Program program, std::ostream* out) { *out << DesignOf(program).name; }

void ProgramTest::start(const QStringList& arguments) {
    // The windows of an earlier start go first.
    encoder_ = EncoderWindows();
    decoder_ = DecoderWindows();
    if (program_ == Program::Encoder) {
        encoder_ = CreateEncoderWindows(arguments);
    } else {
        decoder_ = CreateDecoderWindows(arguments);
    }
}

MainWindow& ProgramTest::window() {
    if (program_ == Program::Encoder) return *encoder_.frmCoder;
    return *decoder_.frmDecoder;
}

TfrmError& ProgramTest::messageWindow() {
    return program_ == Program::Encoder ? *encoder_.frmError : *decoder_.frmError;
}

std::string ProgramTest::inputFor(const std::string& text) {
    if (program_ == Program::Encoder) return text;
    return EncodeWithKeyFile(key, text);
}

void ProgramTest::runOn(const std::string& text) {
    desktop.clipboard = QString::fromStdString(inputFor(text));
    click("bbnPaste");
    desktop.answer(design().keyDialog, key);
    click(design().browseKey);
    click(design().run);
}

std::string ProgramTest::result() {
    if (program_ == Program::Encoder) return encoder_.frmCoder->values().FinalCode;
    return WithLineFeeds(decoder_.frmDecoder->values().FinalText);
}

std::string ProgramTest::textOf(const std::string& saved) {
    if (program_ == Program::Decoder) return saved;
    const auto loaded = LoadKeyFile(key.toStdString());
    EXPECT_TRUE(loaded.ok());
    std::string text;
    EXPECT_EQ(DecodeCode(loaded.value(), saved, LineBreak::Lf, text), DecodeEnd::Finished);
    return text;
}

std::string ProgramTest::settingsBytes() const { return ReadFile(sandbox.settingsFile().toStdString()); }

void ProgramTest::expectUsable() {
    EXPECT_FALSE(window().state().Running);
    EXPECT_EQ(control<QAbstractButton>(design().run)->text(), design().runCaption);
    for (const char* name : {design().run, design().browseKey, "bbnPaste", "spbExit"}) {
        EXPECT_TRUE(enabled(name)) << name;
    }
}

}  // namespace veskarin::testing
