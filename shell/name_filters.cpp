/*
 * Splits a bar-separated filter and rebuilds each pair as a Qt name filter with its patterns in
 * parentheses.
 */
#include "name_filters.h"

#include <QRegularExpression>

namespace veskarin {

QStringList NameFiltersFromBarForm(const QString& filter) {
    static const QRegularExpression kPatternsInDescription(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList nameFilters;
    // Steps by pairs, so a last part without patterns is dropped: "A|*.a|B" gives only "A (*.a)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i];
        // Otherwise the old pattern list would stand beside the one appended below.
        description.remove(kPatternsInDescription);
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& pattern : patterns) {
            pattern = pattern.trimmed();
            if (pattern == QStringLiteral("*.*")) pattern = QStringLiteral("*");
        }
        nameFilters << description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
                           QLatin1Char(')');
    }
    return nameFilters;
}

}  // namespace veskarin
