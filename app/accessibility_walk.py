#!/usr/bin/python3
"""The manager as a screen reader sees it: started with the accessibility
bridge on, read and driven through AT-SPI (pyatspi) alone, without the
pointer or the keyboard.

Run inside a D-Bus session (dbus-run-session) on a display with a virtual
adapter plugged in:  accessibility_walk.py MANAGER_PATH
Exits 0 when every check holds; prints what it saw and what failed."""

import os
import re
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

failures = []


def check(condition, what):
    print(("ok   " if condition else "FAIL ") + what, flush=True)
    if not condition:
        failures.append(what)
    return condition


def fresh(obj):
    try:
        obj.clearCache()
    except Exception:
        pass
    return obj


def states(obj):
    try:
        return {pyatspi.stateToString(s) for s in fresh(obj).getState().getStates()}
    except Exception:
        return set()


def children(obj):
    out = []
    try:
        for i in range(fresh(obj).childCount):
            c = obj.getChildAtIndex(i)
            if c is not None:
                out.append(c)
    except Exception:
        pass
    return out


def walk(obj):
    for c in children(obj):
        yield c
        yield from walk(c)


def role(obj):
    try:
        return obj.getRoleName()
    except Exception:
        return ""


def name(obj):
    try:
        return fresh(obj).name or ""
    except Exception:
        return ""


def showing(obj):
    return "showing" in states(obj)


def find(root, role_name, name_pattern):
    """The first shown object below `root` of that role whose whole name
    matches the pattern."""
    for obj in walk(root):
        if role(obj) == role_name and re.fullmatch(name_pattern, name(obj)) and showing(obj):
            return obj
    return None


def wait_for(what, probe, limit=30.0):
    end = time.monotonic() + limit
    while True:
        found = probe()
        if found:
            return found
        if time.monotonic() > end:
            return None
        time.sleep(0.2)


def do_action(obj, action):
    acts = obj.queryAction()
    for i in range(acts.nActions):
        if acts.getName(i).lower() == action:
            acts.doAction(i)
            return True
    return False


def press(obj):
    what = "press " + (repr(name(obj)) if obj else "(nothing)")
    return check(obj is not None and do_action(obj, "press"), what)


class Events:
    """The focus events the manager sends, as a screen reader hears them."""

    def __init__(self):
        self.focused = []
        pyatspi.Registry.registerEventListener(self.on_event, "object:state-changed:focused")

    def on_event(self, event):
        if event.detail1 == 1:
            self.focused.append((role(event.source), name(event.source)))

    def wait_focus(self, role_name, name_pattern, limit=10.0):
        end = time.monotonic() + limit
        context = GLib.MainContext.default()
        while time.monotonic() < end:
            while context.iteration(False):
                pass
            if any(r == role_name and re.fullmatch(name_pattern, n) for r, n in self.focused):
                return True
            time.sleep(0.05)
        return False


def window(app, role_name, title, limit=30.0):
    return wait_for(title, lambda: next((w for w in children(app)
                                         if role(w) == role_name and re.fullmatch(title, name(w)) and showing(w)),
                                        None), limit)


def nameless(root):
    """The roles of the controls a person works that have no name."""
    return [role(o) for o in walk(root)
            if role(o) in ("push button", "check box", "radio button", "text", "combo box", "list", "list item",
                           "progress bar", "chart") and not name(o) and showing(o)]


def describe(root, always=True):
    """Prints the tree; set KORVEX_A11Y_DESCRIBE=1 to see every page's."""
    if not always and not os.environ.get("KORVEX_A11Y_DESCRIBE"):
        return
    print("  %s %r:" % (role(root), name(root)))
    for obj in walk(root):
        print("    [%s] %r" % (role(obj), name(obj)))


def main():
    manager = sys.argv[1]
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
    log = open(os.path.join(os.environ.get("KORVEX_WORK", "."), "manager.log"), "w")
    proc = subprocess.Popen([manager], env=env, stdout=log, stderr=subprocess.STDOUT)
    try:
        run()
    finally:
        proc.terminate()
        try:
            proc.wait(5)
        except subprocess.TimeoutExpired:
            proc.kill()
    if failures:
        print("%d check(s) failed" % len(failures))
        return 1
    return 0


def run():
    def application():
        desktop = pyatspi.Registry.getDesktop(0)
        for app in children(desktop):
            if any(role(w) == "frame" and name(w) == "Korvex Manager" for w in children(app)):
                return app
        return None

    app = wait_for("the manager", application, 60)
    if not check(app is not None, "the manager's window reaches the accessibility bus"):
        return
    main_window = window(app, "frame", "Korvex Manager")
    if not check(main_window is not None, "the main window is a frame named 'Korvex Manager'"):
        return

    # What the adapter holds is read on arrival; then Home is there.
    home = wait_for("Home", lambda: find(main_window, "push button", "Home"), 30)
    if not check(home is not None, "the title bar's icon button is a push button named 'Home'"):
        describe(main_window)
        return
    check(find(main_window, "push button", "Close") is not None, "the close box is a push button named 'Close'")
    # The adapter's library is read under a progress dialog; Home comes after.
    window(app, "dialog", "Reading Korvex", 5)
    wait_for("the end of reading", lambda: window(app, "dialog", "Reading Korvex", 0.1) is None, 20)

    # ---- the Home page -----------------------------------------------------
    new = None
    for _ in range(6):
        do_action(home, "press")
        new = wait_for("New", lambda: find(main_window, "push button", "New"), 5)
        if new is not None:
            break
    if not check(new is not None, "Home shows a push button named 'New'"):
        describe(main_window)
        return
    for button in ["Copy", "Delete", "Edit", "Start-up", "Import", "Export", "Settings", "Help"]:
        check(find(main_window, "push button", re.escape(button)) is not None,
              "Home shows a push button named %r" % button)
    # "Save *" while something is not saved yet.
    check(find(main_window, "push button", r"Save( \*)?") is not None, "Home shows a push button named 'Save'")
    configs = find(main_window, "list", "Configurations")
    check(configs is not None, "the configurations are a list named 'Configurations'")
    check(find(main_window, "label", "PS4") is not None, "the console shown is a label 'PS4'")
    missing = nameless(main_window)
    check(not missing, "every control of the Home page has a name (nameless: %s)" % missing)
    describe(main_window, False)

    # The focus moves are heard.
    events = Events()
    check(do_action(new, "setfocus") and events.wait_focus("push button", "New"),
          "moving the focus to New is announced (heard: %s)" % events.focused[-3:])

    # ---- a configuration made with "press" alone ---------------------------
    press(new)
    dialog = window(app, "dialog", "New Game")
    if not check(dialog is not None, "New opens a dialog titled 'New Game'"):
        return
    games = find(dialog, "list", "Games")
    check(games is not None, "the games are a list named 'Games'")
    items = [c for c in children(games)] if games else []
    check(len(items) > 10 and all(role(i) == "list item" and name(i) for i in items),
          "every game is a list item named by its game (%d items)" % len(items))
    if not items:
        return
    missing = nameless(dialog)
    check(not missing, "every control of New Game has a name (nameless: %s)" % missing)
    game = items[0]
    game_name = name(game)
    press(game)
    check(wait_for("selected", lambda: "selected" in states(game), 10) is not None,
          "pressing the item %r selects it" % game_name)
    check(find(dialog, "text", "Name") is not None, "the name edit is a text named by its label 'Name:'")
    press(find(dialog, "push button", "Ok"))
    check(wait_for("closed", lambda: not showing(dialog) or window(app, "dialog", "New Game", 0.1) is None, 10),
          "Ok closes the dialog")
    hint = window(app, "dialog", "Notification", 3)
    if hint is not None:
        press(find(hint, "push button", "Ok"))
        wait_for("hint closed", lambda: window(app, "dialog", "Notification", 0.1) is None, 10)

    item = wait_for("the new configuration",
                    lambda: next((i for i in children(configs) if role(i) == "list item"), None), 10)
    check(item is not None and game_name in name(item),
          "the configuration list holds the new configuration, named %r" % (name(item) if item else None))

    # ---- the configuration editor's key buttons ------------------------------
    if item is not None:
        press(item)
        wait_for("selected", lambda: "selected" in states(item), 10)
    edit = find(main_window, "push button", "Edit")
    if edit is None:
        describe(main_window)
    press(edit)
    cross = wait_for("Cross", lambda: find(main_window, "push button", r"Cross button: .+"), 15)
    check(cross is not None, "the editor's key buttons are named by input and key (%r)" % (name(cross) if cross else None))
    key_buttons = [o for o in walk(main_window)
                   if role(o) == "push button" and re.fullmatch(r".+ (button|up|down|left|right|pressed\)|trigger\)|"
                                                                r"button\)): .+", name(o))]
    check(len(key_buttons) >= 20, "the editor shows %d key buttons named 'input: key'" % len(key_buttons))
    if cross is not None:
        # "ShowMenu" does what a right click does: the key is cleared.
        do_action(cross, "showmenu")
        check(wait_for("cleared", lambda: name(cross) == "Cross button: < None >", 10),
              "ShowMenu clears a key button's key (%r)" % name(cross))
    missing = nameless(main_window)
    check(not missing, "every control of the editor has a name (nameless: %s)" % missing)
    describe(main_window, bool(missing))

    # ---- the response curves: charts whose points are reachable ---------------
    press(find(main_window, "push button", "Response curves"))
    curves = window(app, "dialog", "Curve Edit", 10)
    if check(curves is not None, "Response curves opens a dialog titled 'Curve Edit'"):
        charts = [o for o in walk(curves) if role(o) == "chart"]
        check([name(c) for c in charts] == ["Hip-fire curve", "Aiming-down-sights curve"],
              "the curves are charts named by curve (%s)" % [name(c) for c in charts])
        points = children(charts[0]) if charts else []
        check(len(points) == 21 and all(re.fullmatch(r"input \d+, output -?\d+", name(p)) for p in points),
              "a chart's 21 points are reachable, named by input and output (%r)" % (name(points[0]) if points else None))
        missing = nameless(curves)
        check(not missing, "every control of Curve Edit has a name (nameless: %s)" % missing)
        describe(curves, bool(missing))
        press(find(curves, "push button", "Close.*"))
        wait_for("closed", lambda: window(app, "dialog", "Curve Edit", 0.1) is None, 10)

    # ---- the editor's settings dialogs: titled in words, every control named ---
    for button, title in [("More settings", "More Settings"), ("Mouse advanced", "Advanced Mouse Settings"),
                          ("Left stick", "Left Stick Settings"), ("Right stick", "Right Stick Settings"),
                          ("Touch pad", "Touchpad Settings")]:
        press(find(main_window, "push button", re.escape(button)))
        dlg = window(app, "dialog", title, 10)
        if not check(dlg is not None, "%s opens a dialog titled %r" % (button, title)):
            continue
        missing = nameless(dlg)
        check(not missing, "every control of %s has a name (nameless: %s)" % (title, missing))
        describe(dlg, bool(missing))
        press(find(dlg, "push button", "Close.*"))
        check(wait_for("closed", lambda: window(app, "dialog", title, 0.1) is None, 10), "%s closes" % title)

    # ---- a dialog's title -----------------------------------------------------
    home = find(main_window, "push button", "Home")
    press(home)
    settings = wait_for("Settings", lambda: find(main_window, "push button", "Settings"), 10)
    press(settings)
    global_settings = window(app, "dialog", "Global Settings")
    if check(global_settings is not None, "Settings opens a dialog titled 'Global Settings'"):
        labels = [name(o) for o in walk(global_settings) if role(o) == "label"]
        check("Global Settings" in labels, "its caption is a label 'Global Settings'")
        check(any(role(o) in ("check box", "push button", "text") for o in walk(global_settings)),
              "its controls are there by role")
        missing = nameless(global_settings)
        check(not missing, "every control of Global Settings has a name (nameless: %s)" % missing)
        describe(global_settings, bool(missing))
        check(find(global_settings, "push button", "Previous Config: .+") is not None,
              "a key button is named by the label before it ('Previous Config: ...')")
        press(find(global_settings, "push button", "Close"))
        wait_for("closed", lambda: window(app, "dialog", "Global Settings", 0.1) is None, 10)

    # ---- a message box: titled by its title, only its own row of buttons -------
    press(find(main_window, "push button", "Delete"))
    box = window(app, "dialog", "Warning", 10)
    if check(box is not None, "Delete asks in a dialog titled 'Warning'"):
        check(any("will be deleted" in name(o) for o in walk(box) if role(o) == "label"),
              "the question is a label")
        buttons = [name(o) for o in walk(box) if role(o) == "push button"]
        check(buttons == ["Close", "Yes", "No"], "its buttons are Close, Yes and No (%s)" % buttons)
        press(find(box, "push button", "No"))
        check(wait_for("closed", lambda: window(app, "dialog", "Warning", 0.1) is None, 10),
              "No closes the question")
        check(len([i for i in children(configs) if role(i) == "list item"]) == 1, "No keeps the configuration")


if __name__ == "__main__":
    sys.exit(main())
