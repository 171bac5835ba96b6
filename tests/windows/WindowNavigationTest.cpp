#include "windows/WindowNavigation.h"

#include "WindowStateFixture.h"
#include "plot/ChartTestSeries.h"
#include "plot/PlotGeometry.h"
#include "plot/VelocityNavigation.h"
#include "windows/PlotWindowState.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace halvane;
using namespace std::chrono_literals;
using windowtest::runEventLoop;

namespace {

using A = NavigationAction;

constexpr double tolerance = 1e-9;

// 4001 samples over 4000..8000 Å, 1 Å apart: the deepest zoom is 2 Å wide. The intensity is 1 below
// 6000 Å and 5 above, so a y range tells which part of the data it was fitted to.
SeriesEntry evenSeries() {
    return charttest::makeSampledSeries(4001, 4000.0, 8000.0,
                                        [](double w) { return w < 6000.0 ? 1.0 : 5.0; });
}

class WindowNavigationTest : public windowtest::WindowStateFixture {
protected:
    void SetUp() override {
        WindowStateFixture::SetUp();
        m_state = makeState();
        PlotWindowSnapshot snapshot = m_state->makeSnapshot();
        snapshot.series.series = {evenSeries()};
        m_state->applySnapshot(snapshot);
        runEventLoop();
        m_state->setHistoryClock([this] { return m_now; });
    }

    void run(const NavigationCommand& command) { applyNavigationCommand(*m_state, command); }
    static NavigationCommand wheel(double factor, double anchor) { return {A::zoomX, factor, anchor, true}; }

    std::unique_ptr<PlotWindowState> m_state;
    ViewHistory::TimePoint m_now{};
};

void expectZoom(const OptionalInterval& actual, double lo, double hi) {
    ASSERT_TRUE(actual.has_value());
    EXPECT_NEAR(actual->lo, lo, tolerance);
    EXPECT_NEAR(actual->hi, hi, tolerance);
}

TEST_F(WindowNavigationTest, QuickWheelStepsMakeOneEntryAndBackReturnsToTheFullView) {
    run(wheel(2.0, 5000.0));
    m_now += 200ms;
    run(wheel(2.0, 5000.0));
    expectZoom(m_state->zoomDomain(), 4750.0, 5750.0);
    EXPECT_EQ(m_state->viewHistory().backEntries().size(), 1U);

    m_now += 600ms; // a pause: the next step is an entry of its own
    run(wheel(2.0, 5000.0));
    EXPECT_EQ(m_state->viewHistory().backEntries().size(), 2U);

    run({A::back});
    expectZoom(m_state->zoomDomain(), 4750.0, 5750.0);
    run({A::back});
    EXPECT_EQ(m_state->zoomDomain(), std::nullopt);
    run({A::forward});
    expectZoom(m_state->zoomDomain(), 4750.0, 5750.0);

    // Panning from here drops the view that Forward would have shown.
    run({A::panX, 0.1});
    expectZoom(m_state->zoomDomain(), 4850.0, 5850.0);
    EXPECT_FALSE(m_state->viewHistory().canGoForward());
}

TEST_F(WindowNavigationTest, ZoomStopsAtThreeSamplesInAndAtTheFullViewOut) {
    for (int i = 0; i < 60; ++i) {
        run(wheel(1.25, 6000.3));
    }
    ASSERT_TRUE(m_state->zoomDomain().has_value());
    EXPECT_NEAR(m_state->zoomDomain()->span(), 2.0, tolerance);
    EXPECT_TRUE(m_state->zoomDomain()->contains(6000.3));

    for (int i = 0; i < 60; ++i) {
        run(wheel(0.8, 6000.3));
    }
    EXPECT_EQ(m_state->zoomDomain(), std::nullopt);
    // Out again from the full view: nothing changes and nothing new is remembered.
    m_now += 1s;
    const std::size_t entries = m_state->viewHistory().backEntries().size();
    run(wheel(0.8, 6000.3));
    EXPECT_EQ(m_state->zoomDomain(), std::nullopt);
    EXPECT_EQ(m_state->viewHistory().backEntries().size(), entries);
}

TEST_F(WindowNavigationTest, YRangeIsSetByYCommandsKeptByXCommandsAndClearedByTheFullView) {
    const std::vector<SeriesEntry> shown = visibleSeries(m_state->seriesStore().series());
    const OptionalInterval computed = computeYDomain(shown, PlotViewState{});
    ASSERT_TRUE(computed.has_value());

    run({A::zoomY, 2.0, computed->lo});
    expectZoom(m_state->yZoomDomain(), computed->lo, computed->lo + computed->span() / 2.0);
    run({A::panY, 0.5});
    expectZoom(m_state->yZoomDomain(), computed->lo + computed->span() / 4.0,
               computed->lo + computed->span() * 3.0 / 4.0);

    // An x zoom keeps the explicit y range; Y fits it to the samples now visible (all 1 here).
    run({A::zoomX, 4.0, 4500.0});
    expectZoom(m_state->zoomDomain(), 4375.0, 5375.0);
    expectZoom(m_state->yZoomDomain(), computed->lo + computed->span() / 4.0,
               computed->lo + computed->span() * 3.0 / 4.0);
    run({A::fitY});
    PlotViewState zoomed;
    zoomed.zoomDomain = m_state->zoomDomain();
    const OptionalInterval fitted = computeYDomain(shown, zoomed);
    ASSERT_TRUE(fitted.has_value());
    EXPECT_LT(fitted->hi, 5.0) << "fitted to the part below 6000 Å only";
    EXPECT_EQ(m_state->yZoomDomain(), fitted);

    run({A::fullView});
    EXPECT_EQ(m_state->view(), PlotView{});
    run({A::back});
    EXPECT_EQ(m_state->yZoomDomain(), fitted);
}

// A velocity plot about 6000 Å set up over -1000..1000 km/s, as Create leaves it.
void setUpVelocityPlot(PlotWindowState& state) {
    const PlotXAxisMode mode = PlotXAxisMode::velocity(6000.0, Interval{-1000.0, 1000.0});
    state.setXAxisMode(mode);
    state.setZoomDomain(wavelengthWindowOfVelocities(6000.0, mode.velocityDomainKmS));
}

// The window shows `lo`..`hi` km/s of the plot set up by setUpVelocityPlot, with the wavelength
// zoom that matches it.
void expectVelocityView(const PlotWindowState& state, double lo, double hi) {
    ASSERT_TRUE(state.xAxisMode().isVelocity());
    EXPECT_EQ(state.xAxisMode().referenceWavelength, 6000.0);
    EXPECT_EQ(state.xAxisMode().fullVelocityDomainKmS, (Interval{-1000.0, 1000.0}));
    EXPECT_NEAR(state.xAxisMode().velocityDomainKmS.lo, lo, 1e-6);
    EXPECT_NEAR(state.xAxisMode().velocityDomainKmS.hi, hi, 1e-6);
    expectZoom(state.zoomDomain(), 6000.0 * (1.0 + state.xAxisMode().velocityDomainKmS.lo / speedOfLight),
               6000.0 * (1.0 + state.xAxisMode().velocityDomainKmS.hi / speedOfLight));
}

// The wavelength the pointer layer reports over `velocityKmS` in that plot.
double atVelocity(double velocityKmS) {
    return velocityToWavelength(velocityKmS, 6000.0);
}

TEST_F(WindowNavigationTest, VelocityPlotsZoomAndPanTheirVelocityDomainThroughTheHistory) {
    setUpVelocityPlot(*m_state);
    m_state->setYZoomDomain(Interval{0.0, 10.0});

    run(wheel(2.0, atVelocity(500.0))); // 500 km/s stays three quarters across
    expectVelocityView(*m_state, -250.0, 750.0);
    m_now += 1s;
    run({A::panX, 0.1});
    expectVelocityView(*m_state, -150.0, 850.0);
    run({A::panX, 0.5});
    expectVelocityView(*m_state, 0.0, 1000.0);

    run({A::back});
    expectVelocityView(*m_state, -150.0, 850.0);
    run({A::back});
    expectVelocityView(*m_state, -250.0, 750.0);
    run({A::back});
    expectVelocityView(*m_state, -1000.0, 1000.0);
    EXPECT_EQ(m_state->yZoomDomain(), (Interval{0.0, 10.0})) << "the x commands keep the y range";
    run({A::forward});
    expectVelocityView(*m_state, -250.0, 750.0);

    // The full view is the domain the plot was set up with, and clears the y range.
    run({A::fullView});
    expectVelocityView(*m_state, -1000.0, 1000.0);
    EXPECT_EQ(m_state->yZoomDomain(), std::nullopt);
    run({A::back});
    expectVelocityView(*m_state, -250.0, 750.0);
}

TEST_F(WindowNavigationTest, VelocityZoomStopsAtThreeSamplesInAndAtTheSetupRangeOut) {
    setUpVelocityPlot(*m_state);
    // 1 Å between samples: the narrowest view is 2 Å, in km/s at 6000 Å.
    const double narrowest = 2.0 / 6000.0 * speedOfLight;
    for (int i = 0; i < 60; ++i) {
        run(wheel(1.25, atVelocity(120.0)));
    }
    const Interval zoomed = m_state->xAxisMode().velocityDomainKmS;
    EXPECT_NEAR(zoomed.span(), narrowest, 1e-6);
    EXPECT_TRUE(zoomed.contains(120.0));
    expectVelocityView(*m_state, zoomed.lo, zoomed.hi);

    for (int i = 0; i < 60; ++i) {
        run(wheel(0.8, atVelocity(120.0)));
    }
    expectVelocityView(*m_state, -1000.0, 1000.0);
    // Out again from the full view: nothing changes and nothing new is remembered.
    m_now += 1s;
    const std::size_t entries = m_state->viewHistory().backEntries().size();
    run(wheel(0.8, atVelocity(120.0)));
    run({A::panX, -0.5});
    expectVelocityView(*m_state, -1000.0, 1000.0);
    EXPECT_EQ(m_state->viewHistory().backEntries().size(), entries);
}

} // namespace
