#pragma once

#include <QDialog>

#include <functional>

class QFrame;
class QLabel;
class QPushButton;

namespace veskarin {

// The message window: the one place where every foreseen failure shows its sentence. It is created
// once, hidden, and only ever hidden again when closed.
class TfrmError : public QDialog {
    Q_OBJECT

public:
    // `countTowardStartup` is the window's creation handler; it runs last, once the window is built.
    explicit TfrmError(std::function<void()> countTowardStartup, QWidget* parent = nullptr);

    // Shows the window without blocking (in front, on top), then puts the sentence in it, replacing
    // the one it held.
    void showSentence(const QString& sentence);
    QString sentence() const;

signals:
    // Whenever the user closes the window, by its button, its close box or Escape.
    void closed();

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

public slots:
    // Escape closes the window as the close box does, so its closing is never missed.
    void reject() override;

private:
    QFrame* pnlBevel;
    QLabel* pnlErrorText;
    QPushButton* BitBtn1;
};

}  // namespace veskarin
