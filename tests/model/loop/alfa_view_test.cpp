#include <gtest/gtest.h>

#include <cmath>

#include "model/loop/alfa_view.h"
#include "model/sweep/commands.h"
#include "tests/loop_referee.h"
#include "tests/test_support.h"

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

// The boundaries of two loops that were reported at alfa1, checked by the
// referee: the Euler step of a plant with factor 40, whose eigenvalues
// cluster at 1, stays stable far above alfa1 = 0.5; the continuous loop of
// a plant whose slow poles at alfa1 = 0.001 are 1e-5 of the fast ones is
// stable there and up to the end of the search.
TEST(AlfaView, BoundariesAgainstTheReferee)
{
    struct Case {
        test::RefereePlant plant;
        LoopKind kind;
        float alfa1;
    };
    const Case cases[] = {{test::kRefereePlants[0], LoopKind::Simulated, 0.5f},
        {test::kRefereePlants[0], LoopKind::Continuous, 0.5f}, {test::kRefereePlants[4], LoopKind::Continuous, 0.001f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.plant.name << (c.kind == LoopKind::Simulated ? " simulated" : ""));
        TModelParams p = test::ParamsOf(c.plant);
        p.alfa1 = c.alfa1;
        const std::optional<float> boundary = StabilityBoundary(p, c.kind);
        // Stable just below the boundary and unstable at it; with none, stable
        // from alfa1 to the end of the search.
        const float stableAt = boundary ? static_cast<float>(*boundary * (1 - 2 * kBoundaryTolerance)) : c.alfa1;
        const float lastAt = boundary ? *boundary : c.alfa1 * 1e4f;
        const char* question = c.kind == LoopKind::Simulated ? "step" : "poles";
        const auto answers = test::AskReferee({{question, LoopValues::Of(p, test::DesignOf(p, stableAt))},
            {question, LoopValues::Of(p, test::DesignOf(p, lastAt))}});
        ASSERT_EQ(answers.size(), 2u) << "the referee gave nothing";
        auto stable = [&](const test::RefereeAnswer& a) {
            return c.kind == LoopKind::Simulated ? a.at(1).at(1) == "1" : std::stod(a.at(0).at(1)) < 0;
        };
        EXPECT_TRUE(!boundary || *boundary > c.alfa1) << "the boundary at alfa1";
        EXPECT_TRUE(stable(answers[0])) << "at " << stableAt;
        EXPECT_EQ(stable(answers[1]), !boundary) << "at " << lastAt;
    }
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
