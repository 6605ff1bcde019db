"""A work area smaller than the screen, as a desktop's panels leave it.

A panel reserves its strip and the window manager publishes what is left as
_NET_WORKAREA on the root window; GTK reads it only from a window manager
that says it supports it (_NET_SUPPORTING_WM_CHECK and _NET_SUPPORTED). With
no window manager on the display, the root window stands in as its own
check window, and the properties stay until the display ends.

    set_work_area(display, (x, y, width, height))
    work_area.py X Y WIDTH HEIGHT      (on $DISPLAY)
"""
import ctypes
import ctypes.util
import sys

_x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
_x11.XOpenDisplay.restype = ctypes.c_void_p
_x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
_x11.XDefaultRootWindow.restype = ctypes.c_ulong
_x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
_x11.XInternAtom.restype = ctypes.c_ulong
_x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
_x11.XChangeProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int,
                                 ctypes.c_int, ctypes.c_void_p, ctypes.c_int]
_x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
_x11.XCloseDisplay.argtypes = [ctypes.c_void_p]

_XA_ATOM, _XA_CARDINAL, _XA_WINDOW = 4, 6, 33
_PROP_MODE_REPLACE = 0


def set_work_area(display_name, area):
    display = _x11.XOpenDisplay(display_name.encode() if display_name else None)
    if not display:
        raise RuntimeError("cannot open display %r" % display_name)
    try:
        root = _x11.XDefaultRootWindow(display)

        def atom(name):
            return _x11.XInternAtom(display, name.encode(), 0)

        def put(name, kind, values):
            # Format-32 properties travel as C longs in Xlib.
            data = (ctypes.c_ulong * len(values))(*values)
            _x11.XChangeProperty(display, root, atom(name), kind, 32, _PROP_MODE_REPLACE, data, len(values))

        put("_NET_SUPPORTING_WM_CHECK", _XA_WINDOW, [root])
        put("_NET_SUPPORTED", _XA_ATOM, [atom("_NET_WORKAREA"), atom("_NET_CURRENT_DESKTOP")])
        put("_NET_NUMBER_OF_DESKTOPS", _XA_CARDINAL, [1])
        put("_NET_CURRENT_DESKTOP", _XA_CARDINAL, [0])
        put("_NET_WORKAREA", _XA_CARDINAL, list(area))
        _x11.XSync(display, 0)
    finally:
        _x11.XCloseDisplay(display)


if __name__ == "__main__":
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    set_work_area(None, [int(v) for v in sys.argv[1:]])
