"""Usage: check_version_resource.py VERSION FILE...: each Windows file carries a version resource
of VERSION, as its properties in Explorer show it: the fixed file and product versions
(VS_FIXEDFILEINFO) and the FileVersion, ProductVersion and OriginalFilename strings."""
import os
import struct
import sys

FIXED_SIGNATURE = 0xFEEF04BD


def string_value(data, key):
    """The value of a StringFileInfo string, which follows its key, padded to 4 bytes."""
    at = data.find((key + "\0").encode("utf-16le"))
    if at < 0:
        return None
    at += 2 * (len(key) + 1)
    at += (-at) % 4
    end = data.find(b"\0\0", at)
    while end >= 0 and (end - at) % 2:
        end = data.find(b"\0\0", end + 1)
    return data[at:end].decode("utf-16le")


def main(version, *files):
    major, minor, patch = (int(p) for p in version.split("."))
    failed = 0
    for path in files:
        data = open(path, "rb").read()
        name = os.path.basename(path)
        at = data.find(struct.pack("<I", FIXED_SIGNATURE))
        problems = []
        if at < 0:
            problems.append("no VS_FIXEDFILEINFO")
        else:
            file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<4I", data, at + 8)
            want_ms, want_ls = (major << 16) | minor, patch << 16
            if (file_ms, file_ls, product_ms, product_ls) != (want_ms, want_ls, want_ms, want_ls):
                problems.append("fixed versions %x.%x, %x.%x" % (file_ms, file_ls, product_ms, product_ls))
        for key, want in (("FileVersion", version), ("ProductVersion", version),
                          ("OriginalFilename", name)):
            got = string_value(data, key)
            if got != want:
                problems.append(f"{key} {got!r}, not {want!r}")
        print(f"{name}: " + ("; ".join(problems) if problems else f"version {version}"))
        failed += bool(problems)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
