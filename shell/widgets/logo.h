#pragma once

#include <QIcon>
#include <QPixmap>

class QLabel;

namespace veskarin {

// The programs' own picture: a deep blue rounded square holding a light seal ring with a keyhole.
// It is resources/veskarin.svg, built into the library, the very file the desktop installs as the
// programs' icon.
QPixmap VeskarinLogo(int size);
QIcon VeskarinIcon();
// Shows the logo in the label at that size, named for screen readers.
void ShowLogo(QLabel& label, int size);

}  // namespace veskarin
