"""Writes the NuGet package of the .NET binding, reproducibly (every entry dated SOURCE_DATE_EPOCH,
in a fixed order, the assembly's module id derived from its contents):

    make_nupkg.py DIST VERSION ASSEMBLY DOC README WIN-X86 WIN-X64 LINUX-X64

    lib/net45/Tavrel32Interop.dll             the managed wrapper (bindings/dotnet/Tavrel32.cs),
    lib/net45/Tavrel32Interop.xml             and its XML documentation (DOC); named after its
                                              namespace so that it never takes the file name of
                                              the native Tavrel32.dll beside it in bin/
    runtimes/win-x86/native/...               the native libraries, where .NET (Core) and
    runtimes/win-x64/native/...               NuGet's asset rules look for them: every file of
    runtimes/linux-x64/native/...             the folders WIN-X86, WIN-X64 and LINUX-X64
                                              (Tavrel32.dll, Tavrel32Almanac.dll and its tzdata/;
                                              libTavrel32.so, libTavrel32Almanac.so)
    build/Tavrel32.targets                    copies the right DLLs (and tzdata/) for .NET
                                              Framework projects, which do not read runtimes/,
                                              and the Linux libraries for Mono on Linux;
    build/Tavrel32.NetCore.targets            imported by it for .NET (Core) only: keeps
                                              tzdata/ a folder where .NET flattens them
    README.md, Tavrel32.nuspec and the Open Packaging Conventions parts

A plain OPC zip: Debian's nuget (2.8, Mono) packs with the time of packing and a random part
name, so its packages are never the same bytes twice. Prints the file written.
"""

import hashlib
import os
import struct
import sys
import time
import zipfile

EPOCH = int(os.environ.get("SOURCE_DATE_EPOCH", "1767225600"))
ID = "Tavrel32"
# The managed wrapper's assembly and file name: its namespace's, never the native library's.
ASSEMBLY = "Tavrel32Interop"
LICENSE = "MIT"
AUTHORS = "the Tavrel32 authors"

NUSPEC = """<?xml version="1.0" encoding="utf-8"?>
<package xmlns="http://schemas.microsoft.com/packaging/2013/05/nuspec.xsd">
  <metadata>
    <id>{id}</id>
    <version>{version}</version>
    <authors>{authors}</authors>
    <license type="expression">{license}</license>
    <description>The Moon's age and the times of sunrise and sunset for a day at a site, as clock times of UTC+9, from the native Tavrel32 library, and the almanac of the dates of a time zone (sunrises and sunsets, twilights, the Moon and its phases) from the native Tavrel32Almanac library (both included for win-x86, win-x64 and linux-x64; on Linux the almanac reads the system's zone database, tzdata), with a C# wrapper (the assembly Tavrel32Interop, namespace Tavrel32Interop): Tavrel32.Day, Tavrel32.Days, Tavrel32.Almanac, Tavrel32.LocalDays and the libraries' own SYUTUBOTU, tavrel32_days and tavrel32_almanac. .NET Framework projects (x86, x64 or AnyCPU, packages.config) get the native libraries of their platform beside the program from build/Tavrel32.targets.</description>
    <readme>README.md</readme>
    <tags>sunrise sunset moon almanac native</tags>
  </metadata>
</package>
"""

TARGETS = """<?xml version="1.0" encoding="utf-8"?>
<!-- .NET Framework projects do not read runtimes/: this copies the native libraries of the
     project's platform beside the program (x86 or x64), or both sets into x86\\ and x64\\ beside
     it for AnyCPU, where the wrapper loads those of the process's bitness before its first call
     (see README.md). Each set is Tavrel32.dll, Tavrel32Almanac.dll and the folder tzdata, which
     Tavrel32Almanac.dll reads from beside itself, every file named (no wildcard: xbuild does not
     expand %(Filename) in a link). The wrapper is Tavrel32Interop.dll, so no copy lands on it.
     Built on Linux or macOS (Mono), the Linux libraries go beside the program too, where Mono
     looks for libTavrel32.so: Mono on Linux cannot load a Windows DLL. -->
<Project xmlns="http://schemas.microsoft.com/developer/msbuild/2003">
  <PropertyGroup>
    <Tavrel32Native>$(MSBuildThisFileDirectory)..\\runtimes\\</Tavrel32Native>
    <Tavrel32Platform>$(PlatformTarget)</Tavrel32Platform>
    <Tavrel32Platform Condition="'$(Tavrel32Platform)' == ''">$(Platform)</Tavrel32Platform>
  </PropertyGroup>
  <ItemGroup Condition="'$(TargetFrameworkIdentifier)' == '.NETFramework'">
{items}  </ItemGroup>
  <Import Project="Tavrel32.NetCore.targets" Condition="'$(TargetFrameworkIdentifier)' != '.NETFramework'" />
</Project>
"""

# What .NET (Core) needs, apart: its target hooks one of the .NET SDK's, which xbuild would
# warn it cannot find.
NETCORE_TARGETS = """<?xml version="1.0" encoding="utf-8"?>
<!-- .NET (Core) with a RuntimeIdentifier copies a package's native files into the output folder
     without their subfolders: the zone files go back into tzdata\\ there, beside
     Tavrel32Almanac.dll. -->
<Project xmlns="http://schemas.microsoft.com/developer/msbuild/2003">
  <Target Name="Tavrel32TzdataBesideTheAlmanac" AfterTargets="ResolvePackageAssets"
          Condition="'$(RuntimeIdentifier)' != ''">
    <ItemGroup>
      <NativeCopyLocalItems Condition="'%(NativeCopyLocalItems.NuGetPackageId)' == 'Tavrel32' And $([System.String]::Copy('%(NativeCopyLocalItems.FullPath)').Replace('\\', '/').Contains('/native/tzdata/'))">
        <DestinationSubDirectory>tzdata\\</DestinationSubDirectory>
      </NativeCopyLocalItems>
    </ItemGroup>
  </Target>
</Project>
"""

# Which runtime folder goes where, for .NET Framework: (runtime folder, condition, folder beside
# the program). A platform other than x86 and x64 is AnyCPU's.
ANY_CPU = "'$(Tavrel32Platform)' != 'x86' And '$(Tavrel32Platform)' != 'x64'"
FRAMEWORK_COPIES = [
    ("win-x86", "'$(Tavrel32Platform)' == 'x86'", ""),
    ("win-x64", "'$(Tavrel32Platform)' == 'x64'", ""),
    ("win-x86", ANY_CPU, "x86\\"),
    ("win-x64", ANY_CPU, "x64\\"),
    ("linux-x64", "'$(OS)' != 'Windows_NT'", ""),
]

COPY_ITEM = """    <None Include="$(Tavrel32Native){rid}\\native\\{file}" Condition="{condition}">
      <Link>{folder}{file}</Link>
      <CopyToOutputDirectory>PreserveNewest</CopyToOutputDirectory>
      <Visible>false</Visible>
    </None>
"""


def targets(names):
    """build/Tavrel32.targets: for each copy, every file of its runtime folder among the package's
    part names."""
    items = ""
    for rid, condition, folder in FRAMEWORK_COPIES:
        native = f"runtimes/{rid}/native/"
        for name in names:
            if name.startswith(native):
                items += COPY_ITEM.format(rid=rid, file=name[len(native):].replace("/", "\\"),
                                          condition=condition, folder=folder)
    return TARGETS.format(items=items)


CONTENT_TYPES = """<?xml version="1.0" encoding="utf-8"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">
  <Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml" />
  <Default Extension="psmdcp" ContentType="application/vnd.openxmlformats-package.core-properties+xml" />
{types}</Types>
"""


def content_types(names):
    """[Content_Types].xml: every part needs a type, by its extension or, for a file without one
    (the zone database's "europe"), by its own name."""
    extensions = sorted({os.path.splitext(n)[1][1:] for n in names} - {"", "rels", "psmdcp"})
    types = "".join(f'  <Default Extension="{e}" ContentType="application/octet" />\n'
                    for e in extensions)
    types += "".join(f'  <Override PartName="/{n}" ContentType="application/octet" />\n'
                     for n in names if not os.path.splitext(n)[1])
    return CONTENT_TYPES.format(types=types)


RELS = """<?xml version="1.0" encoding="utf-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
  <Relationship Type="http://schemas.microsoft.com/packaging/2010/07/manifest" Target="/{id}.nuspec" Id="R0" />
  <Relationship Type="http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties" Target="/package/services/metadata/core-properties/{part}.psmdcp" Id="R1" />
</Relationships>
"""

CORE = """<?xml version="1.0" encoding="utf-8"?>
<coreProperties xmlns:dc="http://purl.org/dc/elements/1.1/" xmlns:dcterms="http://purl.org/dc/terms/" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns="http://schemas.openxmlformats.org/package/2006/metadata/core-properties">
  <dc:creator>{authors}</dc:creator>
  <dc:description>The Moon's age and the times of sunrise and sunset (UTC+9) from the native Tavrel32 library.</dc:description>
  <dc:identifier>{id}</dc:identifier>
  <version>{version}</version>
  <keywords>sunrise sunset moon almanac native</keywords>
  <lastModifiedBy>make_nupkg.py</lastModifiedBy>
</coreProperties>
"""


def fixed_mvid(assembly: bytes) -> bytes:
    """The assembly with its module id (a random GUID the compiler writes) replaced by one derived
    from the rest of its bytes, so that the same source gives the same assembly."""
    data = bytearray(assembly)
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    sections, optional_size = struct.unpack_from("<H12xH", data, pe + 6)
    optional = pe + 24
    magic = struct.unpack_from("<H", data, optional)[0]
    directories = optional + (96 if magic == 0x10B else 112)
    cli_rva = struct.unpack_from("<I", data, directories + 14 * 8)[0]
    table = optional + optional_size

    def offset(rva):
        for s in range(sections):
            size, virtual, _, raw = struct.unpack_from("<4I", data, table + 40 * s + 8)
            if virtual <= rva < virtual + max(size, 1):
                return rva - virtual + raw
        raise ValueError("an address outside every section")

    root = offset(struct.unpack_from("<I", data, offset(cli_rva) + 8)[0])
    version_length = struct.unpack_from("<I", data, root + 12)[0]
    at = root + 16 + version_length
    streams = struct.unpack_from("<H", data, at + 2)[0]
    at += 4
    for _ in range(streams):
        stream_offset = struct.unpack_from("<I", data, at)[0]
        end = data.index(0, at + 8)
        name = bytes(data[at + 8:end]).decode()
        at = (end + 4) & ~3
        if name == "#GUID":
            guid = root + stream_offset  # the Module row's Mvid is the heap's first GUID
            data[guid:guid + 16] = bytes(16)
            data[guid:guid + 16] = hashlib.sha256(bytes(data)).digest()[:16]
            return bytes(data)
    raise ValueError("no #GUID stream")


def entry(name):
    t = time.gmtime(max(EPOCH, 315532800))
    info = zipfile.ZipInfo(name, date_time=(t.tm_year, t.tm_mon, t.tm_mday, t.tm_hour,
                                            t.tm_min, t.tm_sec))
    info.compress_type = zipfile.ZIP_DEFLATED
    info.external_attr = 0o100644 << 16
    return info


def native_files(rid, folder):
    """(part name, bytes) of every file of a folder (recursively, in order), under
    runtimes/RID/native/."""
    found = []
    for where, _, names in os.walk(folder):
        found += [os.path.relpath(os.path.join(where, n), folder).replace(os.sep, "/")
                  for n in names]
    return [(f"runtimes/{rid}/native/{f}", open(os.path.join(folder, f), "rb").read())
            for f in sorted(found)]


def main(argv):
    if len(argv) != 9:
        sys.exit(__doc__)
    dist, version, assembly, doc, readme, x86, x64, linux = argv[1:]
    part = hashlib.sha256(f"{ID} {version}".encode()).hexdigest()[:32]
    read = lambda p: open(p, "rb").read()  # noqa: E731
    parts = [
        (f"{ID}.nuspec", NUSPEC.format(id=ID, version=version, license=LICENSE,
                                       authors=AUTHORS).encode()),
        ("README.md", read(readme)),
        (f"lib/net45/{ASSEMBLY}.dll", fixed_mvid(read(assembly))),
        (f"lib/net45/{ASSEMBLY}.xml", read(doc)),
    ]
    native = [*native_files("linux-x64", linux), *native_files("win-x64", x64),
              *native_files("win-x86", x86)]
    parts += [
        ("build/Tavrel32.targets", targets([n for n, _ in native]).encode()),
        ("build/Tavrel32.NetCore.targets", NETCORE_TARGETS.encode()),
        *native,
        (f"package/services/metadata/core-properties/{part}.psmdcp",
         CORE.format(id=ID, version=version, authors=AUTHORS).encode()),
    ]
    files = [("[Content_Types].xml", content_types([n for n, _ in parts]).encode()),
             ("_rels/.rels", RELS.format(id=ID, part=part).encode())] + parts
    path = os.path.join(dist, f"{ID}.{version}.nupkg")
    with zipfile.ZipFile(path, "w") as z:
        for name, data in files:
            z.writestr(entry(name), data)
    print(path)


if __name__ == "__main__":
    main(sys.argv)
