#pragma once

#include <QDialog>
#include <QStringList>

class QListWidget;

namespace veskarin {

// The account at the end of a quick run over several files: every file that was not written, one a
// line with its reason. It fits the screen's free area and scrolls when longer, shows each line in
// full, lets the user select lines and copy them (Ctrl+C or the context menu; all of them when none
// is selected), and reads to a screen reader as a list.
class RunAccountWindow : public QDialog {
    Q_OBJECT

public:
    explicit RunAccountWindow(const QStringList& lines, QWidget* parent = nullptr);

signals:
    // Whenever the user closes the window, by its button, its close box or Escape.
    void closed();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

public slots:
    // Escape closes the window as the close box does, so its closing is never missed.
    void reject() override;

private:
    void copySelection();
    // Every line as wide as the longest and as high as the first, each measured once, so that an
    // account of thousands of lines opens at once.
    void sizeLinesAsTheLongest();
    // As large as the lines ask for, within the free area of the window's screen, centred there.
    void fitToScreen();

    QListWidget* lstAccount;
};

}  // namespace veskarin
