/*
 * Builds the fixed table of rest-wavelength rows for the velocity picker and answers lookups over
 * it. The table is built once, on first use, as a function-local static, so the pointers the
 * lookups return point into it and stay valid for the rest of the run. Each line row takes its id
 * from the wavelength text and its label from that id plus the ion. The final row carries the
 * custom id and no wavelength.
 */
#include "VelocityPresets.h"

#include <cmath>

namespace halvane {

namespace {

// The id is also the label's prefix, so preset("4861.363", "H-beta", 4861.363) gives id "4861.363"
// and label "4861.363 (H-beta)". The numeric wavelength is passed separately and is never parsed
// from the id.
VelocityWavelengthPreset preset(const char* id, const char* ion, double wavelength) {
    const QString idText = QString::fromLatin1(id);
    return {idText, idText + QStringLiteral(" (") + QString::fromUtf8(ion) + QLatin1Char(')'), wavelength};
}

} // namespace

QString customVelocityWavelengthPresetId() {
    return QStringLiteral("custom");
}

const std::vector<VelocityWavelengthPreset>& velocityWavelengthPresets() {
    static const std::vector<VelocityWavelengthPreset> presets{
        preset("4267.000", "C II", 4267.0),
        preset("4363.209", "[O III]", 4363.209),
        preset("4387.929", "He I", 4387.929),
        preset("4471.479", "He I", 4471.479),
        preset("4634.140", "N III", 4634.14),
        preset("4640.640", "N III", 4640.64),
        preset("4641.850", "N III", 4641.85),
        preset("4685.700", "He II", 4685.7),
        preset("4861.363", "H-beta", 4861.363),
        preset("4921.931", "He I", 4921.931),
        preset("4923.927", "Fe II", 4923.927),
        preset("4958.911", "[O III]", 4958.911),
        preset("5006.843", "[O III]", 5006.843),
        preset("5015.678", "He I", 5015.678),
        preset("5018.440", "Fe II", 5018.44),
        preset("5169.033", "Fe II", 5169.033),
        preset("5411.520", "He II", 5411.52),
        preset("5801.313", "C IV", 5801.313),
        preset("5811.970", "C IV", 5811.97),
        preset("5875.620", "He I", 5875.62),
        preset("5889.950", "Na I", 5889.95),
        preset("5895.924", "Na I", 5895.924),
        preset("6086.970", "[Fe VII]", 6086.97),
        preset("6300.304", "[O I]", 6300.304),
        preset("6347.109", "Si II", 6347.109),
        preset("6363.776", "[O I]", 6363.776),
        preset("6371.371", "Si II", 6371.371),
        preset("6548.050", "[N II]", 6548.05),
        preset("6562.801", "H-alpha", 6562.801),
        preset("6583.450", "[N II]", 6583.45),
        preset("6678.152", "He I", 6678.152),
        preset("6825.000", "Raman O VI", 6825.0),
        preset("7065.190", "He I", 7065.19),
        preset("7082.000", "Raman O VI", 7082.0),
        preset("7231.320", "C II", 7231.32),
        preset("7236.420", "C II", 7236.42),
        preset("7771.944", "O I", 7771.944),
        preset("7774.166", "O I", 7774.166),
        preset("7775.388", "O I", 7775.388),
        preset("8446.360", "O I", 8446.36),
        VelocityWavelengthPreset{customVelocityWavelengthPresetId(), QStringLiteral("Custom"), std::nullopt},
    };
    return presets;
}

// Linear scan that returns the first exact id match; "custom" finds the last row.
const VelocityWavelengthPreset* velocityPresetWithId(const QString& id) {
    for (const VelocityWavelengthPreset& row : velocityWavelengthPresets()) {
        if (row.id == id) {
            return &row;
        }
    }
    return nullptr;
}

// Rows without a wavelength (Custom) are skipped. The test is strict, so 6562.8012 matches H-alpha
// but 6562.8 (0.001 away) matches nothing.
const VelocityWavelengthPreset* velocityPresetNear(double wavelength) {
    for (const VelocityWavelengthPreset& row : velocityWavelengthPresets()) {
        if (row.wavelength && std::abs(*row.wavelength - wavelength) < 0.0005) {
            return &row;
        }
    }
    return nullptr;
}

} // namespace halvane
