#include <gtest/gtest.h>

#include <cmath>

#include "model/alfa_view.h"
#include "model/commands.h"
#include "test_support.h"

namespace modal {
namespace {

using test::BundledParams;

// The boundaries of the bundled plant, each to 1e-6 relative: unstable at
// the boundary, stable just below it. The simulated loop gives up first.
TEST(AlfaView, StabilityBoundaries)
{
    const TModelParams p = BundledParams();
    const std::optional<float> cont = StabilityBoundary(p, LoopKind::Continuous);
    const std::optional<float> sim = StabilityBoundary(p, LoopKind::Simulated);
    ASSERT_TRUE(cont && sim);
    EXPECT_NEAR(*cont, 59.54, 0.01);
    EXPECT_NEAR(*sim, 57.70, 0.01);
    const float belowCont = static_cast<float>(*cont * (1 - 2 * kBoundaryTolerance));
    EXPECT_FALSE(ComputeAlfaPoint(p, *cont).stable);
    EXPECT_TRUE(ComputeAlfaPoint(p, belowCont).stable);
    const float belowSim = static_cast<float>(*sim * (1 - 2 * kBoundaryTolerance));
    EXPECT_FALSE(ComputeAlfaPoint(p, *sim).stableAsSimulated);
    EXPECT_TRUE(ComputeAlfaPoint(p, belowSim).stableAsSimulated);
}

TEST(AlfaView, UnstableAtAlfa1IsTheBoundary)
{
    TModelParams p = BundledParams();
    p.alfa1 = 60;
    EXPECT_EQ(StabilityBoundary(p, LoopKind::Continuous), 60.0f);
}

// Without coefficients (Ku zero) or without a model (tay2 zero) there is no
// loop to be stable: no boundary, and the view says why.
TEST(AlfaView, NoLoopNoBoundary)
{
    for (int which = 0; which < 2; ++which) {
        TModelParams p = BundledParams();
        (which == 0 ? p.Ku : p.tay2) = 0;
        const AlfaView view = ComputeAlfaView(p);
        EXPECT_FALSE(view.boundary) << which;
        EXPECT_FALSE(view.boundaryAsSimulated) << which;
        EXPECT_FALSE(view.loopExists) << which;
        EXPECT_FALSE(view.loopExistsAsSimulated) << which;
    }
    TModelParams p = BundledParams();
    p.dt = 0;
    EXPECT_TRUE(LoopExistsAtStart(p, LoopKind::Continuous));
    EXPECT_FALSE(LoopExistsAtStart(p, LoopKind::Simulated));
}

// The view runs past alfa2 to the boundary, as the sweep steps alfa, and
// each point's margins and poles are those of its alfa.
TEST(AlfaView, PointsReachTheBoundary)
{
    const TModelParams p = BundledParams();
    const AlfaView view = ComputeAlfaView(p);
    ASSERT_TRUE(view.boundary);
    ASSERT_FALSE(view.points.empty());
    EXPECT_EQ(view.points.front().alfa, p.alfa1);
    EXPECT_LT(view.points.back().alfa, *view.boundary);
    EXPECT_GT(view.points.back().alfa, *view.boundary - 0.11f);
    for (const AlfaPoint& point : view.points) {
        EXPECT_TRUE(point.stable) << point.alfa;
        EXPECT_EQ(point.poles.size(), 8u);
        EXPECT_TRUE(point.margins.valid);
        EXPECT_GE(point.umaxIdeal, point.coeffs.Ke * (1 - 1e-12));
    }
    const AlfaPoint& optimum = view.points[32];
    EXPECT_NEAR(optimum.alfa, 3.7, 1e-5);
    EXPECT_NEAR(*optimum.margins.gm, 35.2, 0.05);
}

} // namespace
} // namespace modal
