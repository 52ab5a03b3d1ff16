#pragma once

#include <QIcon>
#include <QPixmap>

namespace veskarin {

// The programs' own picture: a deep blue rounded square holding a light seal ring with a keyhole.
// It is resources/veskarin.svg, built into the library, the very file the desktop installs as the
// programs' icon.
QPixmap VeskarinLogo(int size);
QIcon VeskarinIcon();

}  // namespace veskarin
