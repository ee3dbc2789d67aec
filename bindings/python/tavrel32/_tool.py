"""The command ``tavrel`` (and ``python -m tavrel32``): the tool the wheels carry, run with the
arguments given, its standard streams and exit status passed through.

The manylinux_2_34 wheel holds ``bin/tavrel`` (it reads the system's zoneinfo, tzdata); the
Windows wheels ``x86/tavrel.exe`` or ``x64/tavrel.exe``, which read the ``tzdata`` folder
beside them. Installed from the sdist (or from the manylinux_2_17 wheel, which has no tool),
the command runs the system's own ``tavrel`` (the Debian package's), found on ``PATH`` outside
the folder of this installation's commands, where this one sits.
"""

from __future__ import annotations

import os
import shutil
import struct
import subprocess
import sys
import sysconfig
from typing import List, Optional

_HERE = os.path.dirname(os.path.abspath(__file__))
# Set for the system's tool this launcher runs: a launcher that finds it set was reached through
# a wrapper of its own on PATH (pyenv's shims) and must not run that again.
_LAUNCHED = "TAVREL32_LAUNCHED_TOOL"


def bundled() -> str:
    """Where this package keeps its tool (the file may be missing)."""
    if sys.platform == "win32":
        return os.path.join(_HERE, "x64" if struct.calcsize("P") == 8 else "x86", "tavrel.exe")
    return os.path.join(_HERE, "bin", "tavrel")


def _same_folder(a: str, b: str) -> bool:
    try:
        return os.path.samefile(a, b)
    except OSError:
        return False


def on_the_system() -> Optional[str]:
    """A ``tavrel`` on ``PATH`` that is not a command of this installation (which would be this
    launcher again)."""
    ours = sysconfig.get_path("scripts")
    folders = [f for f in os.environ.get("PATH", "").split(os.pathsep)
               if f and not _same_folder(f, ours)]
    return shutil.which("tavrel", path=os.pathsep.join(folders))


def main(argv: Optional[List[str]] = None) -> int:
    """Runs the tool with ``argv`` (the command line's arguments by default). On POSIX the
    process becomes the tool (exec), so its output, signals and exit status are the tool's own;
    Windows has no exec that keeps the console and the status, so there the tool runs as a
    child whose status is returned. Exit status 127, with a sentence naming where it looked,
    when there is no tool."""
    args = sys.argv[1:] if argv is None else list(argv)
    tool: Optional[str] = bundled()
    if not os.path.isfile(tool):
        tool = None if os.environ.get(_LAUNCHED) else on_the_system()
        if tool is not None:
            os.environ[_LAUNCHED] = tool
    if tool is None:
        sys.stderr.write(f"tavrel: this installation of tavrel32 has no tool ({bundled()}: no "
                         "such file; no other tavrel on PATH). The manylinux_2_34 and Windows "
                         "wheels carry it; the manylinux_2_17 wheel and the sdist do not.\n")
        return 127
    if sys.platform == "win32":
        return subprocess.call([tool] + args)
    sys.stdout.flush()
    sys.stderr.flush()
    os.execv(tool, [tool] + args)
    return 127  # not reached: execv returns only by raising
