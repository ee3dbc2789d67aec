#include "almanac/sun_times.h"

#include "almanac/calendar.h"

#include "common/numeric.h"
#include "sun/solar_constants.h"
#include "sun/solar_place.h"
#include "sun/sun_events.h"

#include <cmath>

namespace tavrel_almanac {
namespace {

using std::chrono::sys_seconds;

long double mjdOf(sys_seconds t) {
  return static_cast<long double>((t - sys_seconds{MjdEpoch}).count()) / 86400;
}

// The library's decimal year of the date holding the instant (UTC), for its precession.
long double decimalYear(sys_seconds t) {
  const std::chrono::year_month_day d{std::chrono::floor<std::chrono::days>(t)};
  return static_cast<int>(d.year()) + (static_cast<unsigned>(d.month()) - 1) / 12.0L +
         static_cast<unsigned>(d.day()) / 365.0L;
}

// The Sun's place over a stretch of time from the model at three instants of it (its ends and
// its middle), each coordinate interpolated by the parabola through them. Over the 26 hours of a
// date with its margins the Sun's right ascension, declination, parallax and semi-diameter
// depart from a parabola by less than 1e-8 rad (their third derivatives follow the yearly orbit),
// which moves a crossing by under a millisecond; the searches then cost a tenth as much.
class SunPath {
 public:
  SunPath(sys_seconds from, sys_seconds to) : from_(from), half_((to - from) / 2) {
    for (int i = 0; i < 3; ++i) {
      const sys_seconds t = from + i * half_;
      const long double tau = mjdOf(t);
      const tavrel::SolarPlace sun =
          tavrel::solarPlace(tau, tavrel::precessionAngles(decimalYear(t)));
      alpha_[i] = sun.alpha;
      delta_[i] = sun.delta;
      limbDepth_[i] = tavrel::HorizonRefraction + sun.s - sun.p;
    }
    // one turn of right ascension at the equinox is no motion
    for (int i = 1; i < 3; ++i) {
      while (alpha_[i] - alpha_[i - 1] > tavrel::Pi) alpha_[i] -= tavrel::TwoPi;
      while (alpha_[i] - alpha_[i - 1] < -tavrel::Pi) alpha_[i] += tavrel::TwoPi;
    }
  }

  struct Now {
    long double altitude;   // the centre's, geometric, radians
    long double limbDepth;  // the centre's depression when the upper limb is on the refracted
                            // horizon: refraction + semi-diameter - parallax, radians
    long double hourAngle;  // radians, any turn
  };

  // The place seen from the site. The parabolas and the sidereal time in extended precision;
  // the altitude's sines and cosines in double, whose 1e-16 is far below the parabolas' 1e-8.
  Now at(sys_seconds t, const SunSite& site) const {
    const double lambda = static_cast<double>(site.longitude / tavrel::DegPerRad);
    const double phi = static_cast<double>(site.latitude / tavrel::DegPerRad);
    // x = 0, 1, 2 at the three instants
    const long double x = static_cast<long double>((t - from_).count()) / half_.count();
    const auto parabola = [x](const long double (&v)[3]) {
      return v[0] * (x - 1) * (x - 2) / 2 - v[1] * x * (x - 2) + v[2] * x * (x - 1) / 2;
    };
    const long double alpha = parabola(alpha_);
    const double delta = static_cast<double>(parabola(delta_));
    // The sidereal time at the instant: the library's at 00:00 UTC+9 grows linearly in the day
    // number, so the same formula at any instant gives the sidereal time there.
    const long double H = tavrel::localSiderealTime0(mjdOf(t), lambda) - alpha;
    const double sinAltitude = std::sin(phi) * std::sin(delta) +
                               std::cos(phi) * std::cos(delta) * std::cos(static_cast<double>(H));
    return {std::asin(std::fmax(-1.0, std::fmin(1.0, sinAltitude))), parabola(limbDepth_), H};
  }

 private:
  sys_seconds from_;
  std::chrono::seconds half_;
  long double alpha_[3], delta_[3], limbDepth_[3];
};

double above(const SunPath::Now& s, const SunAltitude& altitude) {
  const long double depth = altitude.horizon ? s.limbDepth : altitude.depth / tavrel::DegPerRad;
  return static_cast<double>(s.altitude + depth);
}

// The path over a span with the margins its search samples.
SunPath pathOver(const Span& span) { return SunPath(span.from - SunStep, span.to + SunStep); }

}  // namespace

double twilightDepth(Twilight t) {
  return t == Twilight::Civil ? 6 : t == Twilight::Nautical ? 12 : 18;
}

const char* twilightName(Twilight t) {
  return t == Twilight::Civil ? "civil" : t == Twilight::Nautical ? "nautical" : "astronomical";
}

double sunAbove(sys_seconds t, const SunSite& site, const SunAltitude& altitude) {
  return above(pathOver({t, t}).at(t, site), altitude);
}

std::vector<Crossing> sunCrossings(const std::vector<Span>& spans, const SunSite& site,
                                   const SunAltitude& altitude) {
  std::vector<Crossing> all;
  for (const Span& span : spans) {
    const SunPath path = pathOver(span);
    const std::vector<Crossing> found = crossingsOf(
        {span}, SunStep, [&](sys_seconds t) { return above(path.at(t, site), altitude); });
    all.insert(all.end(), found.begin(), found.end());
  }
  return all;
}

std::vector<sys_seconds> sunTransits(const std::vector<Span>& spans, const SunSite& site) {
  std::vector<sys_seconds> all;
  for (const Span& span : spans) {
    const SunPath path = pathOver(span);
    const std::vector<sys_seconds> found = passagesOf({span}, SunStep, [&](sys_seconds t) {
      return static_cast<double>(path.at(t, site).hourAngle);
    });
    all.insert(all.end(), found.begin(), found.end());
  }
  return all;
}

}  // namespace tavrel_almanac
