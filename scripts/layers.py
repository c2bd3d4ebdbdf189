#!/usr/bin/env python3
"""The program's map: every area (the static library of one folder) on its floor, read from the
build's own target graph through CMake's file API.

An area that links no area of ours stands on floor 0, any other one floor above the highest area
it links. The file API gives each target the whole closure of what it links; the floors come out
the same as from the direct links, and the links checked against the top folders' "may use"
columns are those that no other link of the area already implies.

    scripts/layers.py [--build build/default]          print the map for the root README
    scripts/layers.py --check [--build build/default]  fail when the READMEs and the build disagree
"""
import argparse
import difflib
import json
import os
import re
import subprocess
import sys
from pathlib import Path

SOURCE = Path(__file__).resolve().parent.parent
CLIENT = "client-ryndesk"
MAP_HEADING = "## The program's map"
# Libraries of the system a "may use" column names; they are no areas of ours.
EXTERNAL = {"system libraries", "cairo", "zlib"}
ALIASES = {"general library": "ulvo"}


class MapError(Exception):
    pass


def reply_index(build):
    reply = build / ".cmake/api/v1/reply"
    indexes = sorted(reply.glob("index-*.json")) if reply.is_dir() else []
    if not indexes:
        return None
    index = json.loads(indexes[-1].read_text())
    answer = index.get("reply", {}).get(CLIENT, {}).get("codemodel-v2")
    if not answer or "jsonFile" not in answer:
        return None
    # A reply older than the last configure describes another graph.
    if indexes[-1].stat().st_mtime < (build / "CMakeCache.txt").stat().st_mtime:
        return None
    return reply / answer["jsonFile"]


def codemodel(build):
    """The targets of the build's first configuration, configuring again when no fresh reply exists."""
    if not (build / "CMakeCache.txt").is_file():
        raise MapError(f"{build} is no configured build folder (cmake --preset default)")
    model = reply_index(build)
    if model is None:
        query = build / ".cmake/api/v1/query" / CLIENT
        query.mkdir(parents=True, exist_ok=True)
        (query / "codemodel-v2").touch()
        subprocess.run(["cmake", str(build)], check=True, stdout=subprocess.DEVNULL)
        model = reply_index(build)
        if model is None:
            raise MapError(f"cmake wrote no code model into {build}")
    configuration = json.loads(model.read_text())["configurations"][0]
    return [json.loads((model.parent / t["jsonFile"]).read_text()) for t in configuration["targets"]]


class Readme:
    """One top folder's README: its areas in table order with their "may use" cells."""

    def __init__(self, top, path):
        self.top = top
        self.rows = {}
        lines = path.read_text().splitlines()
        for number, line in enumerate(lines):
            cells = [c.strip() for c in line.strip().strip("|").split("|")]
            if line.startswith("|") and cells[-1] == "may use":
                for row in lines[number + 2 :]:
                    if not row.startswith("|"):
                        break
                    cells = [c.strip() for c in row.strip().strip("|").split("|")]
                    self.rows[cells[0].strip("`")] = cells[-1]
                break


def readmes(root):
    found = {}
    for path in sorted(root.glob("*/README.md")):
        readme = Readme(path.parent.name, path)
        if readme.rows:
            found[readme.top] = readme
    return found


def area_of(target, build_prefix, tops):
    """(top, area) of a static library whose own sources lie in one area folder, else None."""
    if target["type"] != "STATIC_LIBRARY":
        return None
    folders = set()
    for source in target.get("sources", []):
        path = source["path"]
        if path.startswith("/") or path.startswith(build_prefix):
            continue
        parts = Path(path).parts
        if parts[0] == "ulvo" and len(parts) > 2 and parts[1] == "src":
            parts = parts[:1] + parts[2:]
        if parts[0] in tops and len(parts) > 2:
            folders.add(parts[:2])
    return folders.pop() if len(folders) == 1 else None


class Graph:
    def __init__(self, targets, build_prefix, tops):
        ids = {}
        self.closure = {}
        for target in targets:
            area = area_of(target, build_prefix, tops)
            if area:
                ids[target["id"]] = area
                self.closure[area] = [d["id"] for d in target.get("dependencies", [])]
        for area, deps in self.closure.items():
            self.closure[area] = {ids[d] for d in deps if d in ids}
        self.cycles = sorted(
            (a, b) for a in self.closure for b in self.closure[a] if a < b and a in self.closure[b]
        )
        self.floors = {}
        for area in self.closure:
            self.floor(area)

    def links(self, area):
        """What the area links that none of its other links already implies."""
        below = self.closure[area]
        return {b for b in below if not any(b in self.closure[c] for c in below if c != b)}

    def floor(self, area):
        if area not in self.floors:
            below = [b for b in self.closure[area] if area not in self.closure[b]]
            self.floors[area] = 1 + max((self.floor(b) for b in below), default=-1)
        return self.floors[area]


def render(graph):
    """One line per floor, lowest first: the top folders the floor crosses, each with its areas."""
    order = []
    for area in sorted(graph.floors, key=lambda a: (graph.floors[a], a)):
        if area[0] not in order:
            order.append(area[0])
    lines = ["```text"]
    for floor in range(max(graph.floors.values()) + 1):
        on_floor = [a for a in graph.floors if graph.floors[a] == floor]
        groups = []
        for top in order:
            names = sorted(name for t, name in on_floor if t == top)
            if names:
                groups.append(f"{top}: {' '.join(names)}")
        lines.append(f"{floor:2}  " + " · ".join(groups))
    lines.append("```")
    return "\n".join(lines) + "\n"


class Allowed:
    """What each area's "may use" cell lets it link: (top, area) pairs, (top, None) for a whole top."""

    def __init__(self, docs):
        self.docs = docs
        self.memo = {}

    def of(self, top, area):
        key = (top, area)
        if key not in self.memo:
            self.memo[key] = set()
            self.memo[key] = self.parse(top, area)
        return self.memo[key]

    def below(self, top, area):
        allowed = {(top, area)}
        for other_top, other in self.of(top, area):
            if other is None:
                allowed.add((other_top, None))
            else:
                allowed |= self.below(other_top, other)
        return allowed

    def parse(self, top, area):
        readme = self.docs[top]
        cell = readme.rows[area].replace("`", "")
        allowed = set()
        scope = top
        for item in (i.strip() for i in cell.split(",")):
            for alias, name in ALIASES.items():
                item = item.replace(alias, name)
            if item in EXTERNAL:
                continue
            if item == "all of the above":
                names = list(readme.rows)
                allowed |= {(top, n) for n in names[: names.index(area)]}
                continue
            expand = item.endswith(" and below")
            words = re.split(r"\s+and\s+|\s+", item.removesuffix(" and below"))
            if words[0] in self.docs:
                scope = words.pop(0)
                if not words:
                    allowed.add((scope, None))
                    continue
            for word in words:
                where = scope if word in self.docs[scope].rows else top
                if word not in self.docs[where].rows:
                    raise MapError(f"{top}/README.md: `{area}` may use \"{word}\", which is no area of ours")
                allowed |= self.below(where, word) if expand else {(where, word)}
        return allowed


def readme_map(path):
    text = path.read_text()
    if MAP_HEADING not in text:
        raise MapError(f"{path.name} has no \"{MAP_HEADING}\" section")
    after = text.split(MAP_HEADING, 1)[1]
    block = re.search(r"^```text\n.*?^```\n", after, re.S | re.M)
    if not block:
        raise MapError(f"the \"{MAP_HEADING}\" section of {path.name} holds no map block")
    return block.group(0)


def check(graph, docs, root):
    errors = []
    written = readme_map(root / "README.md")
    built = render(graph)
    if written != built:
        diff = difflib.unified_diff(
            written.splitlines(), built.splitlines(), "README.md", "the build", lineterm=""
        )
        errors.append("README.md's map is not the build's (scripts/layers.py prints it):\n" + "\n".join(diff))
    for a, b in graph.cycles:
        errors.append(f"{'/'.join(a)} and {'/'.join(b)} link each other, so they stand on one floor")
    for top, readme in docs.items():
        built_areas = {name for t, name in graph.floors if t == top}
        for name in sorted(built_areas - set(readme.rows)):
            errors.append(f"{top}/{name} has no row in {top}/README.md")
        for name in sorted(set(readme.rows) - built_areas):
            errors.append(f"{top}/README.md has a row for `{name}`, which the build has no area for")
    allowed = Allowed(docs)
    for area in sorted(graph.floors):
        if area[1] not in docs[area[0]].rows:
            continue
        may_use = allowed.of(*area)
        for other in sorted(graph.links(area)):
            if other not in may_use and (other[0], None) not in may_use:
                errors.append(
                    f"{'/'.join(area)} links {'/'.join(other)}, which its row in {area[0]}/README.md does not allow"
                )
            if graph.floors[other] >= graph.floors[area]:
                errors.append(f"{'/'.join(area)} links {'/'.join(other)} on its own floor or above")
    return errors


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", type=Path, default=SOURCE / "build/default", help="configured build folder")
    parser.add_argument("--check", action="store_true", help="compare the READMEs with the build")
    args = parser.parse_args()
    try:
        build = args.build.resolve()
        docs = readmes(SOURCE)
        graph = Graph(codemodel(build), os.path.relpath(build, SOURCE) + "/", docs)
        if not args.check:
            sys.stdout.write(render(graph))
            return 0
        errors = check(graph, docs, SOURCE)
    except MapError as error:
        print(f"layers.py: {error}", file=sys.stderr)
        return 1
    for error in errors:
        print(error, file=sys.stderr)
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
