"""The program as a screen reader sees it, driven from outside over the
accessibility bus: the window, its controls' names and identifiers, a Load
of the simulator's demo measurement, Quit.

Run by main-window-atspi, which starts the X server, the buses and the
simulator and sets up the private folders; this script starts kv150comm."""
import argparse
import json
import os
import shutil
import subprocess
import sys
import time
from pathlib import Path

import pyatspi

from kvatspi import (applications, checked, children, control, enabled, find, find_window, press, text, toggle,
                     wait, walk)

TITLE = "TornaView KV-30/150 USB Communication"

# Control identifiers (common/ControlIds.h).
EXPORT, LOAD, LANGUAGE, PRINT, PREVIEW, COMMENT, QUIT = range(1010, 1017)
AUTO_PRINT_ON, AUTO_PRINT_OFF, PAPER_A4, PAPER_LETTER, FIGURE = 1400, 1401, 1402, 1403, 1600
PANEL_CONDITIONS, PANEL_ITEM, PANEL_VALUE_STATE, PANEL_RESULTS = 1500, 1501, 1502, 1503
PROGRESS = 1002

# What each control is called in English once the start-up job has read
# the language texts.
ENGLISH = {
    EXPORT: "Export", LOAD: "Load", LANGUAGE: "Language", PRINT: "Print", PREVIEW: "Preview",
    COMMENT: "Comment", QUIT: "Quit",
    AUTO_PRINT_ON: "On", AUTO_PRINT_OFF: "Off", PAPER_A4: "A4", PAPER_LETTER: "Letter", FIGURE: "Graph",
}
# The role each kind of control has on the bus.
ROLES = {
    LOAD: pyatspi.ROLE_PUSH_BUTTON, QUIT: pyatspi.ROLE_PUSH_BUTTON,
    AUTO_PRINT_OFF: pyatspi.ROLE_RADIO_BUTTON, FIGURE: pyatspi.ROLE_CHECK_BOX,
    PANEL_ITEM: pyatspi.ROLE_TEXT, PANEL_RESULTS: pyatspi.ROLE_TEXT, PROGRESS: pyatspi.ROLE_PROGRESS_BAR,
}

# The Language.ini text of English that asks for the spreadsheet application.
MISSING_OFFICE = "No spreadsheet application was found."

started = time.monotonic()


def step(message):
    print("[%5.1f s] %s" % (time.monotonic() - started, message), flush=True)


def settings_file():
    return Path(os.environ["XDG_CONFIG_HOME"]) / "KV-150Comm" / "App.ini"


def read_settings(path):
    data = path.read_bytes()
    assert data.startswith(b"\xff\xfe"), "%s is not UTF-16LE with its mark" % path
    return dict(line.split(": ", 1) for line in data[2:].decode("utf-16-le").splitlines() if ": " in line)


def check_controls(window):
    """Every control carries a name and its identifier; the captions are English."""
    controls = children(window)
    by_id = {}
    for node in controls:
        assert node.name.strip(), "a control without a name: %s, description %r" % (
            node.getRoleName(), node.description)
        assert node.description.isdigit(), "%s (%s) has no identifier but %r" % (
            node.name, node.getRoleName(), node.description)
        by_id[int(node.description)] = node
    missing = (set(ENGLISH) | set(ROLES) | {PANEL_CONDITIONS, PANEL_VALUE_STATE}) - set(by_id)
    assert not missing, "controls missing on the bus: %s" % sorted(missing)
    wrong = {i: by_id[i].name for i, caption in ENGLISH.items() if by_id[i].name != caption}
    assert not wrong, "captions that are not the English texts: %s" % wrong
    roles = {i: by_id[i].getRoleName() for i, role in ROLES.items() if by_id[i].getRole() != role}
    assert not roles, "controls with another role: %s" % roles
    step("%d controls named, each with its identifier; captions in English" % len(controls))


def quit_and_check(program, quit_button, what):
    """Presses Quit; the program must end with status 0."""
    press(quit_button)
    status = program.wait(60)
    step("%s: exit status %d" % (what, status))
    assert status == 0, "kv150comm ended with status %d" % status


def end(program):
    """A failed run ends the program as a signal would (it ends its office)."""
    if program.poll() is None:
        program.terminate()
        try:
            program.wait(10)
        except subprocess.TimeoutExpired:
            program.kill()
            program.wait()


def alert_of(pid, words):
    """A message box of the process whose text holds words, or None."""
    for app in applications():
        if app is None or app.get_process_id() != pid:
            continue
        for window in children(app):
            if window is None or window.getRole() != pyatspi.ROLE_ALERT:
                continue
            if any(words in text(node) for node in walk(window) if node.getRole() == pyatspi.ROLE_LABEL):
                return window
    return None


def answer(pid, words, what):
    """Waits for the message box with words and presses its OK."""
    box = wait("a message box saying %r (%s)" % (words, what), lambda: alert_of(pid, words), 180)
    press(find(box, role=pyatspi.ROLE_PUSH_BUTTON))
    wait("the message box to go", lambda: alert_of(pid, words) is None, 10)
    step("message box of the %s answered" % what)


def without_office(args, main_value):
    """With the office's folder hidden (an empty folder mounted over it in a
    mount namespace of the program's own) the start-up job says that the
    spreadsheet application is missing; the window stays usable: a Load
    works, a Print says the same again, Quit ends the program."""
    empty = Path(os.environ["XDG_RUNTIME_DIR"]) / "no-office"
    empty.mkdir(exist_ok=True)
    hide = 'mount --bind "$1" "$2" && shift 2 && exec "$@"'
    command = ["unshare", "-m", "sh", "-c", hide, "sh", str(empty), args.office_dir, args.program]
    with open(args.log + ".no-office", "wb") as log:
        program = subprocess.Popen(command, stdout=log, stderr=subprocess.STDOUT)
    try:
        window = wait("the window %r on the bus" % TITLE, lambda: find_window(TITLE, program.pid), 60)
        answer(program.pid, MISSING_OFFICE, "start-up job")
        load = control(window, LOAD)
        wait("the start-up job's end (Load enabled)", lambda: enabled(load), 30)
        item = control(window, PANEL_ITEM)
        press(load)
        wait("the item panel to show %s" % main_value, lambda: main_value in text(item), 60)
        wait("the Load job's end", lambda: enabled(load), 60)
        press(control(window, PRINT))
        answer(program.pid, MISSING_OFFICE, "print")
        wait("the print job's end", lambda: enabled(load), 30)
        quit_and_check(program, control(window, QUIT), "without the office: Load worked, Print refused")
    finally:
        end(program)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--fetch", required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("--office-dir", help="the office's installation folder, hidden in a second run")
    args = parser.parse_args()

    # What the service tool reads from the same instrument, before the
    # program holds it.
    fetched = json.loads(subprocess.run([args.fetch], capture_output=True, check=True, timeout=60).stdout)
    tolerance, number, main_value = fetched["values"][:3]
    assert fetched["status"] == 0 and main_value, "kv-fetch read no measurement: %s" % fetched
    step("kv-fetch: main value %s, tolerance %s, data number %s" % (main_value, tolerance, number))

    settings = settings_file()
    before = read_settings(settings)
    before_inode = settings.stat().st_ino

    with open(args.log, "wb") as log:
        program = subprocess.Popen([args.program], stdout=log, stderr=subprocess.STDOUT)
    try:
        window = wait("the window %r on the bus" % TITLE, lambda: find_window(TITLE, program.pid), 60)
        step("window on the bus")
        load, quit_ = control(window, LOAD), control(window, QUIT)
        # The start-up job reads the workbooks through the office; the
        # commands are enabled when it ends.
        wait("the start-up job's end (Load enabled)", lambda: enabled(load), 180)
        step("start-up job ended")

        check_controls(window)
        assert checked(control(window, AUTO_PRINT_OFF)) and not checked(control(window, AUTO_PRINT_ON)), \
            "the automatic print is not off as the settings file says"
        assert checked(control(window, PAPER_A4)), "paper A4 is not chosen"

        item, results = control(window, PANEL_ITEM), control(window, PANEL_RESULTS)
        conditions = control(window, PANEL_CONDITIONS)
        assert main_value not in text(item), "the item panel shows a measurement before the Load"
        press(load)
        wait("the item panel to show %s" % main_value, lambda: main_value in text(item), 60)
        wait("the Load job's end", lambda: enabled(load), 60)
        step("loaded: item %r, conditions %r, results %r" % (text(item), text(conditions), text(results)))
        # The same measurement as kv-fetch read; the demo's roundness
        # parameters in the default slots.
        assert text(item) == "Roundness %s µm" % main_value, "item panel: %r" % text(item)
        for line in ("Filter 2CR-50", "Tolerance %s µm" % tolerance, "Data No. %s" % number):
            assert line in text(conditions).splitlines(), "conditions panel lacks %r: %r" % (line, text(conditions))
        assert text(results).startswith("RONp 0.84 µm\nRONv 0.71 µm\n"), "results panel: %r" % text(results)
        for ident in (PRINT, PREVIEW, EXPORT):
            assert enabled(control(window, ident)), "%s is not enabled after the Load" % ENGLISH[ident]

        # An option chosen over the bus is what the program keeps.
        letter = control(window, PAPER_LETTER)
        toggle(letter)
        wait("paper Letter to be chosen", lambda: checked(letter), 10)
        assert not checked(control(window, PAPER_A4)), "A4 and Letter are both chosen"

        quit_and_check(program, quit_, "Quit")
    finally:
        end(program)

    after = read_settings(settings)
    assert settings.stat().st_ino != before_inode, "the settings file was not written at the end"
    assert after.get("LANGUAGE") == before["LANGUAGE"] and after.get("PAPER_AUTO") == "1", after
    assert before.get("PAPER_SIZE") == "0" and after.get("PAPER_SIZE") == "1", "paper Letter was not kept: %s" % after
    step("settings file written: %s" % sorted(after))

    if args.office_dir and os.geteuid() == 0 and shutil.which("unshare"):
        without_office(args, main_value)
    else:
        step("not run without the office: hiding it needs root and unshare")
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except AssertionError as failure:
        step("FAILED: %s" % failure)
        sys.exit(1)
