#!/usr/bin/env python3
"""Captures the X display's root window over and over and writes one line per capture,
"<milliseconds since the epoch> <checksum of the pixels>", to the file given, until it is
killed. Used by win32_latency.sh: one capture of a 1024x768 screen takes a few milliseconds
here, against about 100 for a capture by a new `import` process.
  screen_watch.py <output file>"""
import ctypes
import hashlib
import sys
import time

class XImage(ctypes.Structure):
    pass

DestroyImage = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.POINTER(XImage))
XImage._fields_ = [
    ("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
    ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_char)),
    ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
    ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int),
    ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int),
    ("red_mask", ctypes.c_ulong), ("green_mask", ctypes.c_ulong), ("blue_mask", ctypes.c_ulong),
    ("obdata", ctypes.c_void_p),
    ("create_image", ctypes.c_void_p), ("destroy_image", DestroyImage),
    ("get_pixel", ctypes.c_void_p), ("put_pixel", ctypes.c_void_p),
    ("sub_image", ctypes.c_void_p), ("add_pixel", ctypes.c_void_p)]

def main():
    xlib = ctypes.CDLL("libX11.so.6")
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XDefaultRootWindow.restype = ctypes.c_ulong
    xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    xlib.XGetImage.restype = ctypes.POINTER(XImage)
    xlib.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                               ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    xlib.XDisplayWidth.argtypes = [ctypes.c_void_p, ctypes.c_int]
    xlib.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
    display = xlib.XOpenDisplay(None)
    if not display:
        sys.exit("screen_watch.py: cannot open the display")
    root = xlib.XDefaultRootWindow(display)
    width, height = xlib.XDisplayWidth(display, 0), xlib.XDisplayHeight(display, 0)
    all_planes, z_pixmap = 0xFFFFFFFF, 2
    with open(sys.argv[1], "w") as out:
        while True:
            image = xlib.XGetImage(display, root, 0, 0, width, height, all_planes, z_pixmap)
            taken = time.time_ns() // 1_000_000
            if not image:
                continue
            size = image.contents.bytes_per_line * image.contents.height
            checksum = hashlib.md5(ctypes.string_at(image.contents.data, size)).hexdigest()
            image.contents.destroy_image(image)
            out.write(f"{taken} {checksum}\n")
            out.flush()

if __name__ == "__main__":
    main()
