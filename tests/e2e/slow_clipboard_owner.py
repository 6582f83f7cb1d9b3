#!/usr/bin/python3
"""A clipboard owner that gives its text by the INCR protocol in parts of
100 bytes, one every half second: each part within a reader's patience
for the next, the whole text taking hours. Prints "ready" once it owns
CLIPBOARD; serves until it is stopped."""
import time

from Xlib import X, Xatom, display
from Xlib.protocol import event

d = display.Display()
window = d.screen().root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
atom = lambda name: d.intern_atom(name)
CLIPBOARD, UTF8, TARGETS, INCR = atom("CLIPBOARD"), atom("UTF8_STRING"), atom("TARGETS"), atom("INCR")
window.set_selection_owner(CLIPBOARD, X.CurrentTime)
d.flush()
print("ready", flush=True)
PART = b"# " + b"x" * 97 + b"\n"


def reply(request, prop):
    answer = event.SelectionNotify(time=request.time, requestor=request.requestor, selection=request.selection,
                                   target=request.target, property=prop)
    request.requestor.send_event(answer)
    d.flush()


while True:
    e = d.next_event()
    if e.type != X.SelectionRequest:
        continue
    if e.target == TARGETS:
        e.requestor.change_property(e.property, Xatom.ATOM, 32, [TARGETS, UTF8])
        reply(e, e.property)
        continue
    if e.target != UTF8:
        reply(e, X.NONE)
        continue
    requestor, prop = e.requestor, e.property
    requestor.change_attributes(event_mask=X.PropertyChangeMask)
    requestor.change_property(prop, INCR, 32, [len(PART) * 1000000])
    reply(e, prop)
    # Each time the reader deletes the property, the next part, slowly.
    while True:
        e = d.next_event()
        if e.type == X.PropertyNotify and e.window == requestor and e.atom == prop and e.state == X.PropertyDelete:
            time.sleep(0.5)
            requestor.change_property(prop, UTF8, 8, PART)
            d.flush()
