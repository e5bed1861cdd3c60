#!/usr/bin/env python3
"""Checks that the picture templates show the graph picture by themselves.

The office, headless and with a profile of its own, runs a probe macro that
opens a template as the office server does (hidden, macros allowed), blanks
Set!M2 and reads the map column, removes "Set" and "Box", saves the report
and opens it again. With a graph file "1.bmp" in the local data folder the
picture must appear once, scaled into the frame with its proportions kept,
and be stored inside the saved report; without the file nothing appears.
Usage: check_picture.py PROGRAM_DIR WORK_DIR
"""
import re
import shutil
import struct
import sys
from pathlib import Path
from xml.sax.saxutils import escape

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "resources" / "workbooks"))
import office  # noqa: E402

HERE = Path(__file__).resolve().parent
failures = []


def fail(msg):
    failures.append(msg)


def write_bitmap(path, width, height):
    """A 24-bit bitmap file: white, with a blue ring."""
    rows = []
    for y in range(height):
        row = bytearray()
        for x in range(width):
            d = ((x - width / 2) ** 2 + (y - height / 2) ** 2) ** 0.5
            row += bytes((255, 0, 0)) if abs(d - height / 3) < 2 else b"\xff\xff\xff"
        row += b"\0" * (-len(row) % 4)
        rows.append(bytes(row))
    pixels = b"".join(reversed(rows))
    header = b"BM" + struct.pack("<IHHI", 54 + len(pixels), 0, 0, 54)
    header += struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(header + pixels)


def prepare_profile(work):
    profile = (work / "profile").resolve()
    if not (profile / "user" / "basic" / "Standard" / "script.xlb").exists():
        seed = work / "seed.csv"
        seed.write_text("1\n")
        office.run("soffice", profile, ["--convert-to", "ods", "--outdir", str(work), str(seed)])
    module = profile / "user" / "basic" / "Standard" / "Module1.xba"
    module.write_text('<?xml version="1.0" encoding="UTF-8"?>\n<!DOCTYPE script:module PUBLIC '
                      '"-//OpenOffice.org//DTD OfficeDocument 1.0//EN" "module.dtd">\n'
                      '<script:module xmlns:script="http://openoffice.org/2000/script" script:name="Module1" '
                      f'script:language="StarBasic">{escape((HERE / "probe.bas").read_text())}</script:module>\n')
    return profile


def probe(profile, template, report, data_home):
    out = report.with_suffix(".txt")
    out.unlink(missing_ok=True)
    env = {"PATH": "/usr/bin:/bin", "HOME": str(data_home.parent), "XDG_DATA_HOME": str(data_home)}
    _, output = office.run("soffice", profile, [f'macro:///Standard.Module1.Probe("{template}","{report}","{out}")'],
                           env, timeout=180)
    if not out.exists():
        fail(f"{template.name}: the probe did not finish: {output[-400:]}")
        return {}
    stages, current = {}, None
    for line in out.read_text().splitlines():
        if line.startswith("["):
            current = stages.setdefault(line.strip("[]"), {})
        elif line.startswith("shape ") and current is not None:
            name, *numbers = line.split()[1:]
            current.setdefault(name, []).append(tuple(int(n) for n in numbers))
    return stages


def check_fitted(name, stage, shapes):
    graphs, frame = shapes.get("GRAPH", []), shapes.get("GRAPH_FRAME", [None])[0]
    if len(graphs) != 1 or frame is None:
        fail(f"{name} [{stage}]: {len(graphs)} graph pictures, frame {'present' if frame else 'missing'}")
        return
    (gx, gy, gw, gh), (fx, fy, fw, fh) = graphs[0], frame
    inside = fx - 5 <= gx and fy - 5 <= gy and gx + gw <= fx + fw + 5 and gy + gh <= fy + fh + 5
    fills = abs(gw - fw) <= 250 or abs(gh - fh) <= 250  # within a few millimetres
    centred = abs((gx + gw / 2) - (fx + fw / 2)) <= 10 and abs((gy + gh / 2) - (fy + fh / 2)) <= 10
    if not (inside and fills and centred and abs(gw / gh - 4 / 3) < 0.01):
        fail(f"{name} [{stage}]: picture {graphs[0]} is not fitted into the frame {frame} at 4:3")


def embedded(profile, report, work):
    out = work / "fods"
    shutil.rmtree(out, ignore_errors=True)
    office.run("soffice", profile, ["--convert-to", "fods", "--outdir", str(out), str(report)])
    xml = (out / report.with_suffix(".fods").name).read_text()
    m = re.search(r'draw:name="GRAPH".*?<draw:image([^>]*)>(.*?)</draw:image>', xml, re.S)
    return bool(m) and "xlink:href" not in m.group(1) and "<office:binary-data>" in m.group(2)


def main():
    prog, work = Path(sys.argv[1]).resolve(), Path(sys.argv[2]).resolve()
    shutil.rmtree(work / "reports", ignore_errors=True)
    (work / "reports").mkdir(parents=True)
    profile = prepare_profile(work)
    with_graph, without_graph = work / "home" / "data", work / "empty" / "data"
    write_bitmap(with_graph / "KV-150Comm" / "1.bmp", 400, 300)
    without_graph.mkdir(parents=True, exist_ok=True)

    for name in ("Tornaview_2_1", "Tornaview_2_2"):
        report = work / "reports" / f"{name}.xls"
        stages = probe(profile, prog / f"{name}.xls", report, with_graph)
        if not stages:
            continue
        if "GRAPH" in stages.get("loaded", {}):
            fail(f"{name}: the template holds a picture before the report is built")
        check_fitted(name, "built", stages.get("built", {}))
        check_fitted(name, "reopened", stages.get("reopened", {}))
        if not embedded(profile, report, work):
            fail(f"{name}: the saved report does not carry the picture itself")

        stages = probe(profile, prog / f"{name}.xls", work / "reports" / f"{name}-none.xls", without_graph)
        if any("GRAPH" in shapes for shapes in stages.values()):
            fail(f"{name}: a picture appeared without a graph file")

    stages = probe(profile, prog / "Tornaview_1_1.xls", work / "reports" / "Tornaview_1_1.xls", with_graph)
    if any("GRAPH" in shapes for shapes in stages.values()):
        fail("Tornaview_1_1: the template without picture shows one")

    for f in failures:
        print("FAIL:", f)
    print(f"graph picture: {len(failures)} problem(s)")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
