"""The Linux wheel as pip installs it, in a fresh virtual environment of each Python 3.8 or later
(TAVREL32_WHEEL_VENVS, separated by the path separator; tests/package/check_packages.sh makes
them): its command ``tavrel`` and ``python -m tavrel32`` are the build's tool (TAVREL_EXE, the
.deb's) with the arguments, output and exit status passed through; and the binding there,
``almanac`` and ``local_days`` run by that Python, gives event for event what the wheel's own
tool gives in its JSON. The objects come back pickled and are checked here by the binding's own
comparisons (bindings/python/tests)."""

import datetime as dt
import json
import os
import pickle
import subprocess
import sys
from zoneinfo import ZoneInfo

import pytest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "bindings", "python", "tests"))

import test_almanac  # noqa: E402  (the binding's comparisons with the tool's JSON)
import test_local  # noqa: E402

VENVS = [v for v in os.environ.get("TAVREL32_WHEEL_VENVS", "").split(os.pathsep) if v]
pytestmark = pytest.mark.skipif(not VENVS or not os.environ.get("TAVREL_EXE"),
                                reason="TAVREL32_WHEEL_VENVS and TAVREL_EXE are not set")


def venv_id(venv):
    return os.path.basename(venv)


def clean_env():
    """The environment of a user who only ran pip install: no library or package paths."""
    env = {k: v for k, v in os.environ.items()
           if k not in ("TAVREL32_LIBRARY", "TAVREL32_ALMANAC_LIBRARY", "PYTHONPATH",
                        "TAVREL_EXE")}
    env["PYTHONDONTWRITEBYTECODE"] = "1"
    return env


def run(command, cwd):
    return subprocess.run(command, cwd=cwd, env=clean_env(), capture_output=True)


# What the command gives: the README's day, the version, and a refused argument (its status
# and message, on stderr).
COMMANDS = [
    ["2020-06-21", "--tz", "Asia/Tokyo", "--lon", "139.6917", "--lat", "35.6895"],
    ["--version"],
    ["2026-03-28..2026-03-30", "--tz", "Europe/Berlin", "--lon", "13.405", "--lat", "52.52",
     "--twilight", "civil", "--moon", "--phases", "--csv"],
    ["2020-06-21", "--lat", "91"],
    ["2020-06-21", "--tz", "Mars/Olympus"],
]


@pytest.mark.parametrize("venv", VENVS, ids=venv_id)
@pytest.mark.parametrize("args", COMMANDS, ids=lambda a: " ".join(a[:2]))
def test_the_command_and_the_module_are_the_builds_tool(venv, args, tmp_path):
    want = run([os.environ["TAVREL_EXE"], *args], tmp_path)
    for command in ([os.path.join(venv, "bin", "tavrel")],
                    [os.path.join(venv, "bin", "python"), "-m", "tavrel32"]):
        got = run(command + args, tmp_path)
        assert (got.returncode, got.stdout, got.stderr) == \
            (want.returncode, want.stdout, want.stderr), command
    assert want.returncode == (2 if args[-1] in ("91", "Mars/Olympus") else 0)


def tool_json(venv, cwd, *args):
    """The JSON of the wheel's own tool, through the command pip installed."""
    out = run([os.path.join(venv, "bin", "tavrel"), *args, "--json"], cwd)
    assert out.returncode == 0, out.stderr
    return json.loads(out.stdout)


# Runs in the virtual environment's Python: the binding's objects, pickled, and where the
# package was imported from.
BINDING = """
import datetime as dt, pickle, sys, tavrel32
what, first, last, lon, lat, zone, option = sys.argv[1:]
a, b, lon, lat = dt.date.fromisoformat(first), dt.date.fromisoformat(last), float(lon), float(lat)
if what == "almanac":
    got = tavrel32.almanac(a, b, longitude=lon, latitude=lat, tz=zone, twilight=option or None)
else:
    got = list(tavrel32.local_days(a, b, lon, lat, zone, library_values=option == "library"))
sys.stdout.buffer.write(pickle.dumps((tavrel32.__file__, got), protocol=4))
"""


def binding(venv, cwd, *args):
    out = run([os.path.join(venv, "bin", "python"), "-c", BINDING, *args], cwd)
    assert out.returncode == 0, out.stderr.decode()
    where, got = pickle.loads(out.stdout)
    assert where.startswith(os.path.join(venv, "lib")), where  # the installed wheel's package
    return got


SITES = [
    # Berlin, a whole year: both changes of the clock, the model's winter sunsets.
    ("2026-01-01", "2026-12-31", 13.405, 52.52, "Europe/Berlin", "civil"),
    # Tromsø: polar night and day, twilights all night, the Moon staying up and down.
    ("2020-01-01", "2020-12-31", 18.9553, 69.6492, "Europe/Oslo", "nautical"),
    # McMurdo's polar night with the astronomical twilight.
    ("2001-05-01", "2001-05-31", 166.6667, -77.85, "Antarctica/McMurdo", "astronomical"),
    # New York across both changes of the clock, evenings from the library's next day.
    ("2021-01-01", "2021-12-31", -74.006, 40.7128, "America/New_York", "civil"),
    # Kiritimati skipped 1994-12-31 (from -10:00 to +14:00).
    ("1994-12-25", "1995-01-05", -157.4, 1.87, "Pacific/Kiritimati", "civil"),
]


@pytest.mark.parametrize("venv", VENVS, ids=venv_id)
@pytest.mark.parametrize("first, last, lon, lat, zone, twilight", SITES, ids=lambda v: str(v))
def test_the_installed_almanac_is_the_wheels_tools(venv, first, last, lon, lat, zone, twilight,
                                                   tmp_path):
    ours = binding(venv, tmp_path, "almanac", first, last, str(lon), str(lat), zone, twilight)
    theirs = tool_json(venv, tmp_path, f"{first}..{last}", "--lon", str(lon), "--lat", str(lat),
                       "--tz", zone, "--twilight", twilight, "--moon", "--phases")
    test_almanac.same_as_the_tool(ours, theirs, ZoneInfo(zone))
    if zone == "Pacific/Kiritimati":
        assert [d.date for d in ours if d.skipped] == [dt.date(1994, 12, 31)]


@pytest.mark.parametrize("venv", VENVS, ids=venv_id)
@pytest.mark.parametrize("values", ["almanac", "library"])
@pytest.mark.parametrize("first, last, lon, lat, zone, twilight", SITES, ids=lambda v: str(v))
def test_the_installed_local_days_are_the_wheels_tools(venv, values, first, last, lon, lat, zone,
                                                       twilight, tmp_path):
    ours = binding(venv, tmp_path, "local", first, last, str(lon), str(lat), zone, values)
    theirs = tool_json(venv, tmp_path, f"{first}..{last}", "--lon", str(lon), "--lat", str(lat),
                       "--tz", zone, *(["--library-values"] if values == "library" else []))
    test_local.same_local_days(ours, theirs, ZoneInfo(zone), values == "library")
