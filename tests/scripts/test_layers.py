"""scripts/layers.py over small made-up trees: the "may use" cells it reads and the faults it finds."""
import sys
import tempfile
import textwrap
import unittest
from pathlib import Path

# No compiled copy of the script in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "scripts"))
import layers  # noqa: E402


def write_tree(root, tables, root_map=None):
    """Top folders with an area table each ({top: {area: may use}}) and the root README."""
    for top, rows in tables.items():
        (root / top).mkdir()
        lines = ["# " + top, "", "| area | what lives there | may use |", "|---|---|---|"]
        lines += [f"| `{area}` | things | {may_use} |" for area, may_use in rows.items()]
        (root / top / "README.md").write_text("\n".join(lines) + "\n")
    if root_map is not None:
        (root / "README.md").write_text(f"# Top\n\n{layers.MAP_HEADING}\n\nText.\n\n{root_map}\n## Next\n")
    return layers.readmes(root)


def targets(links):
    """File API targets of static libraries {"top/area": [what it links, whole closure]}."""
    made = []
    for area, closure in links.items():
        parts = area.split("/")
        source = "/".join(parts[:1] + (["src"] if parts[0] == "ulvo" else []) + parts[1:] + ["a.cpp"])
        made.append({"id": area, "type": "STATIC_LIBRARY", "sources": [{"path": source}],
                     "dependencies": [{"id": d} for d in closure]})
    return made


LIBRARY = {
    "core": "platform",
    "io": "core",
    "fs": "io, core",
    "xml": "io",
    "archive": "fs, xml and below",
    "gui": "all of the above, cairo",
}


class MayUseCells(unittest.TestCase):
    def allowed(self, cell):
        with tempfile.TemporaryDirectory() as folder:
            docs = write_tree(Path(folder), {"ulvo": LIBRARY, "platform": {"os": "system libraries", "crash": "`os`"},
                                             "app": {"theme": "ulvo", "dock": "theme", "shell": cell}})
            return layers.Allowed(docs).of("app", "shell")

    def test_cells(self):
        cases = [
            ("dock, theme, ulvo", {("app", "dock"), ("app", "theme"), ("ulvo", None)}),
            # Areas after a top folder's name are its areas until the next top folder.
            ("dock, ulvo `io`, `fs`, platform", {("app", "dock"), ("ulvo", "io"), ("ulvo", "fs"), ("platform", None)}),
            ("ulvo io and xml, platform `os` and `crash`",
             {("ulvo", "io"), ("ulvo", "xml"), ("platform", "os"), ("platform", "crash")}),
            ("general library `core`", {("ulvo", "core")}),
            # "and below" takes what the named area may use, down to whole top folders.
            ("ulvo xml and below", {("ulvo", "xml"), ("ulvo", "io"), ("ulvo", "core"), ("platform", None)}),
            ("ulvo archive and below", {("ulvo", a) for a in ("archive", "fs", "xml", "io", "core")} | {("platform", None)}),
            ("theme, zlib", {("app", "theme")}),
        ]
        for cell, expected in cases:
            with self.subTest(cell=cell):
                self.assertEqual(self.allowed(cell), expected)

    def test_all_of_the_above_is_every_row_before_it(self):
        with tempfile.TemporaryDirectory() as folder:
            docs = write_tree(Path(folder), {"ulvo": LIBRARY, "platform": {"os": "system libraries"}})
        self.assertEqual(layers.Allowed(docs).of("ulvo", "gui"), {("ulvo", a) for a in ("core", "io", "fs", "xml", "archive")})

    def test_a_name_that_is_no_area_is_an_error(self):
        with self.assertRaisesRegex(layers.MapError, 'may use "ruler"'):
            self.allowed("dock, ulvo ruler")


class MapCheck(unittest.TestCase):
    TABLES = {"ulvo": {"core": "system libraries", "io": "core", "gui": "io"},
              "app": {"theme": "ulvo `gui`", "dock": "theme, ulvo"}}
    LINKS = {"ulvo/core": [], "ulvo/io": ["ulvo/core"], "ulvo/gui": ["ulvo/io", "ulvo/core"],
             "app/theme": ["ulvo/gui", "ulvo/io", "ulvo/core"],
             "app/dock": ["app/theme", "ulvo/gui", "ulvo/io", "ulvo/core"]}
    MAP = textwrap.dedent("""\
        ```text
         0  ulvo: core
         1  ulvo: io
         2  ulvo: gui
         3  app: theme
         4  app: dock
        ```
        """)

    def errors(self, tables=None, links=None, root_map=None):
        with tempfile.TemporaryDirectory() as folder:
            root = Path(folder)
            docs = write_tree(root, tables or self.TABLES, self.MAP if root_map is None else root_map)
            graph = layers.Graph(targets(links or self.LINKS), "build/default/", docs)
            return layers.check(graph, docs, root)

    def test_a_tree_that_agrees_has_no_errors(self):
        self.assertEqual(self.errors(), [])

    def test_build_tests_and_generated_sources_are_no_areas(self):
        made = targets(self.LINKS) + [
            {"id": "support", "type": "STATIC_LIBRARY", "sources": [{"path": "tests/support/sim/s.cpp"}]},
            {"id": "pch", "type": "STATIC_LIBRARY", "sources": [{"path": "build/default/pch.cpp"}]},
            {"id": "program", "type": "EXECUTABLE", "sources": [{"path": "app/main/main.cpp"}]}]
        with tempfile.TemporaryDirectory() as folder:
            docs = write_tree(Path(folder), self.TABLES)
            graph = layers.Graph(made, "build/default/", docs)
        self.assertEqual(set(graph.floors), set(tuple(a.split("/")) for a in self.LINKS))

    def test_faults(self):
        dock_uses_core = dict(self.LINKS, **{"app/dock": ["app/theme", "ulvo/gui", "ulvo/io", "ulvo/core", "ulvo/new"],
                                             "ulvo/new": ["ulvo/core"]})
        cycle = dict(self.LINKS, **{"ulvo/core": ["ulvo/io"]})
        cases = [
            ("a map that is not the build's", {"root_map": self.MAP.replace("4  app: dock", "4  app: dock shell")},
             "README.md's map is not the build's"),
            ("a link the row does not allow",
             {"tables": {"ulvo": self.TABLES["ulvo"], "app": {"theme": "ulvo `io`", "dock": "theme, ulvo"}}},
             "app/theme links ulvo/gui, which its row in app/README.md does not allow"),
            ("an area without a row", {"links": dock_uses_core}, "ulvo/new has no row in ulvo/README.md"),
            ("a row without an area",
             {"tables": {"ulvo": dict(self.TABLES["ulvo"], old="core"), "app": self.TABLES["app"]}},
             "ulvo/README.md has a row for `old`"),
            ("two areas that link each other", {"links": cycle}, "ulvo/core and ulvo/io link each other"),
        ]
        for name, fault, expected in cases:
            with self.subTest(name):
                self.assertTrue(any(expected in e for e in self.errors(**fault)), self.errors(**fault))


if __name__ == "__main__":
    unittest.main()
