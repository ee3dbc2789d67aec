#!/usr/bin/env python3
"""Writes a section 3 manual page from a public header's leading comment, its declarations, its
constants and its structures, so that the page says what the header says and nothing else.

Usage: header_man.py HEADER PAGE OUTPUT VERSION DATE [FUNCTION...]
  HEADER    include/tavrel32.h or include/tavrel32_almanac.h
  PAGE      the page's name (SYUTUBOTU, tavrel32_days, tavrel32_almanac)
  FUNCTION  the functions the page covers: the comment's blocks for them, their prototypes and
            the constants they name. Without any, PAGE.
  --whole   (first argument) the page covers the whole header: every function it declares, its
            opening paragraph, all its constants and its structures.

The comment's layout is the one every public header here keeps: a first line "Name: summary.",
then for each function a line with its call ("int f(a, b)"), paragraphs, and the headings Given,
Returned and Result at the left margin, under which each argument is a term, two spaces and its
description (two terms sharing one description when the first's does not end a sentence).
"""
import os
import re
import sys

SeeAlso = {"SYUTUBOTU": "tavrel32_days", "tavrel32_days": "SYUTUBOTU",
           "tavrel32_almanac": "SYUTUBOTU"}
Heading = re.compile(r"^(Given|Returned|Result)\b\s*(.*)$")
Call = re.compile(r"^(?:const\s+)?[a-z]+\s*\*?\s*(\w+)\(")
Term = re.compile(r"^  (\S(?:.*?\S)?)\s{2,}(\S.*)$")


def roff(text):
    """Text as roff reads it: backslashes escaped, no line taken for a request."""
    text = text.replace("\\", "\\e").replace("-", "\\-")
    return "\\&" + text if text[:1] in (".", "'") else text


def comment_lines(source):
    """The header's leading comment, line by line, without the comment's margin."""
    body = source[source.index("/*") + 2:source.index("*/")]
    lines = []
    for line in body.split("\n"):
        line = re.sub(r"^ ?\*( |$)", "", line.rstrip())
        lines.append(line)
    while lines and not lines[0].strip():
        lines.pop(0)
    return lines


def blocks(lines):
    """The title line, the opening lines, and {function: (call, lines)} in order."""
    title, rest = lines[0], lines[1:]
    opening, found, current, call = [], {}, None, None
    i = 0
    while i < len(rest):
        line = rest[i]
        match = Call.match(line)
        if match:
            call = line.strip()
            while call.count("(") > call.count(")"):  # a call written over several lines
                i += 1
                call += " " + rest[i].strip()
            current = match.group(1)
            found[current] = (call, [])
        elif current is None:
            opening.append(line)
        else:
            found[current][1].append(line)
        i += 1
    return title, opening, found


def sentence_ends(text):
    return text.rstrip(")").endswith(".")


def render_text(lines):
    """Paragraphs, headings and argument lists as man macros."""
    out, paragraph, items, context = [], [], [], None

    def flush():
        nonlocal paragraph, items
        if paragraph:
            out.extend([".PP", roff(" ".join(paragraph))])
        for term, text in items:
            out.extend([".TP", "\\fB" + roff(term) + "\\fP", roff(text)])
        paragraph, items = [], []

    for line in lines:
        indent = len(line) - len(line.lstrip())
        text = line.strip()
        heading = Heading.match(line)
        if not text:
            flush()
            context = None
        elif indent == 0 and heading:
            flush()
            context = heading.group(1)
            out.extend([".PP", "\\fB" + heading.group(1) + "\\fP" +
                        (" " + roff(heading.group(2)) if heading.group(2) else "")])
        elif indent == 0:
            if context:
                flush()
                context = None
            paragraph.append(text)
        elif context in ("Given", "Returned"):
            term = Term.match(line)
            if term and indent == 2:
                if items and not sentence_ends(items[-1][1]):
                    items[-1] = (items[-1][0] + ", " + term.group(1),
                                 items[-1][1] + " " + term.group(2))
                else:
                    items.append((term.group(1), term.group(2)))
            elif items:
                items[-1] = (items[-1][0], items[-1][1] + " " + text)
            else:
                paragraph.append(text)
        else:
            paragraph.append(text)
    flush()
    return out


def declarations(source):
    """{function: prototype} of the header's exported declarations, without the export macros."""
    found = {}
    for match in re.finditer(r"^TAVREL32_API\s+([^;]*);", source, re.M):
        text = re.sub(r"\bTAVREL32_CALL\s*", "", match.group(1))
        text = re.sub(r"\s+", " ", text).replace("( ", "(")
        name = re.search(r"(\w+)\(", text).group(1)
        found[name] = text + ";"
    return found


def wrapped(prototype, width=76):
    """A prototype over lines no wider than width, its parameters aligned after the parenthesis."""
    head, params = prototype.split("(", 1)
    pad = " " * (len(head) + 1)
    lines, line = [], head + "("
    for param in params.split(", "):
        piece = param + ("" if param.endswith(");") else ",")
        if len(line) + len(piece) + 1 > width and not line.endswith("("):
            lines.append(line.rstrip())
            line = pad
        line += piece + " "
    lines.append(line.rstrip())
    return lines


def constants(source):
    """[(heading or None, [(names with values, description)])] of the header's #defines that a
    caller uses: not the include guard, nor those the platform chooses. A comment that is not a
    sentence heads a group; a sentence describes the defines right below it; a define's own
    trailing comment describes it alone."""
    groups, depth, pending, comment, shared = [(None, [])], 0, [], None, None
    for raw in source[source.index("*/") + 2:].split("\n"):
        line = raw.strip()
        if comment is not None:  # a comment over several lines
            comment += " " + line.lstrip("* ")
            if "*/" in line:
                pending.append(re.sub(r"\s+", " ", comment.split("*/")[0]).strip())
                comment = None
            continue
        if line.startswith("#if"):
            depth += 1
        elif line.startswith("#endif"):
            depth -= 1
        elif line.startswith("/*"):
            shared = None
            if "*/" in line:
                pending.append(line[2:line.index("*/")].strip())
            else:
                comment = line[2:].strip()
        elif not line:
            pending, shared = [], None
        define = re.match(r"#define (\w+) (\S+)\s*(?:/\*(.*?)\*/)?", line)
        if not define or depth != 1:
            continue
        name, value, note = define.groups()
        headings = [c for c in pending if not sentence_ends(c)]
        sentences = [c for c in pending if sentence_ends(c)]
        if headings:
            groups.append((headings[-1], []))
        entries = groups[-1][1]
        if note:
            entries.append(([(name, value)], note.strip()))
            shared = None
        elif sentences:
            entries.append(([(name, value)], " ".join(sentences)))
            shared = entries[-1]
        elif shared:
            shared[0].append((name, value))
        else:
            entries.append(([(name, value)], ""))
        pending = []
    return [(h, e) for h, e in groups if e]


def structures(source):
    """[(struct name, [(declaration, description)])] of the header's typedef'd structures."""
    found = []
    for match in re.finditer(r"typedef struct (\w+) \{(.*?)\} \w+;", source, re.S):
        fields, text = [], match.group(2)
        for field in re.finditer(r"^\s*([^/;\n][^;\n]*);\s*/\*(.*?)\*/", text, re.S | re.M):
            note = re.sub(r"\s+", " ", field.group(2)).strip()
            fields.append((field.group(1).strip(), note))
        found.append((match.group(1), fields))
    return found


def page(header, name, functions, whole, version, date):
    source = open(header, encoding="utf-8").read()
    title, opening, found = blocks(comment_lines(source))
    summary = re.split(r"[,.:]", title.split(": ", 1)[1])[0]
    if not whole:
        # A function's own summary is its first sentence (up to a colon), unless its contract
        # opens at once with Given: then the header's.
        first = [l for l in found[functions[0]][1] if l.strip()]
        if not Heading.match(first[0]):
            summary = re.split(r"[:.]", " ".join(l.strip() for l in first))[0]
    prototypes = declarations(source)
    include = os.path.basename(header)
    library = "Tavrel32Almanac" if "almanac" in include else "Tavrel32"
    module = "tavrel32-almanac" if "almanac" in include else "tavrel32"
    out = ['.TH %s 3 "%s" "Tavrel32 %s" "Tavrel32 Manual"' % (name, date, version),
           ".SH NAME", "%s \\- %s" % (", ".join(functions), roff(summary)),
           ".SH SYNOPSIS", ".nf", ".B #include <%s>" % include]
    for function in functions:
        out.append(".PP")
        out.extend(roff(l) for l in wrapped(prototypes[function]))
    out.extend([".fi", ".PP", "Link with \\fI\\-l%s\\fP (\\fBpkg\\-config %s\\fP)." %
                (library, roff(module)), ".SH DESCRIPTION"])
    if whole:
        out.extend(render_text(opening))
    for function in functions:
        call, lines = found[function]
        if len(functions) > 1:
            out.extend([".SS %s" % roff(call)])
        out.extend(render_text(lines))
    # The constants: all of them on the page of a whole header, else those the text names.
    named = " ".join(" ".join(found[f][1]) for f in functions)
    groups = [(h, [e for e in entries if whole or any(n in named for n, _ in e[0])])
              for h, entries in constants(source)]
    groups = [(h, e) for h, e in groups if e]
    if groups:
        out.append(".SH CONSTANTS")
    for heading, entries in groups:
        if heading and whole:
            out.extend([".SS %s" % roff(heading[:1].upper() + heading[1:])])
        for names, text in entries:
            first = True
            for define, value in names:
                out.extend([".TP" if first else ".TQ",
                            "\\fB%s\\fP %s" % (roff(define), roff(value))])
                first = False
            out.append(roff(text) if text else "")
    if whole:
        structs = structures(source)
        if structs:
            out.append(".SH STRUCTURES")
        for struct, fields in structs:
            out.append(".SS %s" % roff("struct " + struct))
            for declaration, text in fields:
                out.extend([".TP", "\\fB%s\\fP" % roff(declaration), roff(text)])
    others = [p for p in (SeeAlso.get(name), "tavrel") if p]
    out.extend([".SH SEE ALSO", ",\n".join(".BR %s (%s)" % (p, 1 if p == "tavrel" else 3)
                                           for p in others)])
    return "\n".join(l for l in out if l != "") + "\n"


def main(argv):
    whole = argv[:1] == ["--whole"]
    if whole:
        argv = argv[1:]
    header, name, output, version, date = argv[:5]
    functions = argv[5:] or [name]
    if whole:  # every function the header declares, in the order its comment gives them
        source = open(header, encoding="utf-8").read()
        declared = declarations(source)
        functions = [f for f in blocks(comment_lines(source))[2] if f in declared]
    text = page(header, name, functions, whole, version, date)
    with open(output, "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    main(sys.argv[1:])
