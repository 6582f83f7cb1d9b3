#!/usr/bin/python3
"""A clipboard manager for the tests, as the freedesktop.org convention
describes one: it owns CLIPBOARD_MANAGER, and when a program that is
quitting asks it to SAVE_TARGETS, it reads the CLIPBOARD's UTF8_STRING,
becomes the CLIPBOARD's owner itself, and answers the program. Then it
serves the saved text until it is stopped. Prints "ready" once it owns
CLIPBOARD_MANAGER, and "saved N bytes" after each save."""
import sys

from Xlib import X, Xatom, display
from Xlib.protocol import event

d = display.Display()
window = d.screen().root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
atom = lambda name: d.intern_atom(name)
MANAGER, CLIPBOARD, SAVE_TARGETS = atom("CLIPBOARD_MANAGER"), atom("CLIPBOARD"), atom("SAVE_TARGETS")
UTF8, TARGETS, SAVED = atom("UTF8_STRING"), atom("TARGETS"), atom("SAVED_TEXT")
window.set_selection_owner(MANAGER, X.CurrentTime)
d.flush()
print("ready", flush=True)
text = None


def reply(request, prop):
    answer = event.SelectionNotify(time=request.time, requestor=request.requestor, selection=request.selection,
                                   target=request.target, property=prop)
    request.requestor.send_event(answer)
    d.flush()


def read_clipboard():
    window.convert_selection(CLIPBOARD, UTF8, SAVED, X.CurrentTime)
    d.flush()
    while True:
        e = d.next_event()
        if e.type == X.SelectionNotify and e.selection == CLIPBOARD:
            if e.property == X.NONE:
                return None
            return window.get_full_property(SAVED, X.AnyPropertyType).value


while True:
    e = d.next_event()
    if e.type != X.SelectionRequest:
        continue
    if e.selection == MANAGER and e.target == SAVE_TARGETS:
        text = read_clipboard()
        if text is not None:
            window.set_selection_owner(CLIPBOARD, X.CurrentTime)
            print("saved %d bytes" % len(text), flush=True)
        reply(e, e.property if e.property != X.NONE else SAVE_TARGETS)
    elif e.selection == CLIPBOARD and text is not None and e.target in (UTF8, Xatom.STRING):
        e.requestor.change_property(e.property, e.target, 8, text)
        reply(e, e.property)
    elif e.selection == CLIPBOARD and text is not None and e.target == TARGETS:
        e.requestor.change_property(e.property, Xatom.ATOM, 32, [TARGETS, UTF8, Xatom.STRING])
        reply(e, e.property)
    else:
        reply(e, X.NONE)
