#!/usr/bin/env python3
# Renders the committed PNG sizes of the application icon and of the tool buttons' built-in icons
# (actions/*.svg, drawn on a 16-pixel grid) from their SVG sources through librsvg.
#
# Run once after changing an SVG: python3 resources/icons/render-icons.py
# The 16-pixel size comes from quillory-16.svg, drawn on that pixel grid so that it stays sharp;
# the others from quillory.svg. Only the system's librsvg and cairo are needed.
import ctypes
import ctypes.util
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
LARGE = (22, 24, 32, 48, 64, 128, 256)
# The small buttons show 16 pixels, the large ones 20; twice that on a doubled screen.
ACTION_SIZES = (16, 20, 32, 40)


def load(name, fallback):
    path = ctypes.util.find_library(name) or fallback
    return ctypes.CDLL(path)


rsvg = load("rsvg-2", "librsvg-2.so.2")
cairo = load("cairo", "libcairo.so.2")

rsvg.rsvg_handle_new_from_file.restype = ctypes.c_void_p
rsvg.rsvg_handle_new_from_file.argtypes = [ctypes.c_char_p, ctypes.c_void_p]
rsvg.rsvg_handle_render_cairo.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
cairo.cairo_image_surface_create.restype = ctypes.c_void_p
cairo.cairo_image_surface_create.argtypes = [ctypes.c_int, ctypes.c_int, ctypes.c_int]
cairo.cairo_create.restype = ctypes.c_void_p
cairo.cairo_create.argtypes = [ctypes.c_void_p]
cairo.cairo_scale.argtypes = [ctypes.c_void_p, ctypes.c_double, ctypes.c_double]
cairo.cairo_surface_write_to_png.argtypes = [ctypes.c_void_p, ctypes.c_char_p]
cairo.cairo_destroy.argtypes = [ctypes.c_void_p]
cairo.cairo_surface_destroy.argtypes = [ctypes.c_void_p]

CAIRO_FORMAT_ARGB32 = 0


def render(svg, design_size, size, out):
    handle = rsvg.rsvg_handle_new_from_file(svg.encode(), None)
    if not handle:
        sys.exit("cannot read " + svg)
    surface = cairo.cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size)
    cr = cairo.cairo_create(surface)
    cairo.cairo_scale(cr, size / design_size, size / design_size)
    if not rsvg.rsvg_handle_render_cairo(handle, cr):
        sys.exit("cannot render " + svg)
    if cairo.cairo_surface_write_to_png(surface, out.encode()) != 0:
        sys.exit("cannot write " + out)
    cairo.cairo_destroy(cr)
    cairo.cairo_surface_destroy(surface)


def main():
    render(os.path.join(HERE, "quillory-16.svg"), 16, 16, os.path.join(HERE, "quillory-16.png"))
    for size in LARGE:
        render(os.path.join(HERE, "quillory.svg"), 256, size,
               os.path.join(HERE, "quillory-%d.png" % size))
    actions = os.path.join(HERE, "actions")
    for svg in sorted(os.listdir(actions)):
        if not svg.endswith(".svg"):
            continue
        name = svg[:-4]
        for size in ACTION_SIZES:
            render(os.path.join(actions, svg), 16, size,
                   os.path.join(actions, "%s-%d.png" % (name, size)))


if __name__ == "__main__":
    main()
