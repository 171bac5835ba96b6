#pragma once

// Small helpers shared by the annotation tests: files in a temporary folder and readable views of
// store contents for failure messages.

#include "annotations/SpectralLineRecords.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace halvane::annotationtest {

inline void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

inline QByteArray readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return QByteArray("<unreadable>");
    }
    return file.readAll();
}

/// Every entry of the folder, hidden ones included, sorted.
inline QStringList folderEntries(const QString& path) {
    return QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                QDir::Name);
}

/// "label@w1/w2[on][custom]" for each line, to compare and print line lists compactly.
inline QStringList describeLines(const std::vector<SpectralLineEntry>& lines) {
    QStringList out;
    for (const SpectralLineEntry& line : lines) {
        QStringList numbers;
        for (const double wavelength : line.wavelengths) {
            numbers.append(QString::number(wavelength, 'g', QLocale::FloatingPointShortest));
        }
        out.append(line.label + u'@' + numbers.join(u'/') + (line.isEnabled ? u"[on]" : u"") +
                   (line.isCustom ? u"[custom]" : u""));
    }
    return out;
}

} // namespace halvane::annotationtest

inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QByteArray& bytes, std::ostream* os) {
    *os << '"' << bytes.toStdString() << '"';
}
inline void PrintTo(const QStringList& texts, std::ostream* os) {
    *os << '[' << texts.join(QStringLiteral(", ")).toStdString() << ']';
}
