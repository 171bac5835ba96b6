// The target's ICRS direction from RA/DEC or OBJRA/OBJDEC and the header's frame keywords.

#include "frames/TargetDirection.h"

#include <gtest/gtest.h>

#include <cmath>

namespace halvane {
namespace {

// Same helper as in the site tests: a UTF-8 literal as an optional that always holds a value.
std::optional<QString> text(const char* value) {
    return QString::fromUtf8(value);
}

// Any instant will do for ICRS and FK5; FK4 uses it as the epoch of the conversion.
const ObservationInstant instant{2455197.5, 0.5, 2455197.5, 0.5008};

// Each null pointer means the keyword is absent. The field order ra, dec, objRa, objDec, equinox,
// radesys is positional, so a case lists the leading keywords and pads with nullptr only up to the
// last one it sets.
struct Keywords {
    const char* ra = nullptr;
    const char* dec = nullptr;
    const char* objRa = nullptr;
    const char* objDec = nullptr;
    const char* equinox = nullptr;
    const char* radesys = nullptr;
};

// Turns each non-null literal into a present keyword and leaves the rest empty, so only the listed
// keywords reach targetDirection.
ObservationHeader headerWith(const Keywords& k) {
    const auto optional = [](const char* value) { return value ? text(value) : std::optional<QString>(); };
    ObservationHeader h;
    h.ra = optional(k.ra);
    h.dec = optional(k.dec);
    h.objRa = optional(k.objRa);
    h.objDec = optional(k.objDec);
    h.equinox = optional(k.equinox);
    h.radesys = optional(k.radesys);
    return h;
}

// ICRS, FK5 at equinox 2000 and an unlabelled frame all give the coordinates unchanged, to 1e-10°;
// FK4 B1950, chosen by EQUINOX or by RADESYS, is converted to ICRS.
TEST(TargetDirection, CoordinatesAreReadInTheirFrame) {
    struct Case {
        const char* name;
        Keywords keywords;
        SkyDirection expected;
        // Per case, in degrees: 1e-10 for frames read unchanged, one arcsecond (1/3600) for the
        // FK4 conversion.
        double toleranceDegrees;
    };
    // RA in hours times 15: 10h08m22.3s is 10.139528 h, or 152.092917°; DEC +11°58'02" is
    // 11.967222°.
    const SkyDirection regulus{(10 + 8 / 60.0 + 22.3 / 3600) * 15, 11 + 58 / 60.0 + 2 / 3600.0};
    // 3C 273: B1950 (FK4) 12h26m33.246s +02°19'43.29", ICRS (VLBI) 12h29m06.6997s +02°03'08.598", as
    // catalogued. To 1": the FK4 system itself is uncertain by a few tenths of an arcsecond, and 1"
    // moves the correction by at most 0.15 m/s. Precessing the 50 years wrongly is 0.7° off.
    const SkyDirection quasarIcrs{(12 + 29 / 60.0 + 6.6997 / 3600) * 15, 2 + 3 / 60.0 + 8.598 / 3600};
    // The "degrees" case shows a plain decimal RA is taken as degrees, not hours. RA given without
    // DEC is not a pair, so OBJRA and OBJDEC decide, and the stray "5.0" is never read.
    const Case cases[] = {
        {"RA and DEC without a frame", {"10:08:22.3", "+11:58:02"}, regulus, 1e-10},
        {"RADESYS ICRS", {"10:08:22.3", "+11:58:02", nullptr, nullptr, nullptr, "ICRS"}, regulus, 1e-10},
        {"RADESYS FK5, EQUINOX 2000",
         {"10:08:22.3", "+11:58:02", nullptr, nullptr, "2000.0", "FK5"},
         regulus,
         1e-10},
        {"EQUINOX 2000 alone", {"10:08:22.3", "+11:58:02", nullptr, nullptr, "2000"}, regulus, 1e-10},
        {"RA and DEC before OBJRA and OBJDEC", {"10:08:22.3", "+11:58:02", "0.0", "0.0"}, regulus, 1e-10},
        {"OBJRA and OBJDEC when RA is alone", {"5.0", nullptr, "10:08:22.3", "+11:58:02"}, regulus, 1e-10},
        {"degrees", {"152.0929", "-11.5"}, {152.0929, -11.5}, 1e-10},
        {"FK4 B1950 by EQUINOX",
         {"12:26:33.246", "+02:19:43.29", nullptr, nullptr, "1950"},
         quasarIcrs,
         1.0 / 3600},
        {"FK4 by RADESYS",
         {"12:26:33.246", "+02:19:43.29", nullptr, nullptr, nullptr, "FK4"},
         quasarIcrs,
         1.0 / 3600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result<SkyDirection, BarycentricError> direction =
            targetDirection(headerWith(c.keywords), instant);
        ASSERT_TRUE(direction.hasValue()) << direction.error().description().toStdString();
        // An RA difference is scaled by cos(DEC) to give the separation on the sky; at the
        // quasar's +2.05° the factor is about 0.9994.
        const double cosDec = std::cos(c.expected.declinationDegrees * M_PI / 180);
        EXPECT_NEAR((direction->rightAscensionDegrees - c.expected.rightAscensionDegrees) * cosDec, 0.0,
                    c.toleranceDegrees);
        EXPECT_NEAR(direction->declinationDegrees, c.expected.declinationDegrees, c.toleranceDegrees);
    }
}

// A target that is absent or only half given shares one message; an unreadable value names its
// keyword; a readable frame that cannot be converted names the keyword that chose it and lists the
// frames that can.
TEST(TargetDirection, AMissingUnreadableOrUnsupportedTargetIsNamedInTheError) {
    struct Case {
        const char* name;
        Keywords keywords;
        QString description;
    };
    const QString noTarget =
        QStringLiteral("The header has no target coordinates (RA and DEC, or OBJRA and OBJDEC).");
    // RA without DEC and OBJDEC without OBJRA count as no target at all, not as unreadable.
    // "J2000" is an unreadable EQUINOX, since only a number is accepted; 1975.0 and FK5 at 2020.5
    // are read but cannot be converted.
    const Case cases[] = {
        {"nothing", {}, noTarget},
        {"RA without DEC", {"10:08:22.3"}, noTarget},
        {"OBJDEC without OBJRA", {nullptr, nullptr, nullptr, "+11:58:02"}, noTarget},
        {"RA in hours beyond 24",
         {"25:00:00", "+11:58:02"},
         QStringLiteral("The header's RA value cannot be read: 25:00:00")},
        {"DEC beyond the pole",
         {"10:08:22.3", "+95:00:00"},
         QStringLiteral("The header's DEC value cannot be read: +95:00:00")},
        {"OBJRA unreadable",
         {nullptr, nullptr, "ten", "+11:58:02"},
         QStringLiteral("The header's OBJRA value cannot be read: ten")},
        {"EQUINOX unreadable",
         {"10:08:22.3", "+11:58:02", nullptr, nullptr, "J2000"},
         QStringLiteral("The header's EQUINOX value cannot be read: J2000")},
        {"EQUINOX 1975",
         {"10:08:22.3", "+11:58:02", nullptr, nullptr, "1975.0"},
         QStringLiteral("The target coordinates are in a frame that cannot be converted (EQUINOX = 1975.0); "
                        "ICRS, FK5 J2000 and FK4 B1950 can.")},
        {"FK5 of another equinox",
         {"10:08:22.3", "+11:58:02", nullptr, nullptr, "2020.5", "FK5"},
         QStringLiteral("The target coordinates are in a frame that cannot be converted (EQUINOX = 2020.5); "
                        "ICRS, FK5 J2000 and FK4 B1950 can.")},
        {"apparent place",
         {"10:08:22.3", "+11:58:02", nullptr, nullptr, nullptr, "GAPPT"},
         QStringLiteral("The target coordinates are in a frame that cannot be converted (RADESYS = GAPPT); "
                        "ICRS, FK5 J2000 and FK4 B1950 can.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result<SkyDirection, BarycentricError> direction =
            targetDirection(headerWith(c.keywords), instant);
        // Checked first because error() is only used on a result without a value.
        ASSERT_FALSE(direction.hasValue());
        EXPECT_EQ(direction.error().description(), c.description);
    }
}

} // namespace
} // namespace halvane
