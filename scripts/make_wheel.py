"""Writes the Python package of bindings/python as a wheel with native libraries inside, or as an
sdist, reproducibly (every file dated SOURCE_DATE_EPOCH, in a fixed order):

    make_wheel.py wheel DIST PLATFORM-TAG SOURCE DEST [SOURCE DEST ...]
        e.g. manylinux_2_34_x86_64 build/libTavrel32.so.1 libTavrel32.so.1
             win32 stage/x86/Tavrel32.dll x86/Tavrel32.dll stage/x86/tzdata x86/tzdata
    make_wheel.py sdist DIST

The package is pure Python over ctypes, so the wheels are py3-none-<platform>: the platform tag
says which native libraries are inside. Each SOURCE is a file, stored at DEST (a path inside the
package), or a folder, whose files are stored under DEST. A wheel holding the tool (a DEST
bin/tavrel or x86/ or x64/tavrel.exe) has the command ``tavrel`` (the console script of
pyproject.toml's [project.scripts], which runs it); one without it has no command. The licence
(LICENSE beside pyproject.toml) is in each wheel's .dist-info and at the sdist's root. Prints the
file written.
"""

import base64
import hashlib
import io
import os
import re
import sys
import tarfile
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
PACKAGE_ROOT = os.path.join(HERE, "..", "bindings", "python")
EPOCH = int(os.environ.get("SOURCE_DATE_EPOCH", "1767225600"))
# Where the wheels keep the tool, as tavrel32/_tool.py looks for it.
TOOLS = ("tavrel32/bin/tavrel", "tavrel32/x86/tavrel.exe", "tavrel32/x64/tavrel.exe")


def _pyproject():
    return open(os.path.join(PACKAGE_ROOT, "pyproject.toml"), encoding="utf-8").read()


def _table(text, name):
    """The lines of one [table] of pyproject.toml."""
    return text.split(f"\n[{name}]\n")[1].split("\n[")[0]


def project():
    """Name, version, summary, Python requirement and extras, from pyproject.toml."""
    text = _pyproject()

    def field(name):
        return re.search(rf'^{name} = "([^"]*)"', text, re.M).group(1)

    extras = dict(re.findall(r'^(\w+) = \[(.*)\]$', _table(text, "project.optional-dependencies"),
                             re.M))
    extras = {k: re.findall(r'"([^"]+)"', v) for k, v in extras.items()}
    return field("name"), field("version"), field("description"), field("requires-python"), extras


def people_and_licence():
    """The authors' name and the licence's SPDX name, from pyproject.toml."""
    text = _pyproject()
    author = re.search(r'^authors = \[\{name = "([^"]*)"\}\]$', text, re.M).group(1)
    licence = re.search(r'^license = \{text = "([^"]*)"\}$', text, re.M).group(1)
    return author, licence


def console_scripts():
    """The entry_points.txt of [project.scripts]: name = module:function."""
    scripts = re.findall(r'^([\w-]+) = "([^"]+)"$', _table(_pyproject(), "project.scripts"), re.M)
    return "[console_scripts]\n" + "".join(f"{n} = {target}\n" for n, target in scripts)


def licence_text():
    return open(os.path.join(PACKAGE_ROOT, "LICENSE"), "rb").read()


def metadata(external=()):
    """The core metadata; ``external`` names what the system must provide (Requires-External,
    which pip does not act on: it tells the user)."""
    name, version, summary, python, extras = project()
    author, licence = people_and_licence()
    # Metadata 2.1, which every pip reads, has License (2.4's License-Expression and License-File
    # are newer than the pips of Python 3.8); the licence's text is the file LICENSE beside it.
    lines = ["Metadata-Version: 2.1", f"Name: {name}", f"Version: {version}", f"Summary: {summary}",
             f"Author: {author}", f"License: {licence}", f"Requires-Python: {python}"]
    lines += [f"Requires-External: {e}" for e in external]
    for extra, requirements in sorted(extras.items()):
        lines.append(f"Provides-Extra: {extra}")
        lines += [f'Requires-Dist: {r}; extra == "{extra}"' for r in requirements]
    lines.append("Description-Content-Type: text/markdown")
    # The index's page of the package: for its users (the binding's README is for this project).
    readme = open(os.path.join(PACKAGE_ROOT, "DESCRIPTION.md"), encoding="utf-8").read()
    return "\n".join(lines) + "\n\n" + readme


def package_files():
    """(path inside the archive, bytes) of the Python package, in order."""
    folder = os.path.join(PACKAGE_ROOT, "tavrel32")
    for f in sorted(os.listdir(folder)):
        if f.endswith(".py") or f == "py.typed":
            yield f"tavrel32/{f}", open(os.path.join(folder, f), "rb").read()


def entry(name, mode=0o644):
    info = zipfile.ZipInfo(name, date_time=_zip_time())
    info.compress_type = zipfile.ZIP_DEFLATED
    info.external_attr = (0o100000 | mode) << 16
    return info


def _zip_time():
    import time
    t = time.gmtime(max(EPOCH, 315532800))  # zip times start in 1980
    return t.tm_year, t.tm_mon, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec


def native_files(pairs):
    """(path inside the archive, bytes) of each SOURCE DEST pair: a file, or a folder's files
    (recursively, in order of their paths)."""
    for source, dest in pairs:
        if not os.path.isdir(source):
            yield f"tavrel32/{dest}", open(source, "rb").read()
            continue
        found = []
        for folder, _, names in os.walk(source):
            for f in names:
                path = os.path.join(folder, f)
                found.append(os.path.relpath(path, source).replace(os.sep, "/"))
        for relative in sorted(found):
            yield f"tavrel32/{dest}/{relative}", open(os.path.join(source, relative), "rb").read()


def wheel(dist, platform, *pairs):
    name, version, _, _, _ = project()
    tags = [f"py3-none-{p}" for p in platform.split(".")]
    path = os.path.join(dist, f"{name}-{version}-py3-none-{platform}.whl")
    info = f"{name}-{version}.dist-info"
    files = list(package_files())
    files += list(native_files(zip(pairs[::2], pairs[1::2])))
    # On Linux the almanac library reads the system's zone database, /usr/share/zoneinfo (Debian's
    # and Ubuntu's tzdata, Fedora's tzdata); the Windows wheels carry the database's text.
    external = ["tzdata"] if platform.startswith("manylinux") else []
    files.append((f"{info}/METADATA", metadata(external).encode()))
    files.append((f"{info}/LICENSE", licence_text()))
    if any(arc in TOOLS for arc, _ in files):
        files.append((f"{info}/entry_points.txt", console_scripts().encode()))
    files.append((f"{info}/WHEEL", ("Wheel-Version: 1.0\nGenerator: tavrel32 make_wheel.py\n"
                                    "Root-Is-Purelib: false\n"
                                    + "".join(f"Tag: {t}\n" for t in tags)).encode()))
    record = []
    for arc, data in files:
        digest = base64.urlsafe_b64encode(hashlib.sha256(data).digest()).rstrip(b"=").decode()
        record.append(f"{arc},sha256={digest},{len(data)}")
    record.append(f"{info}/RECORD,,")
    files.append((f"{info}/RECORD", ("\n".join(record) + "\n").encode()))
    with zipfile.ZipFile(path, "w") as z:
        for arc, data in files:
            executable = arc.endswith((".so.1", ".dll")) or arc in TOOLS
            z.writestr(entry(arc, 0o755 if executable else 0o644), data)
    return path


def sdist(dist):
    name, version, _, _, _ = project()
    base = f"{name}-{version}"
    path = os.path.join(dist, f"{base}.tar.gz")
    members = [("pyproject.toml", open(os.path.join(PACKAGE_ROOT, "pyproject.toml"), "rb").read()),
               ("README.md", open(os.path.join(PACKAGE_ROOT, "README.md"), "rb").read()),
               ("DESCRIPTION.md", open(os.path.join(PACKAGE_ROOT, "DESCRIPTION.md"), "rb").read()),
               ("LICENSE", licence_text()),
               ("PKG-INFO", metadata().encode())]
    members += list(package_files())
    raw = io.BytesIO()
    with tarfile.open(fileobj=raw, mode="w", format=tarfile.PAX_FORMAT) as t:
        for arc, data in sorted(members):
            info = tarfile.TarInfo(f"{base}/{arc}")
            info.size, info.mtime, info.mode = len(data), EPOCH, 0o644
            info.uid = info.gid = 0
            info.uname = info.gname = ""
            t.addfile(info, io.BytesIO(data))
    import gzip
    with open(path, "wb") as out, gzip.GzipFile(fileobj=out, mode="wb", mtime=EPOCH,
                                                filename="") as g:
        g.write(raw.getvalue())
    return path


def main(argv):
    if len(argv) >= 6 and len(argv) % 2 == 0 and argv[1] == "wheel":
        print(wheel(*argv[2:]))
    elif len(argv) == 3 and argv[1] == "sdist":
        print(sdist(argv[2]))
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
