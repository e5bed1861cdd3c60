"""Layout of the report templates and the fixed words of the output workbook.

A template has three sheets:
  Set    the cell map: for the title and comment groups, column B holds the
         slot number (1 to 26), D the cell on "Round" for the title text and
         E the one for the comment text; for the other group, G holds the slot
         number (1 to 4) and I the cell.
  Round  the printed report.
  Box    notes on the text boxes of "Round"; the program blanks D2, E2, I2.
"Set" and "Box" are removed from every report before it is printed or saved.
"""
from xml.sax.saxutils import escape

COMMENT_LINES = 6          # Output.xls, Set, key 1
COMMENT_FONT_SCALE = 10    # Output.xls, Set, key 2 (tenths of the caption font)

# Paper: name, width and height in millimetres.
PAPERS = [("A4", 210.0, 297.0), ("Letter", 215.9, 279.4)]
MARGIN_X, MARGIN_Y = 15.0, 12.0

# What the heading of each of the 30 parameters says (for people reading
# Output.xls; the program takes the words from the language workbook).
PARAMETER_HEADINGS = (["Peak"] + [""] * 4 + ["Valley"] + [""] * 4 + ["Mean roundness", "", "",
                      "Mean flatness", "", "", "Peak count"] + ["Eccentricity"] * 4 +
                      ["Maximum", "Minimum", "Angle", "Start angle", "End angle"] +
                      ["Concentricity"] * 4)

# The grid of "Round": label and value columns on the left (A, B) and on the
# right (D, E), with a narrow gap (C) between them, as shares of the width.
COLUMN_SHARES = [0.21, 0.28, 0.03, 0.20, 0.28]

# Rows of "Round": (row number, what it holds). Heights depend on the layout.
TITLE_ROWS = (1, 2)
STAMP_ROWS = (4, 5, 6)              # date and time, work name, operator
COMMENT_HEAD = 8
COMMENT_ROWS = tuple(range(9, 15))  # six comment lines
SECTION_HEAD = 16                   # conditions (left), results (right)
CONDITION_ROWS = tuple(range(17, 24))
RESULT_ROWS = tuple(range(17, 27))  # item, judgement, eight result slots
LAST_TEXT_ROW = 26


def cell_map():
    """The cell of "Round" for each slot: (title cells, comment cells, other cells)."""
    title, comment = [None] * 26, [None] * 26
    for slot, r in zip((0, 1, 2), STAMP_ROWS):
        title[slot], comment[slot] = f"A{r}", f"B{r}"
    for i, r in enumerate(COMMENT_ROWS):
        title[3 + i], comment[3 + i] = f"A{r}", f"B{r}"
    for i, r in enumerate(CONDITION_ROWS):
        title[9 + i], comment[9 + i] = f"A{r}", f"B{r}"
    for i, r in enumerate(RESULT_ROWS):
        title[16 + i], comment[16 + i] = f"D{r}", f"E{r}"
    # The report title goes to its text box only; the three section headings
    # stand above their blocks.
    other = [None, f"D{SECTION_HEAD}", f"A{SECTION_HEAD}", f"A{COMMENT_HEAD}"]
    return title, comment, other


SLOT_NOTES = (["Date and time", "Work name", "Operator"] +
              [f"Comment line {i + 1}" for i in range(6)] +
              ["Filter", "Band", "Magnification", "Reference circle", "Tolerance",
               "Eccentricity correction", "Data number", "Measurement item and value",
               "Judgement"] + [f"Result slot {i + 1}" for i in range(8)])
OTHER_NOTES = ["Report title (text box only)", "Results heading", "Conditions heading",
               "Comment heading"]


def row_heights(with_picture):
    line = 5.5 if with_picture else 7.0
    heights = {1: 9.0, 2: 9.0, 3: 3.0, 7: 3.0, COMMENT_HEAD: 7.0, 15: 3.0, SECTION_HEAD: 7.0, 27: 5.0}
    for r in STAMP_ROWS + COMMENT_ROWS + RESULT_ROWS:
        heights[r] = line
    return [heights[r] for r in range(1, 28)]


def widths(paper):
    usable = paper[1] - 2 * MARGIN_X
    return [round(usable * s, 2) for s in COLUMN_SHARES]


def graph_frame(paper):
    """The frame of the graph picture below the texts: x, y, width, height in mm."""
    usable_w = paper[1] - 2 * MARGIN_X
    usable_h = paper[2] - 2 * MARGIN_Y
    top = sum(row_heights(True))
    caption = 10.0
    return 0.0, top, usable_w, round(usable_h - top - caption - 2.0, 1)


def template_styles(paper, column_styles):
    name, w, h = paper
    cells = """
 <style:style style:name="label" style:family="table-cell" style:parent-style-name="Default">
  <style:table-cell-properties style:vertical-align="middle" fo:padding-left="1mm"/>
  <style:text-properties fo:color="#333333"/>
 </style:style>
 <style:style style:name="value" style:family="table-cell" style:parent-style-name="Default">
  <style:table-cell-properties style:vertical-align="middle" fo:border-bottom="0.2pt solid #999999" fo:padding-left="1mm"/>
 </style:style>
 <style:style style:name="section" style:family="table-cell" style:parent-style-name="Default">
  <style:table-cell-properties style:vertical-align="bottom" fo:border-bottom="1pt solid #000000"/>
  <style:text-properties fo:font-size="11pt" fo:font-weight="bold" style:font-size-asian="11pt"
    style:font-weight-asian="bold" style:font-size-complex="11pt" style:font-weight-complex="bold"/>
 </style:style>
 <style:style style:name="head" style:family="table-cell" style:parent-style-name="Default">
  <style:text-properties fo:font-weight="bold" style:font-weight-asian="bold"/>
 </style:style>
 <style:style style:name="box" style:family="graphic">
  <style:graphic-properties draw:stroke="none" draw:fill="none" draw:textarea-vertical-align="middle"
    draw:textarea-horizontal-align="center" draw:auto-grow-height="false" draw:auto-grow-width="false"
    fo:padding-top="0mm" fo:padding-bottom="0mm" fo:padding-left="0mm" fo:padding-right="0mm"/>
  <style:paragraph-properties fo:text-align="center"/>
  <style:text-properties fo:font-size="16pt" fo:font-weight="bold" style:font-name-asian="Noto Sans CJK JP"
    style:font-size-asian="16pt" style:font-weight-asian="bold"/>
 </style:style>
 <style:style style:name="caption" style:family="graphic">
  <style:graphic-properties draw:stroke="none" draw:fill="none" draw:textarea-vertical-align="middle"
    draw:textarea-horizontal-align="center" draw:auto-grow-height="false" draw:auto-grow-width="false"/>
 </style:style>

 <style:style style:name="box-text" style:family="text">
  <style:text-properties style:font-name="Liberation Sans" fo:font-size="16pt" fo:font-weight="bold"
    style:font-name-asian="Noto Sans CJK JP" style:font-size-asian="16pt" style:font-weight-asian="bold"/>
 </style:style>
 <style:style style:name="caption-text" style:family="text">
  <style:text-properties style:font-name="Liberation Sans" fo:font-size="11pt" fo:font-weight="bold"
    style:font-name-asian="Noto Sans CJK JP" style:font-size-asian="11pt" style:font-weight-asian="bold"/>
 </style:style>
 <style:style style:name="centre" style:family="paragraph"><style:paragraph-properties fo:text-align="center"/></style:style>
 <style:style style:name="frame" style:family="graphic">
  <style:graphic-properties draw:stroke="solid" svg:stroke-width="0.2mm" svg:stroke-color="#808080" draw:fill="none"/>
 </style:style>
 <style:style style:name="report" style:family="table" style:master-page-name="Report">
  <style:table-properties table:display="true"/>
 </style:style>
 <style:style style:name="work" style:family="table" style:master-page-name="Default">
  <style:table-properties table:display="true"/>
 </style:style>
"""
    rows = ""
    for pic in (False, True):
        for i, ht in enumerate(row_heights(pic)):
            rows += (f'<style:style style:name="r{int(pic)}_{i + 1}" style:family="table-row">'
                     f'<style:table-row-properties style:row-height="{ht}mm" style:use-optimal-row-height="false"/>'
                     '</style:style>')
    page = (f'<style:page-layout style:name="page"><style:page-layout-properties fo:page-width="{w}mm" '
            f'fo:page-height="{h}mm" style:print-orientation="portrait" fo:margin-top="{MARGIN_Y}mm" '
            f'fo:margin-bottom="{MARGIN_Y}mm" fo:margin-left="{MARGIN_X}mm" fo:margin-right="{MARGIN_X}mm" '
            'style:scale-to-pages="1" style:print="objects charts drawings" style:print-page-order="ttb"/>'
            '<style:header-style/><style:footer-style/></style:page-layout>')
    return (cells + rows + column_styles(widths(paper), "rc") +
            column_styles([4, 10, 42, 16, 16, 4, 10, 42, 16], "sc") + page)


def template_master_styles(paper):
    return ('<style:master-page style:name="Report" style:page-layout-name="page">'
            '<style:header style:display="false"/><style:footer style:display="false"/></style:master-page>'
            '<style:master-page style:name="Default" style:page-layout-name="page"/>')


def text_box(name, x, y, w, h, text, style="box", para="centre"):
    # The text carries its own font: Excel 97 workbooks keep the formatting
    # of a text box's characters, not that of the box.
    font = style + "-text"
    return (f'<draw:frame draw:name="{name}" draw:style-name="{style}" svg:x="{x}mm" svg:y="{y}mm" '
            f'svg:width="{w}mm" svg:height="{h}mm"><draw:text-box>'
            f'<text:p text:style-name="{para}"><text:span text:style-name="{font}">{escape(text) or " "}'
            '</text:span></text:p></draw:text-box></draw:frame>')


def template_body(with_picture, paper, row, cell_text, cell_number, cell_empty, columns):
    title, comment, other = cell_map()
    pic = int(with_picture)
    usable_w = paper[1] - 2 * MARGIN_X

    # Sheet "Set": the cell map.
    set_rows = [row([cell_empty(), cell_text("Slot", "head"), cell_text("Contents", "head"),
                     cell_text("Title cell", "head"), cell_text("Comment cell", "head"), cell_empty(),
                     cell_text("Slot", "head"), cell_text("Contents", "head"), cell_text("Cell", "head")])]
    for i in range(26):
        cells = [cell_empty(), cell_number(i + 1), cell_text(SLOT_NOTES[i]),
                 cell_text(title[i]) if title[i] else cell_empty(),
                 cell_text(comment[i]) if comment[i] else cell_empty()]
        if i < 4:
            cells += [cell_empty(), cell_number(i + 1), cell_text(OTHER_NOTES[i]),
                      cell_text(other[i]) if other[i] else cell_empty()]
        set_rows.append(row(cells))
    if with_picture:
        # The formula that shows the graph picture when the program blanks M2
        # and then reads the map; it gives 0, so this is no map row.
        set_rows.append(row([cell_empty(),
                             '<table:table-cell table:formula="of:=SHOWGRAPH([.M2])" office:value-type="float" '
                             'office:value="0"><text:p>0</text:p></table:table-cell>',
                             cell_text("Graph picture (formula, blank M2 to show it)")]))
    set_sheet = (f'<table:table table:name="Set" table:style-name="work">{columns([0] * 9, "sc")}'
                 f'{"".join(set_rows)}</table:table>')

    # Sheet "Round": the report. Every cell that receives a text carries the
    # style of its role; the rest stays empty.
    styles = {}
    for r in STAMP_ROWS + COMMENT_ROWS + CONDITION_ROWS:
        styles[(r, "A")], styles[(r, "B")] = "label", "value"
    for r in RESULT_ROWS:
        styles[(r, "D")], styles[(r, "E")] = "label", "value"
    for cell in (f"A{COMMENT_HEAD}", f"A{SECTION_HEAD}", f"D{SECTION_HEAD}"):
        styles[(int(cell[1:]), cell[0])] = "section"
    round_rows = []
    for r in range(1, 28):
        cells = []
        for col in "ABCDE":
            st = styles.get((r, col))
            # Comment lines run across the whole width.
            if r in COMMENT_ROWS and col == "B":
                cells.append(f'<table:table-cell table:style-name="value" table:number-columns-spanned="4"/>'
                             + "<table:covered-table-cell/>" * 3)
                break
            if r in (COMMENT_HEAD,) and col == "A":
                cells.append('<table:table-cell table:style-name="section" table:number-columns-spanned="5"/>'
                             + "<table:covered-table-cell/>" * 4)
                break
            if r == SECTION_HEAD and col in "AD":
                cells.append('<table:table-cell table:style-name="section" table:number-columns-spanned="2"/>'
                             '<table:covered-table-cell/>')
                continue
            if r == SECTION_HEAD and col in "BE":
                continue
            cells.append(cell_empty(st))
        round_rows.append(row(cells, f"r{pic}_{r}"))

    shapes = [text_box("OTHER_BOX_1", 0, 1.0, round(usable_w, 1), 16.0, "Measurement Report")]
    if with_picture:
        x, y, w, h = graph_frame(paper)
        shapes.append(f'<draw:rect draw:name="GRAPH_FRAME" draw:style-name="frame" svg:x="{x}mm" '
                      f'svg:y="{y}mm" svg:width="{w}mm" svg:height="{h}mm"/>')
        # Under the graph: the measurement item and its value, side by side.
        half = 58.0
        top = round(y + h + 1, 1)
        shapes.append(text_box("TEXT_BOX_1_17", round(w / 2 - 2 - half, 1), top, half, 8.0,
                               "Measurement item", "caption"))
        shapes.append(text_box("TEXT_BOX_2_17", round(w / 2 + 2, 1), top, half, 8.0, "Value", "caption"))
    round_sheet = (f'<table:table table:name="Round" table:style-name="report">'
                   f'<table:shapes>{"".join(shapes)}</table:shapes>{columns(widths(paper), "rc")}'
                   f'{"".join(round_rows)}</table:table>')

    # Sheet "Box": what the text boxes of "Round" receive.
    names = [("OTHER_BOX_1", "report title")]
    if with_picture:
        names += [("TEXT_BOX_1_17", "measurement item, under the graph"),
                  ("TEXT_BOX_2_17", "its value, under the graph"),
                  ("GRAPH_FRAME", "frame into which the graph picture is scaled")]
    box_rows = [row([cell_text("Drawing objects on Round", "head")]), row([cell_empty()])]
    box_rows += [row([cell_empty(), cell_text(n), cell_text(what)]) for n, what in names]
    box_sheet = (f'<table:table table:name="Box" table:style-name="work">{columns([0] * 3, "sc")}'
                 f'{"".join(box_rows)}</table:table>')
    return set_sheet + round_sheet + box_sheet
