#pragma once

#include <QIcon>
#include <QPixmap>

namespace veskarin {

// The programs' own picture: a deep blue rounded square holding a light seal ring with a keyhole.
// resources/veskarin.svg is the same drawing for the desktop.
QPixmap VeskarinLogo(int size);
QIcon VeskarinIcon();

}  // namespace veskarin
