/*
 * Tests the velocity-plot setup logic. It covers the preset wavelength table, decimal parsing that
 * accepts either separator, trimmed number formatting, overlay labels, keeping the preset choice
 * in step with typed text, stepping the X range, and moving between an axis mode and the dialog's
 * inputs. It also covers planVelocityPlot, which validates the inputs and returns either an error
 * message or a plan. That plan is a VelocityNewTab or a VelocityOverlayUpdate, and it carries the
 * axis mode, the wavelength zoom window and the velocity overlays. The two shared locales let each
 * case choose whether a comma or a point is the native decimal separator.
 */
#include "plot/VelocityPlotSetup.h"
#include "data/DecimalInput.h"
#include "plot/VelocityPresets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace halvane {
namespace {

// German writes a comma for decimals and a point for grouping, and US English does the reverse, so
// each separator is native in one locale and foreign in the other.
const QLocale german(QLocale::German, QLocale::Germany);
const QLocale english(QLocale::English, QLocale::UnitedStates);

TEST(VelocityPlotSetupTest, PresetTableHasFortyLinesByWavelengthThenCustom) {
    const std::vector<VelocityWavelengthPreset>& presets = velocityWavelengthPresets();
    // ASSERT rather than EXPECT, so the indexed checks below never read past the end of a shorter
    // table.
    ASSERT_EQ(presets.size(), 41U);
    for (std::size_t i = 0; i < 40; ++i) {
        SCOPED_TRACE(presets[i].label.toStdString());
        ASSERT_TRUE(presets[i].wavelength.has_value());
        EXPECT_EQ(presets[i].id, formatCFixed(*presets[i].wavelength, 3));
        // left(8) matches the id only because every listed wavelength has four integer digits and
        // three decimals, as in "6562.801". A wavelength of 10000 Å or more would break this
        // check.
        EXPECT_EQ(presets[i].label.left(8), presets[i].id);
        EXPECT_TRUE(presets[i].label.mid(8).startsWith(QStringLiteral(" (")) &&
                    presets[i].label.endsWith(u')'));
        if (i > 0) {
            // Strictly increasing, so the table also holds no duplicate wavelengths.
            EXPECT_LT(*presets[i - 1].wavelength, *presets[i].wavelength);
        }
    }
    EXPECT_EQ(presets[0].label, QStringLiteral("4267.000 (C II)"));
    EXPECT_EQ(presets[8].label, QStringLiteral("4861.363 (H-beta)"));
    EXPECT_EQ(presets[22].label, QStringLiteral("6086.970 ([Fe VII])"));
    EXPECT_EQ(presets[28].label, QStringLiteral("6562.801 (H-alpha)"));
    EXPECT_EQ(presets[31].label, QStringLiteral("6825.000 (Raman O VI)"));
    EXPECT_EQ(presets[39].label, QStringLiteral("8446.360 (O I)"));
    EXPECT_EQ(presets[40].id, QStringLiteral("custom"));
    EXPECT_EQ(presets[40].label, QStringLiteral("Custom"));
    // The final Custom entry is the only one without a wavelength, which is why the loop above
    // stops at 40.
    EXPECT_FALSE(presets[40].wavelength.has_value());
}

// Empty or blank text reads as 0. Otherwise the locale's own separator is tried first, then a
// comma or a point. Text that none of these read gives no value. In German, "1.500" reads as 1.5,
// so grouping is not accepted.
TEST(VelocityPlotSetupTest, ParseDecimalInputTakesTheLocaleThenACommaOrAPoint) {
    struct Case {
        const char* name;
        QLocale locale;
        const char* text;
        std::optional<double> expected;
    };
    const Case cases[] = {
        {"empty is 0", german, "", 0.0},
        {"blank is 0", english, " \n ", 0.0},
        {"German comma", german, "6562,801", 6562.801},
        {"German point", german, "6562.801", 6562.801},
        {"English point", english, "6562.801", 6562.801},
        {"English comma", english, "6562,801", 6562.801},
        {"surrounded by spaces", english, "  6562.801 ", 6562.801},
        {"negative shift, German", german, "-2,5", -2.5},
        {"negative shift, English", english, "-2.5", -2.5},
        {"German grouping is not read as thousands", german, "1.500", 1.5},
        {"letters", english, "abc", std::nullopt},
        {"two decimal separators", german, "1,2,3", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<double> value = parseDecimalInput(QString::fromUtf8(c.text), c.locale);
        // ASSERT here stops the case before *value is read when no value came back.
        ASSERT_EQ(value.has_value(), c.expected.has_value());
        if (c.expected) {
            EXPECT_DOUBLE_EQ(*value, *c.expected);
        }
    }
}

TEST(VelocityPlotSetupTest, FormatTrimmedDecimalRemovesTrailingZerosAfterThePointOnly) {
    const QLocale previous;
    // previous captures the current default so it can be restored at the end.
    QLocale::setDefault(german); // the point stays a point
    struct Case {
        double value;
        const char* expected;
    };
    // Only zeros after the point are trimmed, so 1500 and 100 keep theirs. Tiny offsets are
    // rounded away before trimming: 1e-7 prints as 0, and 2.0000004 prints as 2.
    const Case cases[] = {{1500, "1500"},   {0.1, "0.1"},     {0, "0"},
                          {-0.25, "-0.25"}, {100, "100"},     {6562.801, "6562.801"},
                          {1e-7, "0"},      {2.0000004, "2"}, {0.3000000000000001, "0.3"},
                          {-1500, "-1500"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(formatTrimmedDecimal(c.value), QString::fromLatin1(c.expected));
    }
    // formatCFixed keeps the requested decimals, trailing zeros included, unlike
    // formatTrimmedDecimal.
    EXPECT_EQ(formatCFixed(6562.8, 3), QStringLiteral("6562.800"));
    // Restoring the default keeps the German locale from leaking into later tests. EXPECT failures
    // do not abort, so this line still runs when a case fails.
    QLocale::setDefault(previous);
}

// 4861.3634 is 0.0004 from the H-beta preset, so it takes that name. 4861.364 is 0.001 away and
// becomes Custom with three decimals, as does 5000.
TEST(VelocityPlotSetupTest, OverlayLabelNamesThePresetWithinHalfAThousandthOrTheCustomWavelength) {
    EXPECT_EQ(velocityOverlayLabel(4861.363), QStringLiteral("4861.363 (H-beta)"));
    EXPECT_EQ(velocityOverlayLabel(4861.3634), QStringLiteral("4861.363 (H-beta)"));
    EXPECT_EQ(velocityOverlayLabel(4861.364), QStringLiteral("Custom 4861.364"));
    EXPECT_EQ(velocityOverlayLabel(5000), QStringLiteral("Custom 5000.000"));
}

TEST(VelocityPlotSetupTest, PresetSelectionFollowsTheTextUnlessCustomIsChosen) {
    const QString custom = customVelocityWavelengthPresetId();
    struct Case {
        const char* name;
        // text is what was typed, selected is the current preset id, and limited decides whether a
        // Custom choice holds. With limited true, Custom stays Custom. With it false, the case
        // named "on appearing" shows the choice following the text.
        const char* text;
        QString selected;
        bool limited;
        QString expected;
    };
    const Case cases[] = {
        {"typing another preset's wavelength", "4861.363", QStringLiteral("6562.801"), true,
         QStringLiteral("4861.363")},
        {"within half a thousandth", "4861.3634", QStringLiteral("6562.801"), true,
         QStringLiteral("4861.363")},
        {"a thousandth away", "4861.364", QStringLiteral("4861.363"), true, custom},
        {"unparsable", "abc", QStringLiteral("4861.363"), true, custom},
        {"empty reads as 0", "", QStringLiteral("4861.363"), true, custom},
        {"typing while Custom is chosen keeps Custom", "4861.363", custom, true, custom},
        {"on appearing, Custom follows the text", "4861.363", custom, false, QStringLiteral("4861.363")},
        {"German comma", "6562,801", custom, false, QStringLiteral("6562.801")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(syncPresetSelection(QString::fromUtf8(c.text), c.selected, c.limited, german), c.expected);
    }
    // A preset's id doubles as its wavelength text, and Custom offers no text.
    EXPECT_EQ(zeroWavelengthTextForPreset(QStringLiteral("4861.363")),
              std::optional<QString>(QStringLiteral("4861.363")));
    EXPECT_EQ(zeroWavelengthTextForPreset(custom), std::nullopt);
}

TEST(VelocityPlotSetupTest, XRangeStepsStayWithinTheirBounds) {
    // From 1500 one step up lands on 1750.
    EXPECT_EQ(steppedVelocityRange(1500, 1), 1750);
    // A step down from 250 stays at 250.
    EXPECT_EQ(steppedVelocityRange(250, -1), 250);
    EXPECT_EQ(steppedVelocityRange(30000, 1), 30000);
    // 29900 plus the step would pass 30000, so the result is clamped there instead of rejected.
    EXPECT_EQ(steppedVelocityRange(29900, 1), 30000);
}

TEST(VelocityPlotSetupTest, InputsAndAxisFollowTheWindowMode) {
    const PlotXAxisMode velocity = PlotXAxisMode::velocity(4861.363, Interval{-800, 1200});
    const std::optional<VelocityInputsFromMode> inputs = velocityInputsFromAxisMode(velocity);
    ASSERT_TRUE(inputs.has_value());
    EXPECT_EQ(inputs->zeroWavelengthText, QStringLiteral("4861.363"));
    // The setup -800..1200 reports 1200 as its range.
    EXPECT_EQ(inputs->velocityRangeKmS, 1200);
    EXPECT_FALSE(velocityInputsFromAxisMode(PlotXAxisMode::wavelength()).has_value());

    const std::optional<VelocityAxisChange> change = axisChangeForVelocityRange(velocity, 2000);
    ASSERT_TRUE(change.has_value());
    EXPECT_EQ(change->xAxisMode, PlotXAxisMode::velocity(4861.363, Interval{-2000, 2000}));
    // The zoom window is the reference times (1 ± range / c), with c = 299792.458 km/s: for ±2000,
    // 4861.363 × (1 - 2000 / 299792.458) at the low end.
    EXPECT_DOUBLE_EQ(change->zoomDomain.lo, 4861.363 * (1 - 2000 / 299792.458));
    EXPECT_DOUBLE_EQ(change->zoomDomain.hi, 4861.363 * (1 + 2000 / 299792.458));
    EXPECT_FALSE(axisChangeForVelocityRange(PlotXAxisMode::wavelength(), 2000).has_value());
    EXPECT_FALSE(axisChangeForVelocityRange(velocity, 0).has_value());
    // 1.7e308 × (1 + 30000 / 299792.458) is about 1.87e308, above the largest finite double, so
    // the window overflows and no change is offered.
    EXPECT_FALSE(
        axisChangeForVelocityRange(PlotXAxisMode::velocity(1.7e308, Interval{-1, 1}), 30000).has_value());
}

TEST(VelocityPlotSetupTest, AZoomedViewGivesTheRangeOfItsSetupAndANewRangeReCentresIt) {
    const PlotXAxisMode zoomed =
        PlotXAxisMode::velocity(4861.363, Interval{-1500, 1500}).showingVelocityDomain(Interval{-100, 600});
    const std::optional<VelocityInputsFromMode> inputs = velocityInputsFromAxisMode(zoomed);
    ASSERT_TRUE(inputs.has_value());
    // A view zoomed to -100..600 still reports the 1500 of its setup, not the width of the view.
    EXPECT_EQ(inputs->velocityRangeKmS, 1500);

    const std::optional<VelocityAxisChange> change = axisChangeForVelocityRange(zoomed, 2000);
    ASSERT_TRUE(change.has_value());
    EXPECT_EQ(change->xAxisMode.velocityDomainKmS, (Interval{-2000, 2000}));
    // A new range resets both the shown domain and the setup to a symmetric ±2000, so the earlier
    // zoom is dropped.
    EXPECT_EQ(change->xAxisMode.fullVelocityDomainKmS, (Interval{-2000, 2000}));
}

TEST(VelocityPlotSetupTest, CreateRefusesBadInputWithItsMessage) {
    struct Case {
        const char* name;
        const char* text;
        double range;
        const char* expected;
    };
    // The braces passed below fill the text, the range, the overlay switch, the window's current
    // axis mode and its existing overlays, in that order. Text that does not parse gets its own
    // message. Zero, negative and NaN wavelengths share one message. A zero or NaN range has its
    // own. "1e308" with a range of 1e6 gives about 1e308 × 4.34, which is infinite, so the
    // computed window is rejected last.
    const Case cases[] = {
        {"letters", "abc", 1500, "Enter a numeric value for zero wavelength."},
        {"empty field reads as 0", "", 1500, "Zero wavelength must be greater than 0."},
        {"negative", "-5", 1500, "Zero wavelength must be greater than 0."},
        {"not a number", "nan", 1500, "Zero wavelength must be greater than 0."},
        {"range 0", "6562.801", 0, "X Range must be greater than 0."},
        {"range not a number", "6562.801", std::numeric_limits<double>::quiet_NaN(),
         "X Range must be greater than 0."},
        {"range overflows", "1e308", 1e6, "Computed wavelength range is invalid."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto plan = planVelocityPlot({QString::fromUtf8(c.text), c.range, false, {}, {}}, english);
        ASSERT_FALSE(plan.hasValue());
        EXPECT_EQ(plan.error(), QString::fromUtf8(c.expected));
    }
}

TEST(VelocityPlotSetupTest, CreateWithTheDefaultsOpensAVelocityTabWithoutOverlays) {
    const auto plan = planVelocityPlot({QStringLiteral("6562.801"), 1500, false, {}, {}}, english);
    ASSERT_TRUE(plan.hasValue());
    // With the overlay switch off, the plan is a new tab even though no current mode is passed.
    ASSERT_TRUE(std::holds_alternative<VelocityNewTab>(*plan));
    const VelocityNewTab& tab = std::get<VelocityNewTab>(*plan);
    EXPECT_EQ(tab.xAxisMode, PlotXAxisMode::velocity(6562.801, Interval{-1500, 1500}));
    EXPECT_DOUBLE_EQ(tab.zoomDomain.lo, 6562.801 * (1 - 1500 / 299792.458));
    EXPECT_DOUBLE_EQ(tab.zoomDomain.hi, 6562.801 * (1 + 1500 / 299792.458));
    EXPECT_TRUE(tab.velocityOverlays.empty());
}

TEST(VelocityPlotSetupTest, OverlayOnInAWavelengthWindowOpensATabHoldingOnlyTheNewEntry) {
    // " 4861,363 " reads under English through the comma fallback, with the spaces trimmed.
    const auto plan = planVelocityPlot(
        {QStringLiteral(" 4861,363 "), 1000, true, PlotXAxisMode::wavelength(), {}}, english);
    ASSERT_TRUE(plan.hasValue());
    ASSERT_TRUE(std::holds_alternative<VelocityNewTab>(*plan));
    const VelocityNewTab& tab = std::get<VelocityNewTab>(*plan);
    // A wavelength window has no velocity profile of its own to keep, so the new tab holds only
    // the overlay built from the input, labelled by its preset and given a fresh id.
    ASSERT_EQ(tab.velocityOverlays.size(), 1U);
    EXPECT_EQ(tab.velocityOverlays[0].label, QStringLiteral("4861.363 (H-beta)"));
    EXPECT_EQ(tab.velocityOverlays[0].referenceWavelength, 4861.363);
    EXPECT_EQ(tab.velocityOverlays[0].velocityDomainKmS, (Interval{-1000, 1000}));
    EXPECT_FALSE(tab.velocityOverlays[0].id.isNull());
}

TEST(VelocityPlotSetupTest, OverlayOnInAVelocityWindowAddsTheShownProfileFirstThenEachNewOne) {
    const PlotXAxisMode shown = PlotXAxisMode::velocity(6562.801, Interval{-1500, 1500});
    const auto first = planVelocityPlot({QStringLiteral("4861.363"), 1000, true, shown, {}}, english);
    ASSERT_TRUE(first.hasValue());
    ASSERT_TRUE(std::holds_alternative<VelocityOverlayUpdate>(*first));
    const VelocityOverlayUpdate& update = std::get<VelocityOverlayUpdate>(*first);
    // The axis switches to the newly entered reference and range, while the profile shown before
    // becomes the first overlay.
    EXPECT_EQ(update.xAxisMode, PlotXAxisMode::velocity(4861.363, Interval{-1000, 1000}));
    EXPECT_DOUBLE_EQ(update.zoomDomain.lo, 4861.363 * (1 - 1000 / 299792.458));
    ASSERT_EQ(update.velocityOverlays.size(), 2U);
    EXPECT_EQ(update.velocityOverlays[0].label, QStringLiteral("6562.801 (H-alpha)"));
    EXPECT_EQ(update.velocityOverlays[0].velocityDomainKmS, (Interval{-1500, 1500}));
    EXPECT_EQ(update.velocityOverlays[1].label, QStringLiteral("4861.363 (H-beta)"));
    // Each overlay gets its own fresh id, so the two entries stay distinct.
    EXPECT_NE(update.velocityOverlays[0].id, update.velocityOverlays[1].id);

    const auto second = planVelocityPlot(
        {QStringLiteral("5000"), 500, true, update.xAxisMode, update.velocityOverlays}, english);
    ASSERT_TRUE(second.hasValue());
    // Passing the previous overlays back keeps them unchanged and in order. The shown H-beta
    // profile is not added a second time, so only the Custom 5000 entry is appended.
    const auto& third = std::get<VelocityOverlayUpdate>(*second).velocityOverlays;
    ASSERT_EQ(third.size(), 3U);
    EXPECT_EQ(third[0], update.velocityOverlays[0]);
    EXPECT_EQ(third[1], update.velocityOverlays[1]);
    EXPECT_EQ(third[2].label, QStringLiteral("Custom 5000.000"));
}

} // namespace
} // namespace halvane
