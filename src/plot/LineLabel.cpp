#include "LineLabel.h"

#include <QList>
#include <QTextBoundaryFinder>

#include <cstdio>

namespace halvane {

using namespace Qt::StringLiterals;

namespace {

// Positions after each user-perceived character, so that a cut never splits an accent from its
// letter or a surrogate pair.
QList<qsizetype> graphemeEnds(const QString& text) {
    QList<qsizetype> ends;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.toStart();
    while (finder.toNextBoundary() > 0) {
        ends.append(finder.position());
    }
    return ends;
}

} // namespace

QString lineLabelText(const QString& label, double wavelength) {
    QString name = label.trimmed();
    const QList<qsizetype> ends = graphemeEnds(name);
    if (ends.size() > maxLineLabelCharacters) {
        name = name.left(ends.at(maxLineLabelCharacters - 3 - 1)) + u"..."_s;
    }
    // QString::number never follows the user's locale, so the decimal point is always ".".
    return name + u' ' + QString::number(wavelength, 'f', 3);
}

} // namespace halvane
