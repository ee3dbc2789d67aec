// The fast path's eccentricity, perihelion, node and inclination, formed in double, against the
// definition's extended ones over every date the library takes: the error the bound carries for
// them (docs/fast-path.md, "The Sun's place").
#define TAVREL_FAST_ISA sse2
#include "fast/orbit_elements.h"

#include "sun/solar_place.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>

namespace {

using tavrel::fast::sse2::Lanes2;

constexpr double U = 0x1p-53;

// The instants of year 1 to year 65535 (MJD on the day-number scale), and the eccentricity's,
// the perihelion's, the node's and the inclination's terms: c0 + c1·T + c2·T².
constexpr double FirstDay = -678575, LastDay = 23237000;
struct Polynomial { const char* name; long double c0, c1, c2; };
const Polynomial Elements[] = {
    {"e", 0.01673012L, -4.192e-5L, -1.3e-7L},
    {"omega", -1.262568078L, 0.0097864L, 2.55497e-6L},
    {"node", 3.044140013L, -0.00421225519L, 2.0847e-7L},
    {"incl", 0, 0.00022713521L, -2.618e-7L},
};

TEST(OrbitElementsInDouble, EachWithinSevenUnitsOfItsTermsAndTheirSumWithinTerms) {
  std::mt19937_64 rng(65535);
  std::uniform_real_distribution<double> day(FirstDay, LastDay), hour(0, 48);
  double worst[4] = {}, worstAt[4] = {};
  for (int i = 0; i < 400000; ++i) {
    // Whole days and trial times within them, and the range's two ends.
    const long double tau = i == 0   ? FirstDay
                            : i == 1 ? LastDay
                                     : std::floor(day(rng)) + hour(rng) / 24.0L;
    const long double T = tavrel::tropicalCenturies(tau);
    const tavrel::EarthOrbit orbit = tavrel::earthOrbit(tau);
    const double Td = static_cast<double>(T);
    const tavrel::fast::sse2::LaneElements<Lanes2> lanes =
        tavrel::fast::sse2::slowElementsOnLanes(Lanes2(Td, -Td));
    double got[4][2], terms[2];
    lanes.e.store(got[0]);
    lanes.omega.store(got[1]);
    lanes.node.store(got[2]);
    lanes.incl.store(got[3]);
    lanes.terms.store(terms);
    const long double want[4] = {orbit.e, orbit.omega, orbit.node, orbit.incl};
    double sum = 0;
    for (int x = 0; x < 4; ++x) {
      const Polynomial& p = Elements[x];
      const long double S = std::fabs(p.c0) + std::fabs(p.c1 * T) + std::fabs(p.c2 * T * T);
      sum += static_cast<double>(S);
      const double ratio = static_cast<double>(std::fabs(got[x][0] - want[x]) / (7 * U * S));
      ASSERT_LE(ratio, 1.0) << p.name << " at MJD " << static_cast<double>(tau);
      if (ratio > worst[x]) worst[x] = ratio, worstAt[x] = static_cast<double>(tau);
    }
    ASSERT_GE(terms[0], sum) << static_cast<double>(tau);
    ASSERT_EQ(terms[1], terms[0]) << "the sum does not depend on the sign of T";
  }
  for (int x = 0; x < 4; ++x) {
    std::printf("%-5s within %.3f of its bound (at MJD %.0f)\n", Elements[x].name, worst[x],
                worstAt[x]);
  }
}

}  // namespace
