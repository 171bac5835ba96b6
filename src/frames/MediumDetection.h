#pragma once

#include "AirVacuum.h"

#include <QString>

#include <optional>

namespace halvane {

/// What a file says about its wavelengths' medium: the keyword texts as read (nothing when absent)
/// and the name of the wavelength column of a table (empty for an image).
struct MediumClues {
    std::optional<QString> ctype1;   ///< CTYPE1
    std::optional<QString> airOrVac; ///< AIRORVAC
    std::optional<QString> vacuum;   ///< VACUUM, a logical written "T" or "F"
    QString wavelengthColumnName;

    bool operator==(const MediumClues&) const = default;
};

/// The medium a file declares. Vacuum: CTYPE1 WAVE or VWAV, AIRORVAC "vac", VACUUM T, a LOGLAM
/// column. Air: CTYPE1 AWAV, AIRORVAC "air", an AWAV column. Otherwise unknown: a plain WAVE column
/// or a unit alone never decides. The clues are read in that order and the first that decides wins,
/// so the world coordinate type overrules a looser keyword. Case and surrounding blanks are ignored.
Medium detectMedium(const MediumClues& clues);

} // namespace halvane
