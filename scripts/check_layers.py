#!/usr/bin/env python3
"""Fails when a source file includes a header from a room above its own.

The program is built as a stack of rooms (folders). A room may include its own headers and those of
the rooms below it, never those of a room beside it or above it, so that each room can be read,
built and tested with only what lies beneath. The core and the command-line tool never include the
desktop program's rooms or Qt. A core subsystem's `detail/` folder holds its private helpers: only
that subsystem includes them.
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent

# Each room with the rooms it may include (besides itself). Rooms on one line stand beside each
# other and do not include one another.
CORE = {
    "common": set(),
    "readers": {"common"},
    "pages": {"common", "readers"},
    "combining": {"common", "readers"},
    "checking": {"common", "readers", "pages"},
}
CORE_ROOMS = set(CORE)
APP = {
    "base": set(),
    "jobs": {"base"},
    "editor": {"base", "jobs"},
    "browser": {"base", "jobs"},
    "workspace": {"base", "jobs", "browser"},
    "combine": {"base", "jobs", "browser"},
    "shell": {"base", "jobs", "editor", "browser", "workspace", "combine"},
}

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def allowed(part, room):
    """The rooms a file of `part` ("core", "app", "cli") in `room` may include, or None if `room` is
    not a room of the stack."""
    if part == "core":
        return None if room not in CORE else CORE[room] | {room}
    if part == "app":
        if room is None:  # main.cpp sits above every room
            return set(APP) | CORE_ROOMS
        return None if room not in APP else APP[room] | {room} | CORE_ROOMS
    return CORE_ROOMS  # the command-line tool: the core only


def main():
    faults = []
    for part in ("core", "app", "cli"):
        base = ROOT / "src" / part
        for path in sorted(base.rglob("*")):
            if path.suffix not in (".h", ".cpp"):
                continue
            rel = path.relative_to(base)
            room = rel.parts[0] if len(rel.parts) > 1 else None
            if part == "cli":
                room = None
            may = allowed(part, room)
            if may is None:
                faults.append(f"src/{part}/{rel}: '{room}' is not a room of the stack (scripts/check_layers.py)")
                continue
            for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                bracket, name = match.groups()
                where = f"src/{part}/{rel}:{number}"
                if bracket == "<":
                    if part != "app" and re.match(r"Q[A-Za-z]*(/|$)|Qsci/", name):
                        faults.append(f"{where}: the {part} includes Qt header <{name}>")
                    continue
                target = name.split("/")[0] if "/" in name else None
                if target is None:
                    continue  # a header beside the file (the command-line tool's own)
                if target not in may:
                    faults.append(f"{where}: {room or part} includes \"{name}\", from a room it may not use")
                elif "detail" in name.split("/")[1:-1] and not (part == "core" and target == room):
                    faults.append(f"{where}: {room or part} includes \"{name}\", a private helper of '{target}'")
    for fault in faults:
        print(fault, file=sys.stderr)
    if faults:
        print(f"{len(faults)} include(s) point up or across the stack", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
