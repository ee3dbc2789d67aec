"""Throughput of a sunrise grid on a local dask.distributed cluster of 1, 2 and 4 worker
processes (one thread each): dask.array.map_blocks over tavrel32.compute, the numbers in
docs/grid.md. A grid of 500 x 500 sites for 16 days (4 million days), in blocks of 4 days and
125 x 125 sites; the median of three runs per cluster size, after one run to warm it.

    TAVREL32_LIBRARY=build/libTavrel32.so.1 PYTHONPATH=bindings/python python3 bench/dask_grid.py
"""

import statistics
import time

import dask.array as da
import numpy as np
from distributed import Client, LocalCluster

import tavrel32


def sunrise_block(dates, lons, lats):
    return tavrel32.compute(dates, lons, lats).sunrise_raw


def main():
    grid = np.broadcast_arrays((np.datetime64("2021-01-01") + np.arange(16))[:, None, None],
                               np.linspace(-10, 30, 500)[None, None, :],
                               np.linspace(35, 70, 500)[None, :, None])
    dates, lons, lats = (da.from_array(np.ascontiguousarray(a), chunks=(4, 125, 125))
                         for a in grid)
    days = dates.size
    single = None
    for workers in (1, 2, 4):
        with LocalCluster(n_workers=workers, processes=True, threads_per_worker=1,
                          dashboard_address=None) as cluster, Client(cluster):
            def run(name):
                # A new name each run: the cluster must not hand back a result it still holds.
                sunrises = da.map_blocks(sunrise_block, dates, lons, lats, dtype=np.float64,
                                         name=name)
                start = time.perf_counter()
                found = int(da.isfinite(sunrises).sum().compute())
                assert found > days // 2
                return time.perf_counter() - start

            run(f"warm-{workers}")  # imports and the library loaded in every worker
            times = [run(f"run-{workers}-{k}") for k in range(3)]
        rate = days / statistics.median(times)
        single = single or rate
        print(f"{workers} worker(s): {rate / 1e6:.2f} million days/s, {rate / workers / 1e6:.2f} "
              f"per worker, {rate / single:.2f} times one worker")


if __name__ == "__main__":
    main()
