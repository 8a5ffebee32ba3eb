#pragma once

// What the band study's tests share: a short study of the bundled plant.

#include <gtest/gtest.h>

#include "model/band/band.h"
#include "model/band/band_study.h"
#include "model/settings/settings.h"
#include "tests/test_support.h"

namespace modal::test::band {

// The bundled plant over a short range and a short run.
inline const char* const kSettings =
    "[Data]\nx1=1\nf0=0\nKu=0.5\nKf=0\nu0=20\n[L1P]\na2=0.2\na1=0.7\n[L2P]\ntay1=0.001\n"
    "tay2=0.002\n[alfa]\nalfa1=1\nalfa2=5\nalfastep=0.5\n[Model]\nfactor=10\ntfinite=2\n";

inline TBand Band20(std::int32_t samples)
{
    TBand band;
    band.tolerance = {20, 20, 20, 20, 20};
    band.samples = samples;
    return band;
}

inline TModelParams Loaded(const TempDir& dir)
{
    RecordingHost recording(dir.Write("s.txt", kSettings));
    TModelState state;
    LoadSettings(state, recording.host);
    return state.params;
}

inline void ExpectSameResult(const PlantResult& a, const PlantResult& b)
{
    EXPECT_EQ(a.status, b.status);
    EXPECT_EQ(a.fault, b.fault);
    EXPECT_EQ(Bits(a.e), Bits(b.e));
    EXPECT_EQ(Bits(a.umax), Bits(b.umax));
    EXPECT_EQ(a.stable, b.stable);
    EXPECT_EQ(a.poleRe, b.poleRe);
    EXPECT_EQ(a.poleIm, b.poleIm);
    EXPECT_EQ(a.pm, b.pm);
    EXPECT_EQ(a.gm, b.gm);
}

} // namespace modal::test::band
