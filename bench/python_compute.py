"""Python: tavrel32.compute against a loop of tavrel32.day(), side by side in one run, for a year
of days at one site and a 100 x 100 grid of sites on one day. Interleaved repetitions, medians;
prints seconds per day for each and their ratio.

    TAVREL32_LIBRARY=build/libTavrel32.so.1 PYTHONPATH=bindings/python python3 bench/python_compute.py
"""

import datetime as dt
import statistics
import time

import numpy as np

import tavrel32

REPETITIONS = 5


def year_by_compute():
    tavrel32.compute(np.arange("2020-01-01", "2021-01-01", dtype="datetime64[D]"), 139.6917,
                     35.6895)


def year_by_day():
    for n in range(366):
        tavrel32.day(dt.date(2020, 1, 1) + dt.timedelta(days=n), 139.6917, 35.6895)


LONS, LATS = np.meshgrid(np.linspace(129, 146, 100), np.linspace(30, 46, 100))


def grid_by_compute():
    tavrel32.compute(np.datetime64("2020-06-21"), LONS, LATS)


def grid_by_day():
    for lon, lat in zip(LONS.ravel(), LATS.ravel()):
        tavrel32.day(dt.date(2020, 6, 21), lon, lat)


def main():
    workloads = [("a year at one site", 366, year_by_compute, year_by_day),
                 ("a 100 x 100 grid on one day", 10000, grid_by_compute, grid_by_day)]
    for name, days, fast, slow in workloads:
        times = {fast: [], slow: []}
        for _ in range(REPETITIONS):
            for f in (fast, slow):
                start = time.perf_counter()
                f()
                times[f].append(time.perf_counter() - start)
        a, b = statistics.median(times[fast]) / days, statistics.median(times[slow]) / days
        print(f"{name}: compute {a * 1e6:.2f} us a day, day() {b * 1e6:.2f} us a day, "
              f"day() / compute = {b / a:.1f}")


if __name__ == "__main__":
    main()
