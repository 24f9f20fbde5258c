#!/usr/bin/python3
# A desktop application's file drag source, as a file manager offers one: a small GTK 3 window
# whose button drags the given files as "text/uri-list" (file:// URIs, percent-encoded, CR LF
# line ends) and "x-special/gnome-copied-files".
#   gtk-drag-source.py X Y FILE...   the window's top-left corner on the screen, the files
# Prints "source ready X Y" (the button's centre on the screen) once it is shown, "drag action
# ACTION" each time the target under the pointer answers (copy when it takes the files, none when
# not), "drag data TYPE" each time a drop target asks for the data, "drag failed REASON" when a
# drop did not take, and "drag end" when a drag is over.
import sys

import gi

gi.require_version("Gtk", "3.0")
gi.require_version("Gdk", "3.0")
from gi.repository import Gdk, GLib, Gtk  # noqa: E402

x, y = int(sys.argv[1]), int(sys.argv[2])
uris = [GLib.filename_to_uri(path, None) for path in sys.argv[3:]]

window = Gtk.Window(title="Files")
window.set_decorated(False)
window.move(x, y)
button = Gtk.Button(label="Drag these files")
button.set_size_request(200, 60)
window.add(button)

targets = [Gtk.TargetEntry.new("text/uri-list", 0, 0),
           Gtk.TargetEntry.new("x-special/gnome-copied-files", 0, 1)]
button.drag_source_set(Gdk.ModifierType.BUTTON1_MASK, targets, Gdk.DragAction.COPY)


def on_drag_data_get(_widget, _context, data, info, _time):
    print("drag data", data.get_target().name(), flush=True)
    if info == 0:
        data.set(data.get_target(), 8, "".join(uri + "\r\n" for uri in uris).encode())
    else:
        data.set(data.get_target(), 8, ("copy\n" + "\n".join(uris)).encode())


def on_drag_begin(_widget, context):
    context.connect("action-changed", lambda _c, action: print(
        "drag action", "copy" if action & Gdk.DragAction.COPY else "none", flush=True))


def on_drag_failed(_widget, _context, result):
    print("drag failed", result.value_nick, flush=True)
    return False


def on_drag_end(_widget, _context):
    print("drag end", flush=True)


def on_mapped(_widget, _event):
    def report():
        origin = button.get_window().get_origin()
        allocation = button.get_allocation()
        print("source ready", origin.x + allocation.x + allocation.width // 2,
              origin.y + allocation.y + allocation.height // 2, flush=True)
        return False
    GLib.timeout_add(200, report)


button.connect("drag-data-get", on_drag_data_get)
button.connect("drag-begin", on_drag_begin)
button.connect("drag-failed", on_drag_failed)
button.connect("drag-end", on_drag_end)
window.connect("map-event", on_mapped)
window.connect("destroy", Gtk.main_quit)
window.show_all()
Gtk.main()
