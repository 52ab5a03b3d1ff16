/*
 * Prints Qt strings, URLs and string lists readably in GoogleTest messages.
 */
#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>
#include <ostream>

// Lets failing checks show Qt texts as text.
inline std::ostream& operator<<(std::ostream& out, const QString& text) { return out << text.toStdString(); }
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text << '"'; }
inline void PrintTo(const QUrl& url, std::ostream* out) { *out << '<' << url.toString() << '>'; }
// The separator closes one quote and opens the next: a and b print as "a", "b".
inline void PrintTo(const QStringList& texts, std::ostream* out) { *out << '"' << texts.join("\", \"") << '"'; }
