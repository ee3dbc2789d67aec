"""Checks Tavrel32Almanac.bas against the C header it binds, as no VBA runs here.

Usage: check_almanac_declarations.py Tavrel32Almanac.bas tavrel32_almanac.h Tavrel32Almanac-x86.def

- each Type has the header's structure's fields in order, with the same names, element types and
  array lengths, and so its size (64 and 48 bytes) and offsets, under 32-bit VBA's 4-byte packing
  as under 64-bit VBA's natural alignment;
- each of the three functions is declared in both branches (PtrSafe for VBA7, plain for VB6 and
  older Office) from Tavrel32Almanac.dll, with the header's arguments in order: the same names,
  each passed as the C type requires (a char pointer ByVal String, a double ByVal Double, an int
  ByVal Long, a pointer ByRef), the same result;
- the bytes the 32-bit declaration pushes are those the DLL's definitions say it pops (the @N);
- every numeric constant of the header is a Public Const of the same value.
"""
import re
import sys

# Header names that VBA reserves, and the names the module gives those fields.
RENAMED = {"date": "dateNumber"}  # Date is a VBA keyword

C_SIZES = {"double": 8, "int": 4}
VBA_SIZES = {"Double": 8, "Long": 4}
C_TO_VBA_FIELD = {"double": "Double", "int": "Long"}

# How each C argument type is passed by a VBA declaration: (passing, VBA type).
C_TO_VBA_ARGUMENT = {
    "const char*": ("ByVal", "String"),
    "double": ("ByVal", "Double"),
    "int": ("ByVal", "Long"),
    "int*": ("ByRef", "Long"),
    "tavrel32_almanac_date*": ("ByRef", "TavrelAlmanacDate"),
    "tavrel32_almanac_event*": ("ByRef", "TavrelAlmanacEvent"),
    "tavrel32_almanac_library_day*": ("ByRef", "TavrelLibraryDay"),
}
# A result: a pointer is LongPtr in VBA7 and Long before it (32-bit only).
C_TO_VBA_RESULT = {"int": ("Long", "Long"), "const char*": ("LongPtr", "Long")}

TYPES = {"tavrel32_almanac_date": "TavrelAlmanacDate", "tavrel32_almanac_event": "TavrelAlmanacEvent",
         "tavrel32_almanac_library_day": "TavrelLibraryDay"}

errors = []


def fail(message):
    errors.append(message)


def c_type(text):
    return re.sub(r"\s*\*\s*", "*", " ".join(text.split()))


def read_header(path):
    text = open(path, encoding="utf-8").read()
    code = re.sub(r"/\*.*?\*/", "", text, flags=re.S)
    defines = {m[0]: int(m[1]) for m in re.findall(r"^#define\s+(TAVREL32_\w+)\s+(-?\d+)\s*$", code, re.M)}
    structs = {}
    for name, body in re.findall(r"typedef struct (\w+) \{(.*?)\} \1;", code, re.S):
        fields = []
        for statement in filter(None, (s.strip() for s in body.split(";"))):
            m = re.fullmatch(r"(double|int)\s+(\w+)(?:\[(\d+)\])?", statement)
            if not m:
                fail(f"{name}: cannot read the field '{statement}'")
                continue
            fields.append((m[2], m[1], int(m[3] or 1)))
        structs[name] = fields
    functions = {}
    for result, name, arguments in re.findall(
        r"TAVREL32_API\s+(.*?)\s*TAVREL32_CALL\s+(\w+)\((.*?)\);", code, re.S
    ):
        parsed = []
        for argument in arguments.split(","):
            m = re.fullmatch(r"(.*?)(\w+)", " ".join(argument.split()))
            parsed.append((m[2], c_type(m[1])))
        functions[name] = (c_type(result), parsed)
    return defines, structs, functions


def read_module(path):
    text = open(path, encoding="utf-8").read()
    code = re.sub(r" _\n\s*", " ", text)  # continued lines joined
    code = "\n".join(re.sub(r"'.*$", "", line).rstrip() for line in code.splitlines())
    constants = {
        m[0]: int(m[1]) for m in re.findall(r"^Public Const (TAVREL32_\w+) As Long = (-?\d+)$", code, re.M)
    }
    types = {}
    for name, body in re.findall(r"^Public Type (\w+)\n(.*?)\nEnd Type$", code, re.S | re.M):
        members = []
        for line in filter(None, (l.strip() for l in body.splitlines())):
            m = re.fullmatch(r"(\w+)(?:\((\d+) To (\d+)\))? As (\w+)", line)
            if not m:
                fail(f"{name}: cannot read the member '{line}'")
                continue
            count = int(m[3]) - int(m[2]) + 1 if m[2] else 1
            members.append((m[1], m[4], count))
        types[name] = members
    declares = {}
    for ptr_safe, name, lib, arguments, result in re.findall(
        r'^\s*Private Declare (PtrSafe )?Function (\w+) Lib "([^"]+)" \((.*)\) As (\w+)$', code, re.M
    ):
        parsed = []
        for argument in filter(None, (a.strip() for a in arguments.split(","))):
            m = re.fullmatch(r"(ByVal|ByRef) (\w+) As (\w+)", argument)
            if not m:
                fail(f"{name}: cannot read the argument '{argument}'")
                continue
            parsed.append((m[2], m[1], m[3]))
        key = (name, bool(ptr_safe))
        if key in declares:
            fail(f"{name} is declared twice {'with' if ptr_safe else 'without'} PtrSafe")
        declares[key] = (lib, parsed, result)
    return constants, types, declares


def read_decorations(path):
    text = open(path, encoding="utf-8").read()
    return {m[0]: int(m[1]) for m in re.findall(r"^\s*(\w+)\s*=\s*\w+@(\d+)", text, re.M)}


def layout(fields, sizes, packing):
    """Offsets of each element and the total size, each aligned to min(size, packing)."""
    offset, offsets, widest = 0, [], 1
    for _, kind, count in fields:
        size = sizes[kind]
        align = min(size, packing)
        widest = max(widest, align)
        offset = (offset + align - 1) // align * align
        offsets.append(offset)
        offset += size * count
    return offsets, (offset + widest - 1) // widest * widest


def check_types(structs, types):
    for c_name, vba_name in TYPES.items():
        fields, members = structs.get(c_name), types.get(vba_name)
        if fields is None or members is None:
            fail(f"missing: {c_name if fields is None else 'Public Type ' + vba_name}")
            continue
        expected = [(RENAMED.get(n, n), C_TO_VBA_FIELD[k], c) for n, k, c in fields]
        if members != expected:
            fail(f"Type {vba_name} is {members}, the header's {c_name} {expected}")
        c_offsets, c_size = layout(fields, C_SIZES, 8)
        for packing in (4, 8):
            offsets, size = layout(members, VBA_SIZES, packing)
            if (offsets, size) != (c_offsets, c_size):
                fail(f"Type {vba_name} under {packing}-byte packing: offsets {offsets}, size {size}; "
                     f"the header's: {c_offsets}, {c_size}")
        print(f"Type {vba_name}: {len(members)} fields, {layout(members, VBA_SIZES, 4)[1]} bytes")


def check_declares(functions, declares, decorations):
    for name, (result, arguments) in functions.items():
        expected_args = []
        for arg_name, kind in arguments:
            if kind not in C_TO_VBA_ARGUMENT:
                fail(f"{name}: no VBA passing is known for the C type {kind}")
                continue
            passing, vba_type = C_TO_VBA_ARGUMENT[kind]
            expected_args.append((arg_name, passing, vba_type))
        for ptr_safe in (True, False):
            branch = "PtrSafe (VBA7)" if ptr_safe else "plain (VB6)"
            declared = declares.get((name, ptr_safe))
            if declared is None:
                fail(f"{name}: no {branch} declaration")
                continue
            lib, args, vba_result = declared
            if lib != "Tavrel32Almanac.dll":
                fail(f"{name} ({branch}) is declared from {lib}")
            if args != expected_args:
                fail(f"{name} ({branch}) takes {args}; the header's arguments need {expected_args}")
            want = C_TO_VBA_RESULT[result][0 if ptr_safe else 1]
            if vba_result != want:
                fail(f"{name} ({branch}) returns {vba_result}, not {want}")
            if not ptr_safe:
                pushed = sum(8 if (p, t) == ("ByVal", "Double") else 4 for _, p, t in args)
                if decorations.get(name) != pushed:
                    fail(f"{name}: 32-bit VBA pushes {pushed} bytes, the DLL pops {decorations.get(name)}")
        print(f"{name}: {len(expected_args)} arguments, both branches")


def check_constants(defines, constants):
    for name, value in defines.items():
        if constants.get(name) != value:
            fail(f"{name} is {constants.get(name)} in the module, {value} in the header")
    for name in constants.keys() - defines.keys():
        fail(f"{name} is not in the header")
    print(f"{len(defines)} constants")


def main(bas, header, definitions):
    defines, structs, functions = read_header(header)
    constants, types, declares = read_module(bas)
    if len(functions) != 4 or len(structs) != 3:
        fail(f"the header's functions {sorted(functions)} and structures {sorted(structs)}")
    check_types(structs, types)
    check_declares(functions, declares, read_decorations(definitions))
    check_constants(defines, constants)
    for e in errors:
        print(f"FAILED: {e}", file=sys.stderr)
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:4]))
