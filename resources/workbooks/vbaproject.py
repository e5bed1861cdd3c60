"""Adds a macro module to an Excel 97 workbook.

The office writes Excel 97 workbooks without the macros of the document they
came from, so the report templates get theirs here: the workbook's compound
file is read, its "Workbook" stream gains the record that announces a macro
project, and a macro project storage holding one standard module is added.
A standard module's "Auto_Open" procedure runs when the workbook is opened
with macros allowed.

Formats: the compound file (version 3, 512-byte sectors), the workbook's
record stream, and the macro project's "dir" stream and compressed module
source.
"""
import struct

ENDOFCHAIN, FREESECT, FATSECT, NOSTREAM = 0xFFFFFFFE, 0xFFFFFFFF, 0xFFFFFFFD, 0xFFFFFFFF
SECTOR, MINI_SECTOR, MINI_CUTOFF = 512, 64, 4096
SIGNATURE = bytes.fromhex("d0cf11e0a1b11ae1")


# ------------------------------------------------------------ compound file --

def read_compound(data):
    """Returns {path tuple: bytes or None for a storage} and {path tuple: CLSID}."""
    if data[:8] != SIGNATURE:
        raise ValueError("not a compound file")
    sector_size = 1 << struct.unpack_from("<H", data, 0x1E)[0]
    mini_size = 1 << struct.unpack_from("<H", data, 0x20)[0]
    first_dir, = struct.unpack_from("<I", data, 0x30)
    cutoff, first_minifat, n_minifat = struct.unpack_from("<III", data, 0x38)
    first_difat, n_difat = struct.unpack_from("<II", data, 0x44)
    difat = list(struct.unpack_from("<109I", data, 0x4C))
    sector = first_difat
    for _ in range(n_difat):
        off = (sector + 1) * sector_size
        entries = struct.unpack_from(f"<{sector_size // 4}I", data, off)
        difat += entries[:-1]
        sector = entries[-1]

    def sector_bytes(s):
        off = (s + 1) * sector_size
        return data[off:off + sector_size]

    fat = []
    for s in difat:
        if s < FATSECT:
            fat += struct.unpack(f"<{sector_size // 4}I", sector_bytes(s))

    def chain(start, table):
        out, s, seen = [], start, set()
        while s < FATSECT and s not in seen:
            seen.add(s)
            out.append(s)
            s = table[s]
        return out

    def read_chain(start):
        return b"".join(sector_bytes(s) for s in chain(start, fat))

    directory = read_chain(first_dir)
    entries = []
    for off in range(0, len(directory), 128):
        e = directory[off:off + 128]
        name_len, kind = struct.unpack_from("<HB", e, 64)
        left, right, child = struct.unpack_from("<III", e, 68)
        start, size = struct.unpack_from("<II", e, 116)
        name = e[:max(name_len - 2, 0)].decode("utf-16-le")
        entries.append((name, kind, left, right, child, e[80:96], start, size))

    minifat = []
    if n_minifat:
        raw = read_chain(first_minifat)
        minifat = list(struct.unpack(f"<{len(raw) // 4}I", raw))
    mini_stream = read_chain(entries[0][6]) if entries and entries[0][6] < FATSECT else b""

    def stream(start, size):
        if size < cutoff:
            raw = b"".join(mini_stream[s * mini_size:(s + 1) * mini_size] for s in chain(start, minifat))
        else:
            raw = read_chain(start)
        return raw[:size]

    files, clsids = {}, {(): entries[0][5]}

    def walk(index, path):
        if index == NOSTREAM or index >= len(entries):
            return
        name, kind, left, right, child, clsid, start, size = entries[index]
        walk(left, path)
        walk(right, path)
        if kind == 1:
            files[path + (name,)] = None
            clsids[path + (name,)] = clsid
            walk(child, path + (name,))
        elif kind == 2:
            files[path + (name,)] = stream(start, size)

    walk(entries[0][4], ())
    return files, clsids


def write_compound(files, clsids):
    """Writes {path tuple: bytes or None} as a version 3 compound file."""
    # Directory: the root, then every storage and stream; children of each
    # storage form a balanced tree in the file format's name order.
    nodes = [{"name": "Root Entry", "kind": 5, "path": (), "children": []}]
    by_path = {(): nodes[0]}
    for path in sorted(files, key=len):
        node = {"name": path[-1], "kind": 1 if files[path] is None else 2, "path": path, "children": []}
        by_path[path] = node
        by_path[path[:-1]]["children"].append(node)
        nodes.append(node)
    for i, node in enumerate(nodes):
        node["id"] = i
        node["left"] = node["right"] = node["child"] = NOSTREAM

    def order(node):
        return (len(node["name"]), node["name"].upper())

    def tree(children):
        if not children:
            return NOSTREAM
        mid = len(children) // 2
        top = children[mid]
        top["left"] = tree(children[:mid])
        top["right"] = tree(children[mid + 1:])
        return top["id"]

    for node in nodes:
        node["child"] = tree(sorted(node["children"], key=order))

    fat, body = [], []

    def allocate(payload):
        """Appends whole sectors and returns the first sector number."""
        count = max(1, -(-len(payload) // SECTOR)) if payload else 0
        if not count:
            return ENDOFCHAIN
        first = len(fat)
        for k in range(count):
            fat.append(first + k + 1 if k < count - 1 else ENDOFCHAIN)
        body.append(payload + b"\0" * (count * SECTOR - len(payload)))
        return first

    # Big streams in sectors of their own, small ones in the mini stream.
    mini, minifat = bytearray(), []
    for node in nodes:
        if node["kind"] != 2:
            node["start"], node["size"] = (0, 0)
            continue
        data = files[node["path"]]
        node["size"] = len(data)
        if len(data) >= MINI_CUTOFF:
            node["start"] = allocate(data)
        elif data:
            count = -(-len(data) // MINI_SECTOR)
            first = len(minifat)
            for k in range(count):
                minifat.append(first + k + 1 if k < count - 1 else ENDOFCHAIN)
            mini += data + b"\0" * (count * MINI_SECTOR - len(data))
            node["start"] = first
        else:
            node["start"] = ENDOFCHAIN
    root = nodes[0]
    root["start"] = allocate(bytes(mini)) if mini else ENDOFCHAIN
    root["size"] = len(mini)
    minifat_raw = struct.pack(f"<{len(minifat)}I", *minifat) if minifat else b""
    if minifat_raw:
        minifat_raw += struct.pack("<I", FREESECT) * ((-len(minifat_raw) // 4) % (SECTOR // 4))
    first_minifat = allocate(minifat_raw) if minifat_raw else ENDOFCHAIN
    n_minifat = len(minifat_raw) // SECTOR

    directory = bytearray()
    for node in nodes:
        name = node["name"].encode("utf-16-le") + b"\0\0"
        entry = bytearray(128)
        entry[:len(name)] = name
        struct.pack_into("<HBB", entry, 64, len(name), node["kind"], 1)
        struct.pack_into("<III", entry, 68, node["left"], node["right"], node["child"])
        entry[80:96] = clsids.get(node["path"], b"\0" * 16)
        struct.pack_into("<II", entry, 116, node["start"], node["size"])
        directory += entry
    while len(directory) % SECTOR:
        empty = bytearray(128)
        struct.pack_into("<III", empty, 68, NOSTREAM, NOSTREAM, NOSTREAM)
        directory += empty
    first_dir = allocate(bytes(directory))

    # The FAT describes itself too.
    n_fat = 1
    while n_fat * (SECTOR // 4) < len(fat) + n_fat:
        n_fat += 1
    if n_fat > 109:
        raise ValueError("compound file too large for a header-only sector table")
    fat_sectors = list(range(len(fat), len(fat) + n_fat))
    fat += [FATSECT] * n_fat
    fat += [FREESECT] * (n_fat * (SECTOR // 4) - len(fat))

    header = bytearray(SECTOR)
    header[:8] = SIGNATURE
    struct.pack_into("<HHHHH", header, 0x18, 0x3E, 3, 0xFFFE, 9, 6)
    struct.pack_into("<IIIIIIIII", header, 0x28, 0, n_fat, first_dir, 0, MINI_CUTOFF,
                     first_minifat, n_minifat, ENDOFCHAIN, 0)
    difat = fat_sectors + [FREESECT] * (109 - n_fat)
    struct.pack_into("<109I", header, 0x4C, *difat)
    return bytes(header) + b"".join(body) + struct.pack(f"<{len(fat)}I", *fat)


# ----------------------------------------------------------- workbook stream --

OBPROJ, CODEPAGE, BOUNDSHEET, EXTSST, INDEX = 0x00D3, 0x0042, 0x0085, 0x00FF, 0x020B


def announce_project(stream):
    """Inserts the macro-project record after CODEPAGE and moves every stream
    position that the records hold by its four bytes."""
    records, pos = [], 0
    while pos + 4 <= len(stream):
        rid, size = struct.unpack_from("<HH", stream, pos)
        records.append([rid, bytearray(stream[pos + 4:pos + 4 + size])])
        pos += 4 + size
    if any(r[0] == OBPROJ for r in records):
        return stream
    at = next(i for i, r in enumerate(records) if r[0] == CODEPAGE) + 1
    records.insert(at, [OBPROJ, bytearray()])
    shift = 4
    for rid, data in records:
        if rid == BOUNDSHEET:
            struct.pack_into("<I", data, 0, struct.unpack_from("<I", data, 0)[0] + shift)
        elif rid == EXTSST:
            for off in range(2, len(data) - 7, 8):
                struct.pack_into("<I", data, off, struct.unpack_from("<I", data, off)[0] + shift)
        elif rid == INDEX:
            for off in range(12, len(data) - 3, 4):
                struct.pack_into("<I", data, off, struct.unpack_from("<I", data, off)[0] + shift)
    return b"".join(struct.pack("<HH", rid, len(data)) + bytes(data) for rid, data in records)


# ------------------------------------------------------------- macro project --

def compress(data):
    """The project's compressed container, written with literal tokens only."""
    out = bytearray(b"\x01")
    per_chunk = 455 * 8  # 455 groups of a flag byte and 8 literals fit a chunk
    for start in range(0, len(data), per_chunk):
        chunk = data[start:start + per_chunk]
        body = bytearray()
        for g in range(0, len(chunk), 8):
            body += b"\0" + chunk[g:g + 8]
        header = (len(body) + 2 - 3) | 0x3000 | 0x8000
        out += struct.pack("<H", header) + body
    return bytes(out)


def record(rid, payload=b""):
    return struct.pack("<HI", rid, len(payload)) + payload


def dir_stream(project, module):
    name, mod = project.encode("cp1252"), module.encode("cp1252")
    info = (record(0x0001, struct.pack("<I", 1))          # system kind: 32-bit Windows
            + record(0x0002, struct.pack("<I", 0x409))    # locale
            + record(0x0014, struct.pack("<I", 0x409))
            + record(0x0003, struct.pack("<H", 1252))     # code page
            + record(0x0004, name)
            + record(0x0005) + record(0x0040)             # no description
            + record(0x0006) + record(0x003D)             # no help file
            + record(0x0007, struct.pack("<I", 0))
            + record(0x0008, struct.pack("<I", 0))
            + struct.pack("<HIIH", 0x0009, 4, 1, 0)       # version (size field 4, six bytes follow)
            + record(0x000C) + record(0x003C))            # no constants
    modules = (record(0x000F, struct.pack("<H", 1)) + record(0x0013, struct.pack("<H", 0xFFFF))
               + record(0x0019, mod) + record(0x0047, module.encode("utf-16-le"))
               + record(0x001A, mod) + record(0x0032, module.encode("utf-16-le"))
               + record(0x001C) + record(0x0048)
               + record(0x0031, struct.pack("<I", 0))     # source starts at offset 0
               + record(0x001E, struct.pack("<I", 0))
               + record(0x002C, struct.pack("<H", 0xFFFF))
               + record(0x0021)                           # standard module
               + record(0x002B))
    return compress(info + modules + record(0x0010))


def add_macro_module(xls, module, source, project="VBAProject"):
    """Returns the workbook with one standard module holding the source."""
    files, clsids = read_compound(xls)
    files[("Workbook",)] = announce_project(files[("Workbook",)])
    text = "\r\n".join([f'Attribute VB_Name = "{module}"'] + source.replace("\r\n", "\n").split("\n"))
    root = "_VBA_PROJECT_CUR"
    files[(root,)] = None
    files[(root, "VBA")] = None
    files[(root, "VBA", "dir")] = dir_stream(project, module)
    files[(root, "VBA", "_VBA_PROJECT")] = struct.pack("<HHBH", 0x61CC, 0xFFFF, 0, 0)
    files[(root, "VBA", module)] = compress(text.encode("cp1252"))
    files[(root, "PROJECT")] = (f'ID="{{00000000-0000-0000-0000-000000000000}}"\r\nModule={module}\r\n'
                                f'Name="{project}"\r\nHelpContextID="0"\r\nVersionCompatible32="393222000"\r\n'
                                'CMG=""\r\nDPB=""\r\nGC=""\r\n\r\n[Host Extender Info]\r\n'
                                '&H00000001={3832D640-CF90-11CF-8E43-00A0C911005A};VBE;&H00000000\r\n'
                                ).encode("cp1252")
    return write_compound(files, clsids)
