/*
 * Filters a widget's drag events so that it takes a single local file and hands its name to a
 * callback. Enter, move and drop run the same test, so a state that changes during the drag is
 * noticed.
 */
#include "file_drop.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include "shell/files/file_names.h"

namespace veskarin {

QString DroppedFile(const QMimeData& data) {
    const QList<QUrl> urls = data.urls();
    if (urls.size() != 1) return {};
    const QUrl& url = urls.front();
    if (!url.isLocalFile() || !(url.host().isEmpty() || url.host() == QLatin1String("localhost"))) return {};
    // The path's percent-encoded bytes are the name's bytes, also where they are not UTF-8.
    const QByteArray bytes = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    const QString name = NameFromLocal(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    // What Load... could not read is refused now, while the cursor can still say so.
    return IsOrdinaryFile(name) ? name : QString();
}

FileDrop::FileDrop(QWidget& target, OtherDrags otherDrags, std::function<bool()> open,
                   std::function<void(const QString&)> dropped)
    : QObject(&target), otherDrags_(otherDrags), open_(std::move(open)), dropped_(std::move(dropped)) {
    // The target is also the parent, so the filter is destroyed with it.
    target.setAcceptDrops(true);
    target.installEventFilter(this);
}

bool FileDrop::eventFilter(QObject* /*watched*/, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) return false;
    auto& drag = static_cast<QDropEvent&>(*event);
    // Drags without URLs, such as text, go on to the widget's own handling here.
    if (otherDrags_ == OtherDrags::PassedOn && !drag.mimeData()->hasUrls()) return false;
    const QString file =
        open_() && drag.possibleActions().testFlag(Qt::CopyAction) ? DroppedFile(*drag.mimeData()) : QString();
    // Returning true after ignoring keeps the widget from taking the refused drag itself.
    if (file.isEmpty()) {
        drag.ignore();
        return true;
    }
    // Reporting a copy, whatever was proposed, keeps the source from removing its file as after a
    // move.
    drag.setDropAction(Qt::CopyAction);
    drag.accept();
    if (type == QEvent::Drop) dropped_(file);
    return true;
}

}  // namespace veskarin
