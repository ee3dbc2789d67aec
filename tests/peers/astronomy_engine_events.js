// Astronomy Engine's events at one site over a span, for check_almanac_peers.py.
//
//   node astronomy_engine_events.js [DIR]   DIR holds node_modules/astronomy-engine (default: here)
// Reads one JSON object on stdin:
//   {"longitude": deg, "latitude": deg, "from": unix s, "to": unix s, "altitudesAt": [unix s...]}
// and writes one on stdout:
//   {"events": {kind: [unix s, ...]}, "sunTransits": [[unix s, alt], ...],
//    "sunAntitransits": [[unix s, alt], ...], "sunAltitudes": [alt, ...]}
// Altitudes are of the Sun's centre, degrees, topocentric, without refraction.
//
// The engine's conventions, which the harness compares against:
//   rise and set: SearchRiseSet, the upper limb on a horizon lowered by a fixed 34' of refraction,
//     topocentric (the Moon's parallax included);
//   twilights: SearchAltitude, the centre at -6, -12, -18 degrees, no refraction;
//   transits: SearchHourAngle 0 (upper culmination), 12 (lower), topocentric.
'use strict';

const path = require('path');
const A = require(path.join(process.argv[2] || __dirname, 'node_modules', 'astronomy-engine'));

const UnixJ2000 = 946728000;   // 2000-01-01T12:00:00Z, the engine's day 0, in unix seconds
const SecondsPerDay = 86400;
// A found event is searched on from a minute after it: two crossings of one kind of either body
// are hours apart, so this cannot step over the next.
const StepAfterEventDays = 1 / 1440;
// How far one search may look ahead: longer than a polar night, so a search that returns null
// means there is no further crossing within the span.
const SearchLimitDays = 400;

function unixOf(time) { return time.ut * SecondsPerDay + UnixJ2000; }
function timeOf(unix) { return A.MakeTime((unix - UnixJ2000) / SecondsPerDay); }

// Every instant in [from, to) that `next(start)` returns, searching on from each.
function every(from, to, next) {
  const out = [];
  let start = timeOf(from);
  for (;;) {
    const t = next(start);
    if (t === null || unixOf(t) >= to) return out;
    out.push(unixOf(t));
    start = t.AddDays(StepAfterEventDays);
  }
}

// The Sun's centre, degrees above the geometric horizon.
function sunAltitude(observer, time) {
  const eq = A.Equator(A.Body.Sun, time, observer, true, true);
  return A.Horizon(time, observer, eq.ra, eq.dec).altitude;
}

function culminations(observer, from, to, hourAngle) {
  return every(from, to, s => A.SearchHourAngle(A.Body.Sun, observer, hourAngle, s, +1).time)
    .map(u => [u, sunAltitude(observer, timeOf(u))]);
}

function main(request) {
  const observer = new A.Observer(request.latitude, request.longitude, 0);
  const { from, to } = request;
  const riseSet = (body, direction) =>
    every(from, to, s => A.SearchRiseSet(body, observer, direction, s, SearchLimitDays));
  const altitude = (degrees, direction) =>
    every(from, to, s => A.SearchAltitude(A.Body.Sun, observer, direction, s, SearchLimitDays,
                                          degrees));
  const transit = body =>
    every(from, to, s => A.SearchHourAngle(body, observer, 0, s, +1).time);
  const events = {
    'sunrise': riseSet(A.Body.Sun, +1),
    'sunset': riseSet(A.Body.Sun, -1),
    'sun transit': transit(A.Body.Sun),
    'moonrise': riseSet(A.Body.Moon, +1),
    'moonset': riseSet(A.Body.Moon, -1),
    'moon transit': transit(A.Body.Moon),
  };
  for (const [kind, depth] of [['civil', 6], ['nautical', 12], ['astronomical', 18]]) {
    events[`${kind} dawn`] = altitude(-depth, +1);
    events[`${kind} dusk`] = altitude(-depth, -1);
  }
  return {
    events,
    sunTransits: culminations(observer, from, to, 0),
    sunAntitransits: culminations(observer, from, to, 12),
    sunAltitudes: (request.altitudesAt || []).map(u => sunAltitude(observer, timeOf(u))),
  };
}

let input = '';
process.stdin.setEncoding('utf8');
process.stdin.on('data', chunk => { input += chunk; });
process.stdin.on('end', () => { process.stdout.write(JSON.stringify(main(JSON.parse(input)))); });
