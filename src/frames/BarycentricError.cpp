/*
 * Turns each kind of barycentric error into the message shown to the user; the two kinds that
 * carry a keyword and its value splice both into the text exactly as the file wrote them.
 */
#include "BarycentricError.h"

namespace halvane {

QString BarycentricError::description() const {
    switch (kind) {
    case Kind::noDate:
        return QStringLiteral("The header has no observation date (DATE-OBS or MJD-OBS).");
    case Kind::noTimeOfDay:
        return QStringLiteral("The header has no time of observation (a time in DATE-OBS, TIME-OBS or UT).");
    case Kind::noTarget:
        return QStringLiteral("The header has no target coordinates (RA and DEC, or OBJRA and OBJDEC).");
    case Kind::noSite:
        return QStringLiteral("The header has no observatory location (OBSGEO-X/Y/Z, a site latitude and "
                              "longitude, or an OBSERVAT or TELESCOP in the observatory table).");
    case Kind::unreadableValue:
        return QStringLiteral("The header's ") + keyword + QStringLiteral(" value cannot be read: ") + value;
    case Kind::unsupportedFrame:
        return QStringLiteral("The target coordinates are in a frame that cannot be converted (") + keyword +
               QStringLiteral(" = ") + value + QStringLiteral("); ICRS, FK5 J2000 and FK4 B1950 can.");
    }
    // Reached only if kind holds a value outside its enumerators, since every named kind returns
    // above; the empty text keeps the function from ending without a return value.
    return {};
}

} // namespace halvane
