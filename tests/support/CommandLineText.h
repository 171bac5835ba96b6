#pragma once

// The text of a command line and of what the program prints, as the command-line tests read them.

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QStringList>

#include <gtest/gtest.h>

#include <initializer_list>

namespace halvane {

/// Command-line arguments from UTF-8 words.
inline QStringList words(std::initializer_list<const char*> list) {
    QStringList result;
    for (const char* word : list) {
        result.append(QString::fromUtf8(word));
    }
    return result;
}

/// The lines of a program's output, which must end with a newline.
inline QList<QByteArray> outputLines(const QByteArray& output) {
    QList<QByteArray> lines = output.split('\n');
    EXPECT_TRUE(lines.back().isEmpty()) << "output ends with a newline";
    lines.removeLast();
    return lines;
}

/// One output line read as a JSON object; a line that is not one fails the test.
inline QJsonObject jsonObject(const QByteArray& line) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(line, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << line.toStdString();
    EXPECT_TRUE(document.isObject()) << line.toStdString();
    return document.object();
}

} // namespace halvane
