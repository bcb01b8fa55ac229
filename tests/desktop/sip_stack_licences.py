#!/usr/bin/env python3
"""Every file of the SIP stack's source that its build compiled into the library under a licence other than the
library's own (as Debian's copyright file of the source names it) has a stanza of the package's copyright file that
names the file, with the same licence.

    sip_stack_licences.py <debian/copyright of the source> <the source's build folder> <the package's copyright>

Prints each such file and its licence; exits 1 naming what the package's copyright file lacks.
"""
import pathlib
import sys

LIBRARY_LICENCE = "LGPL-2.1+"


def stanzas(text):
    """The paragraphs of a machine-readable copyright file, each a dict of its fields (continuation lines joined)."""
    result = []
    for paragraph in text.split("\n\n"):
        fields = {}
        name = None
        for line in paragraph.splitlines():
            if line[:1] in (" ", "\t") and name:
                fields[name] += "\n" + line.strip()
            elif ":" in line:
                name, value = line.split(":", 1)
                fields[name] = value.strip()
        if fields:
            result.append(fields)
    return result


def main():
    debian, build, package = (pathlib.Path(argument) for argument in sys.argv[1:4])
    # The library's objects, as libtool makes them (.libs/<source name>.o); the test programs' are elsewhere.
    compiled = {path.stem for path in build.rglob(".libs/*.o")}
    if not compiled:
        print(f"no object of the SIP stack's library under {build}")
        return 1
    given = {}
    for stanza in stanzas(package.read_text()):
        for name in stanza.get("Files", "").split():
            given[name] = stanza.get("License", "").split("\n")[0]
    missing = []
    for stanza in stanzas(debian.read_text()):
        licence = stanza.get("License", "").split("\n")[0]
        if "Files" not in stanza or licence == LIBRARY_LICENCE:
            continue
        for name in stanza["Files"].split():
            if not name.endswith(".c") or pathlib.PurePath(name).stem not in compiled:
                continue
            print(f"{name}: {licence}, compiled into the library")
            if given.get(name) != licence:
                missing.append(f"{name} ({licence})")
    if missing:
        print("the package's copyright file has no stanza of " + ", ".join(missing))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
