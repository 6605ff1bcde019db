#!/usr/bin/env python3
"""Puts each named X keysym on a key of the display's keyboard before wine
starts: xdotool would otherwise map a spare key only for the moment of the
press, and wine reads the keyboard map once, so it would never see the
letter. Wine drops keys it cannot place on a PC keyboard, so the letters go
on real keys, as a national layout has them: [ ] ; ' (keycodes 34, 35, 47, 48).

    bind_keysyms.py KEYSYM...      (at most four)
"""
import ctypes
import ctypes.util
import sys

x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XStringToKeysym.restype = ctypes.c_ulong
x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
x11.XChangeKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                       ctypes.POINTER(ctypes.c_ulong), ctypes.c_int]
x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XCloseDisplay.argtypes = [ctypes.c_void_p]

display = x11.XOpenDisplay(None)
if not display:
    sys.exit("cannot open the display")
keycodes = [34, 35, 47, 48]
names = sys.argv[1:]
if len(names) > len(keycodes):
    sys.exit("at most %d keysyms" % len(keycodes))
for keycode, name in zip(keycodes, names):
    keysym = x11.XStringToKeysym(name.encode())
    if keysym == 0:
        sys.exit("unknown keysym " + name)
    x11.XChangeKeyboardMapping(display, keycode, 1, (ctypes.c_ulong * 1)(keysym), 1)
x11.XSync(display, 0)
x11.XCloseDisplay(display)
