#pragma once

#include <QString>
#include <QStringList>

namespace veskarin {

// Turns a filter of description|patterns pairs ("Text files (*.txt)|*.txt|All files (*.*)|*.*")
// into the file dialog's name filters ("Text files (*.txt)", "All files (*)"). The patterns after
// the bar are the ones that count; "*.*" becomes "*", which on Linux also matches names without a
// dot.
QStringList NameFiltersFromBarForm(const QString& filter);

}  // namespace veskarin
