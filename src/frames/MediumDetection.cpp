/*
 * Decides a file's wavelength medium from header keywords and the name of a table column. Each
 * clue is first mapped on its own to air, vacuum or unknown, after trimming and upper-casing.
 * detectMedium then takes the first clue, in a fixed order, that is not unknown.
 */
#include "MediumDetection.h"

namespace halvane {

namespace {

QString normalised(const std::optional<QString>& text) {
    return text ? text->trimmed().toUpper() : QString();
}

// A world coordinate type is four letters, then an optional "-" and algorithm code ("AWAV-LOG",
// "WAVE-TAB"); the medium is in the four letters.
Medium mediumOfCoordinateType(const std::optional<QString>& ctype) {
    // "awav-log" becomes "AWAV-LOG", and the part before the first hyphen, "AWAV", decides air; an
    // absent CTYPE1 gives an empty text and so unknown.
    const QString type = normalised(ctype).section(u'-', 0, 0).trimmed();
    if (type == u"WAVE" || type == u"VWAV") {
        return Medium::vacuum;
    }
    if (type == u"AWAV") {
        return Medium::air;
    }
    return Medium::unknown;
}

Medium mediumOfAirOrVac(const std::optional<QString>& value) {
    const QString text = normalised(value);
    if (text == u"VAC") {
        return Medium::vacuum;
    }
    if (text == u"AIR") {
        return Medium::air;
    }
    return Medium::unknown;
}

Medium mediumOfVacuumFlag(const std::optional<QString>& value) {
    // VACUUM F does not mean air: it leaves the medium unknown, so a later clue can still decide.
    return normalised(value) == u"T" ? Medium::vacuum : Medium::unknown;
}

Medium mediumOfColumnName(const QString& name) {
    const QString upper = name.trimmed().toUpper();
    if (upper == u"LOGLAM") {
        return Medium::vacuum;
    }
    if (upper == u"AWAV") {
        return Medium::air;
    }
    return Medium::unknown;
}

} // namespace

Medium detectMedium(const MediumClues& clues) {
    for (const Medium medium :
         {mediumOfCoordinateType(clues.ctype1), mediumOfAirOrVac(clues.airOrVac),
          mediumOfVacuumFlag(clues.vacuum), mediumOfColumnName(clues.wavelengthColumnName)}) {
        if (medium != Medium::unknown) {
            return medium;
        }
    }
    return Medium::unknown;
}

} // namespace halvane
