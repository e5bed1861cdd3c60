#!/usr/bin/env python3
"""Checks the shipped language texts and the two read-only settings files.

- all 105 texts present in each of the sixteen languages, trimmed, one line;
- no text left in another language by mistake: every letter belongs to the
  scripts and alphabet of its column, Chinese columns keep their own
  character forms, Japanese sentences carry kana, and a text equal to the
  English one is either the same in every language or on the allow list;
- a longer text never stands in two columns;
- Language.ini and Version.ini as the program reads them: UTF-16LE with a
  byte-order mark, CR LF, "KEY: value" in key order, lines within 259 characters.
Usage: check_texts.py SOURCE_DIR PROGRAM_DIR
"""
import csv
import sys
import unicodedata
from pathlib import Path

LANGS = ["ja", "en", "de", "fr", "it", "es", "pt", "ko", "zh-TW", "zh-CN",
         "cs", "pl", "hu", "tr", "sv", "nl"]
INI_KEYS = ["JAPANESE", "ENGLISH", "GERMAN", "FRANCAIS", "ITALIAN", "SPANISH", "PORTUGUESE",
            "KOREAN", "TAIWANESE", "CHINESE", "CZECH", "POLISH", "HUNGARIAN", "TURKISH",
            "SWEDISH", "DUTCH"]
LANGUAGE_NAMES = range(21, 37)          # each language's name in its own language
SAME_EVERYWHERE = set(LANGUAGE_NAMES) | set(range(64, 71)) | {18}   # + units, "A4"
MESSAGES = range(84, 103)

# Letters beyond A-Z that each Latin-script language may use.
EXTRA_LETTERS = {
    "en": "", "de": "äöüßÄÖÜ", "fr": "àâæçéèêëîïôœùûüÿÀÂÇÉÈÊËÎÏÔŒÙÛÜ°",
    "it": "àèéìíîòóùúÀÈÉÌÒÙ", "es": "áéíóúüñÁÉÍÓÚÜÑ¿¡º", "pt": "áàâãçéêíóôõúÁÀÂÃÇÉÊÍÓÔÕÚº",
    "cs": "áčďéěíňóřšťúůýžÁČĎÉĚÍŇÓŘŠŤÚŮÝŽ", "pl": "ąćęłńóśźżĄĆĘŁŃÓŚŹŻ",
    "hu": "áéíóöőúüűÁÉÍÓÖŐÚÜŰ", "tr": "çğıöşüÇĞİÖŞÜâî", "sv": "åäöÅÄÖé", "nl": "éëïöüèÉ",
}
# Character pairs (traditional, simplified) that tell the two Chinese forms apart.
ZH_PAIRS = ["們们", "與与", "為为", "這这", "時时", "裝装", "錯错", "誤误", "報报", "體体", "圓圆",
            "預预", "覽览", "匯汇", "語语", "結结", "測测", "儀仪", "條条", "間间", "紙纸", "張张",
            "圖图", "濾滤", "頻频", "準准", "資资", "編编", "號号", "軸轴", "跳跳", "線线", "動动",
            "錐锥", "數数", "紋纹", "單单", "啟启", "關关", "檢检", "連连", "請请", "讀读", "應应",
            "傳传", "斷断", "記记", "憶忆", "體体", "識识", "執执", "確确", "簿簿", "開开", "無无",
            "擇择", "夠够", "據据", "後后", "對对", "會会", "個个", "設设", "備备", "際际", "電电",
            "顯显", "發发", "現现", "處处", "裡里", "進进", "視视", "窗窗", "試试", "範范", "長长"]
TRADITIONAL = {p[0] for p in ZH_PAIRS if p[0] != p[1]}
SIMPLIFIED = {p[1] for p in ZH_PAIRS if p[0] != p[1]}

failures = []


def fail(msg):
    failures.append(msg)


def script_of(ch):
    name = unicodedata.name(ch, "")
    if "ORDINAL INDICATOR" in name or name == "MICRO SIGN":
        return "none"
    if name.startswith("CJK UNIFIED") or name.startswith("CJK COMPATIBILITY IDEOGRAPH"):
        return "han"
    if name.startswith("HIRAGANA") or name.startswith("KATAKANA"):
        return "kana"
    if name.startswith("HANGUL"):
        return "hangul"
    if ch.isalpha():
        return "latin" if "LATIN" in name else "other"
    return "none"


SCRIPTS = {"ja": {"han", "kana", "latin"}, "ko": {"hangul", "latin", "han"},
           "zh-TW": {"han", "latin"}, "zh-CN": {"han", "latin"}}


def check_letters(n, lang, text):
    allowed = SCRIPTS.get(lang, {"latin"})
    for ch in text:
        s = script_of(ch)
        if s == "none":
            continue
        if s not in allowed:
            fail(f"text {n} [{lang}] holds {s} letter {ch!r}: {text}")
            return
        if s == "latin" and lang in EXTRA_LETTERS and not ch.isascii() and ch not in EXTRA_LETTERS[lang]:
            fail(f"text {n} [{lang}] holds {ch!r}, not a letter of that language: {text}")
            return
    if lang == "zh-TW" and set(text) & SIMPLIFIED:
        fail(f"text {n} [zh-TW] holds simplified forms {sorted(set(text) & SIMPLIFIED)}: {text}")
    if lang == "zh-CN" and set(text) & TRADITIONAL:
        fail(f"text {n} [zh-CN] holds traditional forms {sorted(set(text) & TRADITIONAL)}: {text}")
    if lang == "ja" and len(text) > 12 and not any(script_of(c) == "kana" for c in text):
        fail(f"text {n} [ja] is a sentence without kana: {text}")
    if lang == "ko" and any(c.isalpha() for c in text) and not any(script_of(c) == "hangul" for c in text) \
            and n not in SAME_EVERYWHERE:
        fail(f"text {n} [ko] holds no Hangul: {text}")


def read_tsv(path):
    with open(path, encoding="utf-8", newline="") as f:
        return [r for r in csv.reader(f, delimiter="\t", quoting=csv.QUOTE_NONE)
                if r and not r[0].startswith("#")]


def check_language_table(src, allow_file):
    rows = read_tsv(src / "language.tsv")
    if rows[0] != ["key"] + LANGS:
        fail(f"language.tsv header is {rows[0]}")
    table = {}
    for r in rows[1:]:
        if len(r) != 17:
            fail(f"row {r[:1]} has {len(r) - 1} texts, not 16")
            continue
        table[int(r[0]) - 1] = r[1:]
    if sorted(table) != list(range(105)):
        fail(f"keys are not exactly 1 to 105: missing {sorted(set(range(105)) - set(table))}")
    allow = {}
    for r in read_tsv(allow_file)[1:]:
        allow[int(r[0])] = set(r[1].split())
    for n, texts in sorted(table.items()):
        for lang, text in zip(LANGS, texts):
            if not text:
                fail(f"text {n} [{lang}] is empty")
            elif text != text.strip() or "\n" in text or "\r" in text:
                fail(f"text {n} [{lang}] has surrounding blanks or a line break")
            # A language's own name is written in that language.
            own = LANGS[n - LANGUAGE_NAMES[0]] if n in LANGUAGE_NAMES else lang
            check_letters(n, own, text)
        english = texts[1]
        if n in SAME_EVERYWHERE:
            if len(set(texts)) != 1:
                fail(f"text {n} differs between languages but should read the same in all: {texts}")
            continue
        for lang, text in zip(LANGS, texts):
            if lang != "en" and text == english and lang not in allow.get(n, set()):
                fail(f"text {n} [{lang}] is the English text {english!r}")
        for lang in allow.get(n, set()):
            if texts[LANGS.index(lang)] != english:
                fail(f"allow list entry {n} [{lang}] is stale: the text is no longer the English one")
        # A longer text found in two columns was copied into the wrong one.
        seen = {}
        for lang, text in zip(LANGS, texts):
            if len(text) > 15 and text in seen:
                fail(f"text {n} is the same in [{seen[text]}] and [{lang}]: {text}")
            seen.setdefault(text, lang)
    # Messages are sentences that tell the operator what to do.
    for n in MESSAGES:
        if n in table and not table[n][1].rstrip().endswith("."):
            fail(f"message {n} [en] is not a full sentence")
    for n in (89,):
        for lang, text in zip(LANGS, table.get(n, [])):
            if "USB" not in text or "udev" not in text:
                fail(f"message {n} [{lang}] should name the USB connection and the udev rule")
    for n in (99, 100, 101, 102):
        for lang, text in zip(LANGS, table.get(n, [])):
            if "LibreOffice" not in text:
                fail(f"message {n} [{lang}] should name LibreOffice")


def read_ini(path):
    data = path.read_bytes()
    if not data.startswith(b"\xff\xfe"):
        fail(f"{path.name} does not begin with the UTF-16LE byte-order mark")
        return []
    text = data[2:].decode("utf-16-le")
    if not text.endswith("\r\n") or "\n" in text.replace("\r\n", ""):
        fail(f"{path.name} lines do not all end in CR LF")
    lines = text.split("\r\n")[:-1]
    pairs = []
    for line in lines:
        if len(line) + 1 > 259:
            fail(f"{path.name}: line longer than the reader's 259 characters: {line[:40]}...")
        key, sep, value = line.partition(": ")
        if not sep:
            fail(f"{path.name}: line without 'KEY: value': {line!r}")
        pairs.append((key, value))
    return pairs


def check_settings_files(src, prog):
    pairs = read_ini(prog / "Language.ini")
    if [k for k, _ in pairs] != INI_KEYS:
        fail(f"Language.ini keys are {[k for k, _ in pairs]}")
    for (key, value), lang in zip(pairs, LANGS):
        if "LibreOffice Calc" not in value:
            fail(f"Language.ini {key} does not tell to install LibreOffice Calc")
        check_letters(f"Language.ini {key}", lang, value.replace("LibreOffice Calc", ""))
    if len({v for _, v in pairs}) != 16:
        fail("Language.ini repeats a text in two languages")
    pairs = read_ini(prog / "Version.ini")
    if [k for k, _ in pairs] != ["REV", "QT"] or not all(v for _, v in pairs):
        fail(f"Version.ini holds {pairs}, not REV and QT with values")


def main():
    src, prog = Path(sys.argv[1]), Path(sys.argv[2])
    check_language_table(src, Path(__file__).with_name("same_as_english.tsv"))
    check_settings_files(src, prog)
    for f in failures:
        print("FAIL:", f)
    print(f"language texts: {len(failures)} problem(s)")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
