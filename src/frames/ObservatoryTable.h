#pragma once

#include "support/Result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace halvane {

/// One row of the observatory table: a site and where its coordinates come from.
struct Observatory {
    QString name;
    QStringList aliases;         ///< other OBSERVAT or TELESCOP values naming the same site
    double longitudeDegrees = 0; ///< geodetic, east positive
    double latitudeDegrees = 0;  ///< geodetic (WGS84)
    double altitudeMetres = 0;   ///< above sea level, used as above the ellipsoid (< 0.01 m/s apart)
    QString source;

    bool operator==(const Observatory&) const = default;
};

/// Reads the observatory table: a header line, then "name,aliases,longitude,latitude,altitude,source"
/// per row, aliases separated by ";", the source the rest of the line (it may hold commas); blank
/// lines and lines starting with "#" are skipped. The error text names the first bad line.
Result<std::vector<Observatory>, QString> parseObservatoryTable(const QByteArray& csv);

/// The table shipped with the program (":/Observatories.csv").
const std::vector<Observatory>& builtInObservatories();

/// The observatory whose name or an alias equals `nameOrAlias`, ignoring case and runs of blanks;
/// nullptr when none does.
const Observatory* findObservatory(const std::vector<Observatory>& table, const QString& nameOrAlias);

} // namespace halvane
