#pragma once

#include <QString>
#include <QStringList>

#include <string_view>

namespace veskarin {

// What a quick run over several files has to report at its end: each file that failed, by name,
// with the sentence of its failure.
class BatchFailures {
public:
    // The failures that follow belong to this file (its name without folder).
    void beginFile(const QString& name);
    // A file's first failure is the one kept: what follows from it says nothing new.
    void add(std::string_view sentence);
    bool empty() const { return lines_.isEmpty(); }
    // One line per failed file, "name: sentence", in the order of the files.
    QString report() const { return lines_.join(QLatin1Char('\n')); }

private:
    QString file_;
    bool fileFailed_ = false;
    QStringList lines_;
};

}  // namespace veskarin
