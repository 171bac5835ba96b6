/*
 * Spells a flag set as its fixed names, leaving out unset flags. The JSON reader looks up each
 * flag's name through this function, so renaming one here changes how saved flags read back.
 */
#include "MeasurementFlags.h"

namespace halvane {

QStringList measurementFlagNames(MeasurementFlags flags) {
    QStringList names;
    if (flags.has(MeasurementFlag::gap)) {
        names << QStringLiteral("gap");
    }
    if (flags.has(MeasurementFlag::continuum)) {
        names << QStringLiteral("continuum");
    }
    if (flags.has(MeasurementFlag::unresolved)) {
        names << QStringLiteral("unresolved");
    }
    if (flags.has(MeasurementFlag::fit)) {
        names << QStringLiteral("fit");
    }
    return names;
}

} // namespace halvane
