#!/usr/bin/python3
# A screen reader's view of a running quillory, over AT-SPI: reads the focused document's text
# around the caret, or reports the text and caret events it sends. Prints one JSON object a line.
#
#   screen_reader_client.py read <pid>            the caret, the count and the caret's line
#   screen_reader_client.py listen <pid> <secs>   "ready", then each event until the time is up
import json
import sys

import pyatspi
from gi.repository import GLib


def say(obj):
    print(json.dumps(obj), flush=True)


def application(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def find_text(node, depth=0):
    """The editable text object that has the focus (else the first one) below node."""
    found = None
    try:
        count = node.childCount
    except Exception:
        return None
    for i in range(count):
        child = node.getChildAtIndex(i)
        if child is None:
            continue
        if child.getRole() == pyatspi.ROLE_TEXT or "Text" in pyatspi.listInterfaces(child):
            if child.getRole() == pyatspi.ROLE_TEXT:
                if child.getState().contains(pyatspi.STATE_FOCUSED):
                    return child
                found = found or child
        if depth < 30:
            below = find_text(child, depth + 1)
            if below is not None:
                if below.getState().contains(pyatspi.STATE_FOCUSED):
                    return below
                found = found or below
    return found


def read(pid):
    app = application(pid)
    if app is None:
        say({"error": "no application with pid %d" % pid})
        return 1
    obj = find_text(app)
    if obj is None:
        say({"error": "no text object"})
        return 1
    text = obj.queryText()
    caret = text.caretOffset
    line, start, end = text.getTextAtOffset(caret, pyatspi.TEXT_BOUNDARY_LINE_START)
    word, wstart, wend = text.getTextAtOffset(caret, pyatspi.TEXT_BOUNDARY_WORD_START)
    say({"count": text.characterCount, "caret": caret, "line": line, "start": start,
         "end": end, "word": word, "role": obj.getRoleName(),
         "editable": obj.getState().contains(pyatspi.STATE_EDITABLE)})
    return 0


def listen(pid, seconds):
    def on_event(event):
        try:
            if event.source.get_process_id() != pid:
                return
        except Exception:
            return
        say({"type": event.type, "detail1": event.detail1, "detail2": event.detail2,
             "text": event.any_data if isinstance(event.any_data, str) else None})

    for kind in ("object:text-changed:insert", "object:text-changed:delete",
                 "object:text-caret-moved"):
        pyatspi.Registry.registerEventListener(on_event, kind)
    GLib.timeout_add(int(seconds * 1000), lambda: pyatspi.Registry.stop() or False)
    GLib.idle_add(lambda: say({"ready": True}) or False)
    pyatspi.Registry.start()
    return 0


def main():
    if len(sys.argv) >= 3 and sys.argv[1] == "read":
        return read(int(sys.argv[2]))
    if len(sys.argv) >= 4 and sys.argv[1] == "listen":
        return listen(int(sys.argv[2]), float(sys.argv[3]))
    print(__doc__ or "usage: read <pid> | listen <pid> <seconds>", file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main())
