#!/usr/bin/env python3
"""Prints a one-line-style apt list of deb-src entries twinning the machine's own Debian sources.

Reads /etc/apt/sources.list and /etc/apt/sources.list.d/ (both the one-line and the deb822
form) and keeps the entries whose suites are Debian's (bookworm, bookworm-updates,
bookworm-security and the like) with their main component, so that the web build fetches source
packages from whatever mirror this machine already uses.
"""
import glob
import os
import re

DEBIAN_SUITE = re.compile(r"^(bookworm|trixie|sid|stable|testing|unstable)(-[a-z]+)?$")


def one_line_entries(text):
    for line in text.splitlines():
        line = re.sub(r"\[[^]]*\]", "", line.split("#", 1)[0]).split()
        if len(line) >= 4 and line[0] == "deb":
            yield line[1], line[2], line[3:]


def deb822_entries(text):
    for stanza in re.split(r"\n\s*\n", text):
        fields = {}
        for line in stanza.splitlines():
            if line.startswith("#") or ":" not in line:
                continue
            key, value = line.split(":", 1)
            fields[key.strip().lower()] = value.split()
        if "deb" not in fields.get("types", []):
            continue
        if fields.get("enabled", ["yes"])[0].lower() == "no":
            continue
        for uri in fields.get("uris", []):
            for suite in fields.get("suites", []):
                yield uri, suite, fields.get("components", [])


def main():
    entries = []
    files = ["/etc/apt/sources.list"] + sorted(glob.glob("/etc/apt/sources.list.d/*"))
    for path in files:
        if not os.path.isfile(path):
            continue
        with open(path, encoding="utf-8", errors="replace") as f:
            text = f.read()
        if path.endswith(".sources"):
            entries += deb822_entries(text)
        elif path.endswith(".list"):
            entries += one_line_entries(text)
    seen = set()
    for uri, suite, components in entries:
        if not DEBIAN_SUITE.match(suite) or "main" not in components:
            continue
        if (uri, suite) in seen:
            continue
        seen.add((uri, suite))
        print(f"deb-src {uri} {suite} main")


if __name__ == "__main__":
    main()
