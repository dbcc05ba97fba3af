"""Files dropped on an X window as a file manager drops them: the source side of the XDND
protocol (version 5) with a text/uri-list, through the X library itself (ctypes), so that
Wine's drop target turns the drop into WM_DROPFILES."""

import ctypes
import time
import urllib.parse

CLIENT_MESSAGE, SELECTION_REQUEST = 33, 30
_X = None


def _x():
    global _X
    if _X is None:
        x = ctypes.CDLL("libX11.so.6")
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XInternAtom.restype = ctypes.c_ulong
        x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XCreateSimpleWindow.restype = ctypes.c_ulong
        x.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_int] * 4 + \
            [ctypes.c_uint, ctypes.c_ulong, ctypes.c_ulong]
        x.XSetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong,
                                         ctypes.c_ulong]
        x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                 ctypes.c_void_p]
        x.XChangeProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong,
                                      ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_char_p,
                                      ctypes.c_int]
        x.XPending.argtypes = [ctypes.c_void_p]
        x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
        x.XFlush.argtypes = [ctypes.c_void_p]
        x.XDestroyWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        _X = x
    return _X


# The fields of an XEvent (a union of 24 longs) that the protocol needs, by their offsets on a
# 64-bit system: type at 0, window at 32; a client message's type at 40, its format at 48 and
# its five longs from 56; a selection request's requestor at 40, selection, target, property
# and time from 48.
_EVENT = ctypes.c_long * 24


def drop_files(display_name, target, x, y, paths, timeout=10):
    """Drops the files on the window target (which carries XdndAware) at the root point (x, y).
    Returns whether the target accepted the drop (its XdndStatus) and finished it."""
    X = _x()
    dpy = X.XOpenDisplay(display_name.encode())
    if not dpy:
        raise RuntimeError("cannot open the display " + display_name)
    try:
        atom = lambda name: X.XInternAtom(dpy, name.encode(), 0)
        names = ["XdndSelection", "XdndEnter", "XdndPosition", "XdndStatus", "XdndDrop",
                 "XdndFinished", "XdndLeave", "XdndActionCopy", "text/uri-list"]
        a = {name: atom(name) for name in names}
        source = X.XCreateSimpleWindow(dpy, X.XDefaultRootWindow(dpy), 0, 0, 1, 1, 0, 0, 0)
        X.XSetSelectionOwner(dpy, a["XdndSelection"], source, 0)
        uris = "".join("file://" + urllib.parse.quote(p) + "\r\n" for p in paths).encode()

        def send(kind, *longs):
            event = _EVENT()
            event[0] = CLIENT_MESSAGE
            event[4] = target        # window
            event[5] = a[kind]       # message_type
            ctypes.cast(ctypes.byref(event, 48), ctypes.POINTER(ctypes.c_int))[0] = 32
            for i, value in enumerate(longs):
                event[7 + i] = value
            X.XSendEvent(dpy, target, 0, 0, ctypes.byref(event))
            X.XFlush(dpy)

        def wait(kind):
            """Serves the target's requests for the data until its message of the kind comes."""
            deadline = time.monotonic() + timeout
            while time.monotonic() < deadline:
                if not X.XPending(dpy):
                    time.sleep(0.01)
                    continue
                event = _EVENT()
                X.XNextEvent(dpy, ctypes.byref(event))
                kind_of = event[0] & 0xFFFFFFFF
                if kind_of == SELECTION_REQUEST:
                    requestor, selection, wanted, prop, when = (event[i] for i in range(5, 10))
                    prop = prop or wanted
                    X.XChangeProperty(dpy, requestor, prop, wanted, 8, 0, uris, len(uris))
                    notify = _EVENT()
                    notify[0] = 31  # SelectionNotify
                    notify[4], notify[5], notify[6], notify[7], notify[8] = (
                        requestor, selection, wanted, prop, when)
                    X.XSendEvent(dpy, requestor, 0, 0, ctypes.byref(notify))
                    X.XFlush(dpy)
                elif kind_of == CLIENT_MESSAGE and event[5] == a[kind]:
                    return [event[7 + i] for i in range(5)]
            return None

        send("XdndEnter", source, 5 << 24, a["text/uri-list"], 0, 0)
        send("XdndPosition", source, 0, (x << 16) | y, 0, a["XdndActionCopy"])
        status = wait("XdndStatus")
        if not status or not status[1] & 1:
            send("XdndLeave", source, 0, 0, 0, 0)
            return False
        send("XdndDrop", source, 0, 0, 0, 0)
        finished = wait("XdndFinished")
        X.XDestroyWindow(dpy, source)
        X.XFlush(dpy)
        return finished is not None
    finally:
        X.XCloseDisplay(dpy)
