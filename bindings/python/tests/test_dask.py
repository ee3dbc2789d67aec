"""A grid of sites and days on a real dask.distributed cluster of worker processes
(docs/grid.md): dask.array.map_blocks over tavrel32.compute gives the same bits as direct calls."""

import os

import numpy as np
import dask.array as da
from distributed import Client, LocalCluster

import tavrel32


def sunrise_block(dates, lons, lats):
    return tavrel32.compute(dates, lons, lats).sunrise_raw


def moon_block(dates, lons, lats):
    return tavrel32.compute(dates, lons, lats).moon_age


def worker_pid():
    return os.getpid()


def test_a_grid_on_worker_processes_gives_the_direct_bits():
    # 24 days (the solstice, an equinox, polar days) by 40 x 30 sites, in blocks of 6 days and
    # 10 x 10 sites.
    dates = (np.datetime64("2020-06-10") + np.arange(24) * 7)[:, None, None]
    lons, lats = np.meshgrid(np.linspace(-170, 170, 40), np.linspace(-75, 75, 30))
    dates, lons, lats = (np.ascontiguousarray(a) for a in np.broadcast_arrays(dates, lons[None], lats[None]))
    chunks = (6, 10, 10)
    with LocalCluster(n_workers=2, processes=True, threads_per_worker=1,
                      dashboard_address=None) as cluster, Client(cluster) as client:
        pids = set(client.run(worker_pid).values())
        assert len(pids) == 2 and os.getpid() not in pids, "workers are processes of their own"
        args = [da.from_array(a, chunks=chunks) for a in (dates, lons, lats)]
        sunrise = da.map_blocks(sunrise_block, *args, dtype=np.float64).compute()
        moon = da.map_blocks(moon_block, *args, dtype=np.float64).compute()
    direct = tavrel32.compute(dates, lons, lats)
    assert np.array_equal(sunrise.view(np.uint64), direct.sunrise_raw.view(np.uint64))
    assert np.array_equal(moon.view(np.uint64), direct.moon_age.view(np.uint64))
    assert (~direct.ok).any() and direct.ok.any()  # polar days and ordinary ones both
