/*
 * Parses the comma-separated observatory table into Observatory rows, loads the copy compiled into
 * the program's resources once, and looks a site up by name or alias. Parsing stops at the first
 * malformed row and returns its message, so a caller gets either the whole table or none of it.
 * Lookups compare names after collapsing blanks and case folding. They return a pointer into the
 * vector they were given, taking the first match in table order.
 */
#include "ObservatoryTable.h"

#include "HeaderAngles.h"

#include <QFile>

#include <cmath>

namespace halvane {

namespace {

// Trims the ends, collapses inner runs of blanks and case-folds, so "  Big   Dish " and "big dish"
// compare equal.
QString comparable(const QString& name) {
    return name.simplified().toCaseFolded();
}

QString badLine(int lineNumber, const char* why) {
    return QStringLiteral("Observatory table line ") + QString::number(lineNumber) + QStringLiteral(": ") +
           QString::fromUtf8(why);
}

} // namespace

Result<std::vector<Observatory>, QString> parseObservatoryTable(const QByteArray& csv) {
    std::vector<Observatory> table;
    const QStringList lines = QString::fromUtf8(csv).split(u'\n');
    bool headerSeen = false;
    for (int index = 0; index < lines.size(); ++index) {
        const QString line = lines[index].trimmed();
        if (line.isEmpty() || line.startsWith(u'#')) {
            continue;
        }
        // The first line that is neither blank nor a comment is taken as the column header and
        // skipped unread, whatever it holds. Input with nothing after it gives an empty table, not
        // an error.
        if (!headerSeen) {
            headerSeen = true;
            continue;
        }
        const int lineNumber = index + 1;
        const QStringList fields = line.split(u',');
        if (fields.size() < 6) {
            return badLine(lineNumber, "expected name, aliases, longitude, latitude, altitude, source");
        }
        Observatory observatory;
        observatory.name = fields[0].trimmed();
        // Empty pieces, including ones holding only blanks, are dropped, so "a;;b; " gives two
        // aliases.
        for (const QString& alias : fields[1].split(u';', Qt::SkipEmptyParts)) {
            if (!alias.trimmed().isEmpty()) {
                observatory.aliases.append(alias.trimmed());
            }
        }
        const std::optional<double> longitude = decimalNumber(fields[2]);
        const std::optional<double> latitude = decimalNumber(fields[3]);
        const std::optional<double> altitude = decimalNumber(fields[4]);
        if (!longitude || std::abs(*longitude) > 180.0 || !latitude || std::abs(*latitude) > 90.0 ||
            !altitude) {
            return badLine(lineNumber, "longitude, latitude or altitude is not a number in range");
        }
        observatory.longitudeDegrees = *longitude;
        observatory.latitudeDegrees = *latitude;
        observatory.altitudeMetres = *altitude;
        // Everything after the fifth comma is the source, so commas inside it survive: fields 5
        // onward are joined back with commas.
        observatory.source = fields.mid(5).join(u',').trimmed();
        if (observatory.name.isEmpty() || observatory.source.isEmpty()) {
            return badLine(lineNumber, "a row needs a name and a source");
        }
        table.push_back(std::move(observatory));
    }
    return table;
}

const std::vector<Observatory>& builtInObservatories() {
    // A shipped file that fails to parse is a build fault the table test catches; the program
    // then knows no observatory rather than stopping.
    static const std::vector<Observatory> table = [] {
        QFile file(QStringLiteral(":/Observatories.csv"));
        if (!file.open(QIODevice::ReadOnly)) {
            return std::vector<Observatory>{};
        }
        Result<std::vector<Observatory>, QString> parsed = parseObservatoryTable(file.readAll());
        return parsed ? std::move(parsed).value() : std::vector<Observatory>{};
    }();
    return table;
}

const Observatory* findObservatory(const std::vector<Observatory>& table, const QString& nameOrAlias) {
    const QString wanted = comparable(nameOrAlias);
    // A blank or empty name matches nothing, even though no row can have an empty name anyway.
    if (wanted.isEmpty()) {
        return nullptr;
    }
    for (const Observatory& observatory : table) {
        if (comparable(observatory.name) == wanted) {
            return &observatory;
        }
        for (const QString& alias : observatory.aliases) {
            if (comparable(alias) == wanted) {
                return &observatory;
            }
        }
    }
    return nullptr;
}

} // namespace halvane
