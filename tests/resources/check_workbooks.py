#!/usr/bin/env python3
"""Opens every shipped workbook in the office and checks what the program reads.

The office (headless, with a profile of its own under WORK_DIR) converts the
.xls files of the program folder to flat ODF in one run; the checks then read
the sheets, cells, drawing objects and page sizes from that XML, the way the
program reads the workbooks: numbers in key cells rounded half away from
zero, addresses trimmed.
Usage: check_workbooks.py SOURCE_DIR PROGRAM_DIR WORK_DIR
"""
import csv
import re
import shutil
import subprocess
import sys
import xml.etree.ElementTree as ET
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "resources" / "workbooks"))
import office  # noqa: E402

NS = {
    "office": "urn:oasis:names:tc:opendocument:xmlns:office:1.0",
    "style": "urn:oasis:names:tc:opendocument:xmlns:style:1.0",
    "table": "urn:oasis:names:tc:opendocument:xmlns:table:1.0",
    "text": "urn:oasis:names:tc:opendocument:xmlns:text:1.0",
    "draw": "urn:oasis:names:tc:opendocument:xmlns:drawing:1.0",
}
WORKBOOKS = ["Language", "Output", "Tornaview_1_1", "Tornaview_1_2", "Tornaview_2_1", "Tornaview_2_2"]
PAPERS = {"1": ("A4", 210.0, 297.0), "2": ("Letter", 215.9, 279.4)}

failures = []


def fail(msg):
    failures.append(msg)


def q(prefix, name):
    return f"{{{NS[prefix]}}}{name}"


class Sheet:
    """Cells (row, column) from 1, as text and as number, and the named shapes."""

    def __init__(self, table):
        self.name = table.get(q("table", "name"))
        self.text, self.number = {}, {}
        self.shapes = {}
        for shape in table.iter():
            name = shape.get(q("draw", "name"))
            if name:
                self.shapes[name] = "\n".join("".join(p.itertext()) for p in shape.iter(q("text", "p")))
        r = 0
        for row in table.iter(q("table", "table-row")):
            reps = int(row.get(q("table", "number-rows-repeated"), "1"))
            if reps > 1000:
                break
            for _ in range(reps):
                r += 1
                c = 0
                for cell in row:
                    n = int(cell.get(q("table", "number-columns-repeated"), "1"))
                    if n > 200:
                        break
                    for _ in range(n):
                        c += 1
                        if cell.tag == q("table", "table-cell"):
                            text = "\n".join("".join(p.itertext()) for p in cell.findall(q("text", "p")))
                            if text:
                                self.text[(r, c)] = text
                            if cell.get(q("office", "value-type")) == "float":
                                self.number[(r, c)] = float(cell.get(q("office", "value")))
        self.rows = r

    def key(self, r, col):
        """A key cell as the program reads it: its number rounded half away from zero."""
        v = self.number.get((r, col_index(col)), 0.0)
        return int(v + 0.5) if v >= 0 else -int(-v + 0.5)

    def address(self, r, col):
        return self.text.get((r, col_index(col)), "").strip(" ")


def col_index(letter):
    return ord(letter) - ord("A") + 1


def load(path):
    root = ET.parse(path).getroot()
    sheets = {t.get(q("table", "name")): Sheet(t) for t in root.iter(q("table", "table"))}
    return sheets


def read_tsv(path):
    with open(path, encoding="utf-8", newline="") as f:
        return [r for r in csv.reader(f, delimiter="\t", quoting=csv.QUOTE_NONE) if r and not r[0].startswith("#")]


def convert(prog, work, fmt, names):
    out = work / fmt
    shutil.rmtree(out, ignore_errors=True)
    out.mkdir(parents=True)
    code, output = office.run("soffice", work / "profile", ["--convert-to", fmt, "--outdir", str(out)]
                              + [str(prog / f"{w}.xls") for w in names], timeout=240)
    if code != 0:
        sys.exit(f"the office could not open the workbooks: {output}")
    return out


def check_language(sheets, src):
    if list(sheets) != ["Language"]:
        fail(f"Language.xls has sheets {list(sheets)}")
    sheet = sheets.get("Language")
    if not sheet:
        return
    expected = {int(r[0]): r[1:] for r in read_tsv(src / "language.tsv")[1:]}
    found = {}
    for r in range(1, sheet.rows + 1):
        n = sheet.key(r, "A")
        if 1 <= n <= 105:
            if n in found:
                fail(f"Language.xls holds key {n} twice")
            found[n] = [sheet.text.get((r, c), "") for c in range(2, 18)]
    if sorted(found) != list(range(1, 106)):
        fail(f"Language.xls keys are not 1 to 105 (found {len(found)})")
    for n, texts in expected.items():
        if found.get(n) != texts:
            fail(f"Language.xls row of key {n} differs from language.tsv: {found.get(n)}")


def check_output(sheets, src):
    if sorted(sheets) != ["Other", "Set"]:
        fail(f"Output.xls has sheets {list(sheets)}")
        return
    settings = {}
    s = sheets["Set"]
    for r in range(1, s.rows + 1):
        n = s.key(r, "B")
        if n in (1, 2):
            settings[n] = s.key(r, "D")
    if not 0 <= settings.get(1, -1) <= 6 or not 10 <= settings.get(2, -1) <= 50:
        fail(f"Output.xls Set holds comment lines / font scale {settings}, outside 0..6 / 10..50")

    o = sheets["Other"]
    start = next((r for r in range(1, o.rows + 1) if o.key(r, "B") >= 1), None)
    if start is None:
        fail("Output.xls Other has no row whose B starts the slot table")
        return
    table = [[o.key(start + j, chr(ord("E") + k)) for j in range(30)] for k in range(21)]
    expected = [[int(row[2 + k]) for row in read_tsv(src / "slots.tsv")[1:]] for k in range(21)]
    if table != expected:
        fail("Output.xls slot table differs from slots.tsv")
    for k, slots in enumerate(table):
        used = [v for v in slots if v]
        if any(not 0 <= v <= 8 for v in slots):
            fail(f"result set {k} holds a slot outside 0..8: {slots}")
        if len(used) != len(set(used)) or sorted(used) != list(range(1, len(used) + 1)):
            fail(f"result set {k} does not fill slots 1 upwards, each once: {slots}")
        if not used:
            fail(f"result set {k} shows no parameter")


def page_size(pdf):
    """Width and height in mm of the second page of a PDF: the sheet "Round"."""
    info = subprocess.run(["pdfinfo", "-f", "2", "-l", "2", str(pdf)], stdout=subprocess.PIPE,
                          text=True, check=True).stdout
    w, h = re.search(r"Page\s+2 size:\s+([\d.]+) x ([\d.]+) pts", info).groups()
    return float(w) * 25.4 / 72, float(h) * 25.4 / 72


def check_template(name, sheets, pdf):
    with_picture, paper = name[-3] == "2", PAPERS[name[-1]]
    if sorted(sheets) != ["Box", "Round", "Set"]:
        fail(f"{name}: sheets are {list(sheets)}, not Set, Round and Box")
        return
    s = sheets["Set"]
    maps = {"title": {}, "comment": {}, "other": {}}
    for r in range(1, s.rows + 1):
        n = s.key(r, "B")
        if 1 <= n <= 26:
            maps["title"][n - 1] = s.address(r, "D")
            maps["comment"][n - 1] = s.address(r, "E")
        n = s.key(r, "G")
        if 1 <= n <= 4:
            maps["other"][n - 1] = s.address(r, "I")
    cells = [a for m in maps.values() for a in m.values() if a]
    for group, count in (("title", 26), ("comment", 26)):
        missing = [i for i in range(count) if not maps[group].get(i)]
        if missing:
            fail(f"{name}: {group} slots {missing} have no cell on Round")
    if [i for i in (1, 2, 3) if not maps["other"].get(i)]:
        fail(f"{name}: the section headings (other slots 1 to 3) have no cell")
    bad = [a for a in cells if not re.fullmatch(r"[A-Z]{1,2}[1-9][0-9]*", a)]
    if bad:
        fail(f"{name}: cell map holds addresses that are not cells: {bad}")
    if len(cells) != len(set(cells)):
        fail(f"{name}: two slots share a cell: {sorted(a for a in cells if cells.count(a) > 1)}")

    shapes = sheets["Round"].shapes
    wanted = {"OTHER_BOX_1"} | ({"GRAPH_FRAME", "TEXT_BOX_1_17", "TEXT_BOX_2_17"} if with_picture else set())
    if not wanted <= set(shapes):
        fail(f"{name}: Round lacks drawing objects {sorted(wanted - set(shapes))}")
    if not with_picture and "GRAPH_FRAME" in shapes:
        fail(f"{name}: a template without picture has a graph frame")
    boxes = [n for n in shapes if re.fullmatch(r"(TEXT_BOX_[12]_|OTHER_BOX_)\d+", n)]
    for box in boxes:
        slot = int(box.rsplit("_", 1)[1])
        if not 1 <= slot <= (4 if box.startswith("OTHER") else 26):
            fail(f"{name}: text box {box} names no slot")

    # Set, Round and Box each print on one page, in that order.
    w, h = page_size(pdf)
    if abs(w - paper[1]) > 1 or abs(h - paper[2]) > 1:
        fail(f"{name}: Round prints on {w:.1f} x {h:.1f} mm, not {paper[0]}")


def main():
    src, prog, work = Path(sys.argv[1]), Path(sys.argv[2]), Path(sys.argv[3])
    for w in WORKBOOKS:
        path = prog / f"{w}.xls"
        if not path.is_file() or path.read_bytes()[:8] != bytes.fromhex("d0cf11e0a1b11ae1"):
            fail(f"{path} is missing or not an Excel 97 workbook")
    if failures:
        print("\n".join("FAIL: " + f for f in failures))
        sys.exit(1)
    out = convert(prog, work, "fods", WORKBOOKS)
    pdfs = convert(prog, work, "pdf", WORKBOOKS[2:])
    for w in WORKBOOKS:
        sheets = load(out / f"{w}.fods")
        if w == "Language":
            check_language(sheets, src)
        elif w == "Output":
            check_output(sheets, src)
        else:
            check_template(w, sheets, pdfs / f"{w}.pdf")
    for f in failures:
        print("FAIL:", f)
    print(f"workbooks: {len(failures)} problem(s)")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
