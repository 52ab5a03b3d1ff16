#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QMimeData;
class QWidget;

namespace veskarin {

// The one local file that a drag brings, or an empty name for anything else: several files, a
// remote address, a name that does not exist, no file at all, or anything but an ordinary file
// (a folder, a device, a FIFO, a socket), also behind a link. The name keeps the bytes of the
// file's name, whatever their encoding.
QString DroppedFile(const QMimeData& data);

// Takes a single local file dropped on a widget and hands its name on. Every other drag is refused
// as it enters, so the cursor shows that it will not be taken, and so is every drag while `open`
// says no. A file is taken as a copy: the file manager that offers it never moves it away.
class FileDrop : public QObject {
public:
    // PassedOn leaves drags that bring no file at all to the widget itself (text dragged into a
    // memo); Refused refuses them too.
    enum class OtherDrags { Refused, PassedOn };

    FileDrop(QWidget& target, OtherDrags otherDrags, std::function<bool()> open,
             std::function<void(const QString&)> dropped);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    OtherDrags otherDrags_;
    std::function<bool()> open_;
    std::function<void(const QString&)> dropped_;
};

}  // namespace veskarin
