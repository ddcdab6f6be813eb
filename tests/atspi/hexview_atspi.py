#!/usr/bin/python3
"""The program as a screen reader finds it on the accessibility bus.

Starts the editor on a virtual X server (run by run_atspi.sh inside its own D-Bus session) and,
through AT-SPI alone, finds the hex view by role and name, reads the line at the caret, moves the
caret and hears where it went, selects a range and reads it back, types through the reader's
input path, and reads the names of the toolbar's buttons and of the Find and Go to dialogs'
fields. Keys a person presses are sent through the X server with xdotool.
"""
import os
import subprocess
import sys
import tempfile
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

import pyatspi  # noqa: E402

failures = []


def check(condition, what):
    print(("ok   " if condition else "FAIL ") + what, flush=True)
    if not condition:
        failures.append(what)


def pump(seconds):
    context = GLib.MainContext.default()
    end = time.time() + seconds
    while time.time() < end:
        while context.pending():
            context.iteration(False)
        time.sleep(0.02)


def wait_for(predicate, seconds=10.0):
    end = time.time() + seconds
    while time.time() < end:
        pump(0.05)
        value = predicate()
        if value:
            return value
    return predicate()


def find(root, predicate):
    if predicate(root):
        return root
    for i in range(root.childCount):
        child = root.getChildAtIndex(i)
        if child is not None:
            found = find(child, predicate)
            if found is not None:
                return found
    return None


def find_all(root, predicate, out=None):
    out = [] if out is None else out
    if predicate(root):
        out.append(root)
    for i in range(root.childCount):
        child = root.getChildAtIndex(i)
        if child is not None:
            find_all(child, predicate, out)
    return out


def role(accessible, wanted):
    return accessible.getRole() == wanted


class Events:
    """The events the view sent, as (type, detail1)."""

    def __init__(self, view_name):
        self.seen = []
        self.view_name = view_name
        self.listener = Atspi.EventListener.new(self.on_event)
        for kind in ("object:text-caret-moved", "object:text-selection-changed", "object:text-changed",
                     "object:property-change:accessible-description", "object:property-change:accessible-value"):
            self.listener.register(kind)

    def on_event(self, event):
        if event.source is not None and event.source.get_name() == self.view_name:
            self.seen.append((event.type, event.detail1))

    def clear(self):
        self.seen.clear()

    def of(self, kind):
        return [detail for (t, detail) in self.seen if t.startswith(kind)]


def key(*names):
    subprocess.run(["xdotool", "key", "--delay", "40", *names], check=True)


def main():
    program = sys.argv[1]
    work = tempfile.mkdtemp(prefix="dhe-atspi-")
    path = os.path.join(work, "data.bin")
    data = b"MZ\x90\x00" + b"Hello, reader! 0123456789" + bytes(range(0x41, 0x61))
    with open(path, "wb") as f:
        f.write(data)
    env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
               XDG_CONFIG_HOME=os.path.join(work, "config"), XDG_DATA_HOME=os.path.join(work, "data"))
    app_process = subprocess.Popen([program, path], env=env)
    try:
        run(path, data)
    finally:
        app_process.terminate()
        try:
            app_process.wait(10)
        except subprocess.TimeoutExpired:
            app_process.kill()
    if failures:
        print(f"{len(failures)} check(s) failed", flush=True)
        sys.exit(1)
    print("all checks passed", flush=True)


def run(path, data):
    desktop = pyatspi.Registry.getDesktop(0)

    def the_app():
        for i in range(desktop.childCount):
            a = desktop.getChildAtIndex(i)
            if a is not None and a.name == "Dorvane Hex Editor":
                return a
        return None

    app = wait_for(the_app, 30)
    check(app is not None, "the program is on the accessibility bus")
    if app is None:
        return
    view_name = "Hex view of data.bin"
    view = wait_for(lambda: find(app, lambda a: role(a, pyatspi.ROLE_TEXT) and a.name == view_name), 20)
    check(view is not None, "the hex view is found by its role (text) and name")
    if view is None:
        return
    events = Events(view_name)
    text = view.queryText()

    # The line at the caret.
    line, _, _ = text.getTextAtOffset(text.caretOffset, pyatspi.TEXT_BOUNDARY_LINE_START)
    check(line == "offset 0x00000000: 4D 5A 90 00 48 65 6C 6C 6F 2C 20 72 65 61 64 65 text MZ..Hello, reade\n",
          f"the line at the caret reads as offset, digits and text: {line!r}")
    check(view.description.startswith("offset 0x00000000, hex 4D, decimal 77, character M, hex area"),
          f"the description tells the byte at the caret: {view.description!r}")

    # The reader moves the caret to the byte '!' (0x11): it hears the move, the value and the description.
    all_text = text.getText(0, -1)
    bang = all_text.index("offset 0x00000010: ") + len("offset 0x00000010: ") + 3
    events.clear()
    text.setCaretOffset(bang)
    wait_for(lambda: events.of("object:property-change:accessible-description"), 5)
    check(text.caretOffset == bang, "the caret offset reads back where the reader put it")
    check(bang in events.of("object:text-caret-moved"), f"a caret-moved event at {bang}: {events.seen}")
    check(events.of("object:property-change:accessible-value"), "a value event with the move")
    check(view.description == "offset 0x00000011, hex 21, decimal 33, character !, hex area, insert",
          f"the new offset and value are told: {view.description!r}")
    check(int(view.queryValue().currentValue) == 0x21, "the value at the caret is the byte, 33")

    # A person's keys move it: click the view once (the virtual server has no window manager to
    # give the window the keyboard), then Right twice, a whole byte.
    extents = view.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    subprocess.run(["xdotool", "mousemove", str(extents.x + extents.width - 20), str(extents.y + extents.height - 20),
                    "click", "1"], check=True)
    wait_for(lambda: view.getState().contains(pyatspi.STATE_FOCUSED), 5)
    check(view.getState().contains(pyatspi.STATE_FOCUSED), "the view has the keyboard")
    text.setCaretOffset(bang)
    wait_for(lambda: text.caretOffset == bang, 5)
    events.clear()
    key("Right", "Right")
    wait_for(lambda: "offset 0x00000012" in view.description, 5)
    check(view.description == "offset 0x00000012, hex 20, decimal 32, character space, hex area, insert",
          f"keys move the caret and the reader hears the new byte: {view.description!r}")
    check(bang + 3 in events.of("object:text-caret-moved"), f"caret-moved events follow the keys: {events.seen}")

    # Select bytes 4 to 9 ("Hello") in the digits, read the selection back.
    hex0 = len("offset 0x00000000: ")
    events.clear()
    if text.getNSelections() > 0:
        text.setSelection(0, hex0 + 3 * 4, hex0 + 3 * 9)
    else:
        text.addSelection(hex0 + 3 * 4, hex0 + 3 * 9)
    wait_for(lambda: text.getNSelections() == 1, 5)
    start, end = text.getSelection(0)
    check((start, end) == (hex0 + 12, hex0 + 27), f"the selection reads back: {(start, end)}")
    check(text.getText(start, end) == "48 65 6C 6C 6F ", f"its text: {text.getText(start, end)!r}")
    check("5 bytes selected" in view.description, f"the description counts it: {view.description!r}")
    wait_for(lambda: events.of("object:text-selection-changed"), 5)
    check(events.of("object:text-selection-changed"), "a selection-changed event")

    # The reader types: two digits before byte 2 insert the byte 41, as a person's keys do.
    text.setCaretOffset(hex0 + 6)
    events.clear()
    view.queryEditableText().insertText(hex0 + 6, "41", 2)
    wait_for(lambda: text.getText(0, 40).startswith("offset 0x00000000: 4D 5A 41 90"), 5)
    check(text.getText(0, 40).startswith("offset 0x00000000: 4D 5A 41 90"),
          f"typing through the reader inserts the byte: {text.getText(0, 40)!r}")
    check(events.of("object:text-changed"), "text-changed events tell the new digits")
    key("ctrl+z")
    wait_for(lambda: text.getText(0, 30).startswith("offset 0x00000000: 4D 5A 90"), 5)
    check(text.getText(0, 30).startswith("offset 0x00000000: 4D 5A 90"), "Ctrl+Z takes it back in one step")

    # Every toolbar button has a name.
    toolbar_names = ["Open", "Save as", "Export", "Undo", "Redo", "Go to", "Find", "Template", "Print", "Config",
                     "Help", "Save", "Tools"]
    buttons = find_all(app, lambda a: role(a, pyatspi.ROLE_PUSH_BUTTON))
    names = [b.name for b in buttons]
    for name in toolbar_names:
        check(name in names, f"the toolbar button {name!r} is found by name")

    # The Find and Go to dialogs: every field has a name; run from their buttons' actions.
    for button_name, dialog_name in (("Find", "Find"), ("Go to", "Go to")):
        button = next((b for b in buttons if b.name == button_name), None)
        if button is None:
            continue
        button.queryAction().doAction(0)
        dialog = wait_for(lambda: find(app, lambda a: role(a, pyatspi.ROLE_DIALOG) and a.name == dialog_name), 10)
        check(dialog is not None, f"the {dialog_name} dialog is on the bus")
        if dialog is None:
            continue
        fields = find_all(dialog, lambda a: a.getRole() in (pyatspi.ROLE_TEXT, pyatspi.ROLE_CHECK_BOX,
                                                           pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_PUSH_BUTTON,
                                                           pyatspi.ROLE_SPIN_BUTTON, pyatspi.ROLE_COMBO_BOX))
        check(len(fields) >= 2, f"the {dialog_name} dialog has fields: {len(fields)}")
        for field in fields:
            check(bool(field.name), f"{dialog_name}: the {field.getRoleName()} field is named {field.name!r}")
        entry = find(dialog, lambda a: role(a, pyatspi.ROLE_TEXT))
        check(entry is not None and bool(entry.name), f"{dialog_name}: its text field is named by its label")
        key("Escape")
        wait_for(lambda: find(app, lambda a: role(a, pyatspi.ROLE_DIALOG) and a.name == dialog_name) is None, 10)


if __name__ == "__main__":
    main()
