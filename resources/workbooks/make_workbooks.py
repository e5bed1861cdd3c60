#!/usr/bin/env python3
"""Builds the workbooks and read-only settings files that stand beside the program.

Sources (this folder, all text):
  language.tsv        the 105 user-interface texts in the sixteen languages
  no-spreadsheet.tsv  the Language.ini texts, one per language key
  slots.tsv           the default result-slot table of Output.xls
  layout.py           the cell map and page layout of the report templates
  Report.bas          the template macro that shows the graph picture

The workbooks are first written as flat ODF spreadsheets, then converted to
Excel 97 workbooks by one run of the office, headless, with a private profile.
The office writes no macros into Excel 97 workbooks, so vbaproject.py adds the
macro module to the two picture templates afterwards.
Usage: make_workbooks.py --out DIR --work DIR --soffice PATH --revision TEXT --part TEXT
"""
import argparse
import csv
import os
import sys
from pathlib import Path
from xml.sax.saxutils import escape

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
import layout  # noqa: E402
import office  # noqa: E402
import vbaproject  # noqa: E402

LANGUAGE_INI_KEYS = ["JAPANESE", "ENGLISH", "GERMAN", "FRANCAIS", "ITALIAN", "SPANISH",
                     "PORTUGUESE", "KOREAN", "TAIWANESE", "CHINESE", "CZECH", "POLISH",
                     "HUNGARIAN", "TURKISH", "SWEDISH", "DUTCH"]
LANGUAGE_HEADINGS = ["Japanese", "English", "German", "French", "Italian", "Spanish", "Portuguese",
                     "Korean", "Chinese (traditional)", "Chinese (simplified)", "Czech", "Polish",
                     "Hungarian", "Turkish", "Swedish", "Dutch"]
TEMPLATES = ["Tornaview_1_1", "Tornaview_1_2", "Tornaview_2_1", "Tornaview_2_2"]


def read_tsv(name):
    with open(HERE / name, encoding="utf-8", newline="") as f:
        rows = [r for r in csv.reader(f, delimiter="\t", quoting=csv.QUOTE_NONE)
                if r and not r[0].startswith("#")]
    return rows[0], rows[1:]


# ---------------------------------------------------------------- flat ODF --

NAMESPACES = {
    "office": "urn:oasis:names:tc:opendocument:xmlns:office:1.0",
    "style": "urn:oasis:names:tc:opendocument:xmlns:style:1.0",
    "text": "urn:oasis:names:tc:opendocument:xmlns:text:1.0",
    "table": "urn:oasis:names:tc:opendocument:xmlns:table:1.0",
    "draw": "urn:oasis:names:tc:opendocument:xmlns:drawing:1.0",
    "fo": "urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0",
    "svg": "urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0",
    "meta": "urn:oasis:names:tc:opendocument:xmlns:meta:1.0",
    "script": "urn:oasis:names:tc:opendocument:xmlns:script:1.0",
    "ooo": "http://openoffice.org/2004/office",
    "xlink": "http://www.w3.org/1999/xlink",
    "loext": "urn:org:documentfoundation:names:experimental:office:xmlns:loext:1.0",
    "of": "urn:oasis:names:tc:opendocument:xmlns:of:1.2",
}

BASE_STYLES = """
 <office:font-face-decls>
  <style:font-face style:name="Liberation Sans" svg:font-family="'Liberation Sans'" style:font-family-generic="swiss"/>
  <style:font-face style:name="Noto Sans CJK JP" svg:font-family="'Noto Sans CJK JP'" style:font-family-generic="swiss"/>
  <style:font-face style:name="DejaVu Sans" svg:font-family="'DejaVu Sans'" style:font-family-generic="swiss"/>
 </office:font-face-decls>
 <office:styles>
  <style:default-style style:family="table-cell">
   <style:text-properties style:font-name="Liberation Sans" fo:font-size="10pt"
     style:font-name-asian="Noto Sans CJK JP" style:font-size-asian="10pt"
     style:font-name-complex="DejaVu Sans" style:font-size-complex="10pt"/>
  </style:default-style>
  <style:style style:name="Default" style:family="table-cell"/>
 </office:styles>
"""


def cell_text(text, style=None):
    attrs = ' office:value-type="string"'
    if style:
        attrs += f' table:style-name="{style}"'
    paras = "".join(f"<text:p>{escape(p)}</text:p>" for p in text.split("\n"))
    return f"<table:table-cell{attrs}>{paras}</table:table-cell>"


def cell_number(value, style=None):
    attrs = f' office:value-type="float" office:value="{value}"'
    if style:
        attrs += f' table:style-name="{style}"'
    return f"<table:table-cell{attrs}><text:p>{value}</text:p></table:table-cell>"


def cell_empty(style=None):
    return f'<table:table-cell table:style-name="{style}"/>' if style else "<table:table-cell/>"


def row(cells, style=None):
    attrs = f' table:style-name="{style}"' if style else ""
    return f"<table:table-row{attrs}>{''.join(cells)}</table:table-row>"


def document(body, automatic_styles="", master_styles="", scripts=""):
    ns = " ".join(f'xmlns:{k}="{v}"' for k, v in NAMESPACES.items())
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            f'<office:document {ns} office:version="1.3" '
            'office:mimetype="application/vnd.oasis.opendocument.spreadsheet">\n'
            '<office:meta><meta:generator>make_workbooks.py</meta:generator>'
            '<meta:creation-date>2000-01-01T00:00:00</meta:creation-date></office:meta>\n'
            f"{scripts}{BASE_STYLES}"
            f"<office:automatic-styles>{automatic_styles}</office:automatic-styles>\n"
            f"<office:master-styles>{master_styles}</office:master-styles>\n"
            f"<office:body><office:spreadsheet>{body}</office:spreadsheet></office:body>\n"
            "</office:document>\n")


def column_styles(widths_mm, prefix="co"):
    return "".join(
        f'<style:style style:name="{prefix}{i}" style:family="table-column">'
        f'<style:table-column-properties fo:break-before="auto" style:column-width="{w}mm"/></style:style>'
        for i, w in enumerate(widths_mm))


def columns(widths_mm, prefix="co"):
    return "".join(f'<table:table-column table:style-name="{prefix}{i}"/>' for i in range(len(widths_mm)))


PLAIN_STYLES = """
 <style:style style:name="head" style:family="table-cell" style:parent-style-name="Default">
  <style:text-properties fo:font-weight="bold" style:font-weight-asian="bold" style:font-weight-complex="bold"/>
 </style:style>
 <style:style style:name="note" style:family="table-cell" style:parent-style-name="Default">
  <style:text-properties fo:font-style="italic" fo:color="#555555"/>
 </style:style>
"""


# ------------------------------------------------------------ the workbooks --

def language_workbook(rows):
    # Row 1 names the columns; its key cell holds no number, so it is no text row.
    widths = [12] + [45] * len(LANGUAGE_HEADINGS)
    body_rows = [row([cell_text("Key", "head")] + [cell_text(l, "head") for l in LANGUAGE_HEADINGS])]
    for r in rows:
        body_rows.append(row([cell_number(int(r[0]))] + [cell_text(t) for t in r[1:]]))
    body = (f'<table:table table:name="Language">{columns(widths)}{"".join(body_rows)}</table:table>')
    return document(body, column_styles(widths) + PLAIN_STYLES)


def output_workbook(slot_header, slot_rows):
    # Sheet "Set": key in B, value in D; the words beside them are for people.
    set_widths = [4, 10, 70, 12, 30]
    set_rows = [
        row([cell_empty(), cell_text("Key", "head"), cell_text("Setting", "head"),
             cell_text("Value", "head"), cell_text("Range", "head")]),
        row([cell_empty(), cell_number(1), cell_text("Comment lines on the report and in the comment dialog"),
             cell_number(layout.COMMENT_LINES), cell_text("0 to 6")]),
        row([cell_empty(), cell_number(2), cell_text("Comment dialog text size, in tenths of the caption font"),
             cell_number(layout.COMMENT_FONT_SCALE), cell_text("10 to 50")]),
    ]
    set_sheet = f'<table:table table:name="Set">{columns(set_widths, "cs")}{"".join(set_rows)}</table:table>'

    # Sheet "Other": the block starts at the first row whose B holds 1 or more;
    # its rows are the 30 parameters, its columns E to Y the 21 result sets.
    set_names = slot_header[2:]
    other_widths = [4, 8, 12, 24] + [14] * len(set_names)
    head = [cell_empty(), cell_text("No.", "head"), cell_text("Parameter", "head"),
            cell_text("Heading", "head")] + [cell_text(n, "wrap") for n in set_names]
    other_rows = [
        row([cell_empty(), cell_empty(), cell_text(
            "Result slot of each parameter per result set: 0 = not shown, 1 to 8 = slot on the panel and the report.", "note")]),
        row(head, "tall"),
    ]
    for r in slot_rows:
        j = int(r[0])
        other_rows.append(row([cell_empty(), cell_number(j + 1), cell_text(r[1]),
                               cell_text(layout.PARAMETER_HEADINGS[j])]
                              + [cell_number(int(v)) for v in r[2:]]))
    styles = (column_styles(set_widths, "cs") + column_styles(other_widths) + PLAIN_STYLES +
              '<style:style style:name="wrap" style:family="table-cell" style:parent-style-name="Default">'
              '<style:table-cell-properties fo:wrap-option="wrap" style:vertical-align="bottom"/>'
              '<style:text-properties fo:font-weight="bold"/></style:style>'
              '<style:style style:name="tall" style:family="table-row">'
              '<style:table-row-properties style:row-height="16mm"/></style:style>')
    other_sheet = f'<table:table table:name="Other">{columns(other_widths)}{"".join(other_rows)}</table:table>'
    return document(set_sheet + other_sheet, styles)


def template_workbook(with_picture, paper, macro):
    return document(layout.template_body(with_picture, paper, row, cell_text, cell_number, cell_empty, columns),
                    layout.template_styles(paper, column_styles),
                    layout.template_master_styles(paper),
                    scripts=macro_scripts(macro) if with_picture else "")


def macro_scripts(source):
    """Embeds the Basic module, so that the formula calling it converts as a
    macro call; the Excel 97 workbook gets the module itself afterwards."""
    return ('<office:scripts><office:script script:language="ooo:Basic">'
            '<ooo:libraries><ooo:library-embedded ooo:name="Standard">'
            f'<ooo:module ooo:name="Report"><ooo:source-code>{escape(source)}</ooo:source-code></ooo:module>'
            '</ooo:library-embedded></ooo:libraries></office:script></office:scripts>\n')


# ------------------------------------------------------------ settings files --

def write_ini(path, pairs):
    """Writes KEY: value lines as UTF-16 little-endian with a byte-order mark."""
    text = "".join(f"{k}: {v}\r\n" for k, v in pairs)
    path.write_bytes(b"\xff\xfe" + text.encode("utf-16-le"))


# ---------------------------------------------------------------- the office --

def convert(soffice, profile, sources, outdir):
    """Converts every flat ODF file to an Excel 97 workbook in one office run."""
    env = dict(os.environ)
    env.pop("DISPLAY", None)
    code, output = office.run(soffice, profile, ["--convert-to", "xls:MS Excel 97", "--outdir", str(outdir)]
                              + [str(s) for s in sources], env)
    missing = [s for s in sources if not (outdir / (s.stem + ".xls")).is_file()]
    if code != 0 or missing:
        sys.stderr.write(output)
        sys.exit(f"make_workbooks: the office ({soffice}) failed to convert the workbooks "
                 f"(exit {code}; missing: {', '.join(m.stem for m in missing) or 'none'})")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", required=True, type=Path)
    ap.add_argument("--work", required=True, type=Path)
    ap.add_argument("--soffice", default="soffice")
    ap.add_argument("--revision", default="")
    ap.add_argument("--part", default="")
    args = ap.parse_args()

    fods_dir = args.work / "fods"
    xls_dir = args.work / "xls"
    for d in (fods_dir, xls_dir, args.out):
        d.mkdir(parents=True, exist_ok=True)
    for old in xls_dir.glob("*.xls"):
        old.unlink()

    _, lang_rows = read_tsv("language.tsv")
    if len(lang_rows) != 105 or any(len(r) != 17 for r in lang_rows):
        sys.exit("make_workbooks: language.tsv must hold 105 rows of a key and 16 texts")
    slot_header, slot_rows = read_tsv("slots.tsv")
    if len(slot_rows) != 30 or any(len(r) != 23 for r in slot_rows):
        sys.exit("make_workbooks: slots.tsv must hold 30 rows of 21 result sets")
    _, ini_rows = read_tsv("no-spreadsheet.tsv")
    if [r[0] for r in ini_rows] != LANGUAGE_INI_KEYS:
        sys.exit("make_workbooks: no-spreadsheet.tsv must hold the sixteen language keys in order")
    macro = (HERE / "Report.bas").read_text(encoding="utf-8")

    books = {
        "Language": language_workbook(lang_rows),
        "Output": output_workbook(slot_header, slot_rows),
    }
    for name in TEMPLATES:
        with_picture, paper = name[-3] == "2", int(name[-1]) - 1
        books[name] = template_workbook(with_picture, layout.PAPERS[paper], macro)
    sources = []
    for name, xml in books.items():
        path = fods_dir / f"{name}.fods"
        path.write_text(xml, encoding="utf-8")
        sources.append(path)

    convert(args.soffice, args.work / "profile", sources, xls_dir)
    for s in sources:
        data = (xls_dir / f"{s.stem}.xls").read_bytes()
        if s.stem.startswith("Tornaview_2_"):
            data = vbaproject.add_macro_module(data, "Report", macro)
        (args.out / f"{s.stem}.xls").write_bytes(data)
    write_ini(args.out / "Language.ini", [(r[0], r[1]) for r in ini_rows])
    write_ini(args.out / "Version.ini", [("REV", args.revision), ("QT", args.part)])


if __name__ == "__main__":
    main()
