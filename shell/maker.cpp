/*
 * Lets QUrl take the host name out of the configured address.
 */
#include "maker.h"

#include <QUrl>

namespace veskarin {

QString WebHostName() { return QUrl(QString::fromUtf8(kWebAddress)).host(); }

}  // namespace veskarin
