// lumidor-xprobe: waits for a plug-in's window on an X display and checks that it shows something.
//
//   lumidor-xprobe --name TEXT [--embedded] [--min-size WxH] [--size WxH] [--timeout SECONDS]
//
// It looks for a top-level window whose name contains TEXT. With --embedded it looks inside that
// window for a window created by another X client (a plug-in's own window inside a host's, as
// an LV2 host embeds an X11 UI); otherwise the top-level window itself counts. The window must be
// viewable, at least --min-size (default 100x100), exactly --size if given, and show more than 8
// colours (a window that has not drawn itself is one flat colour). It prints what it found and
// exits 0, or prints the window tree and exits 1 after the timeout (default 30 s).

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace
{
    struct Options
    {
        std::string name;
        bool embedded = false;
        int minWidth = 100, minHeight = 100, width = 0, height = 0;
        double timeout = 30.0;
    };

    bool parseSize (const char* text, int& w, int& h) { return std::sscanf (text, "%dx%d", &w, &h) == 2; }

    struct Found
    {
        Window window = 0;
        int x = 0, y = 0, width = 0, height = 0, colours = 0;
    };

    /** The window's title: _NET_WM_NAME (UTF-8), else WM_NAME as it is stored. */
    std::string nameOf (Display* d, Window w)
    {
        static const Atom netWmName = XInternAtom (d, "_NET_WM_NAME", False);
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char* data = nullptr;
        std::string result;

        if (XGetWindowProperty (d, w, netWmName, 0, 1024, False, AnyPropertyType, &type, &format, &count, &remaining, &data) == Success
            && data != nullptr && format == 8)
            result.assign (reinterpret_cast<const char*> (data), count);
        if (data != nullptr)
            XFree (data);

        XTextProperty text {};
        if (result.empty() && XGetWMName (d, w, &text) != 0 && text.value != nullptr)
        {
            if (text.format == 8)
                result.assign (reinterpret_cast<const char*> (text.value), text.nitems);
            XFree (text.value);
        }
        return result;
    }

    std::vector<Window> childrenOf (Display* d, Window w)
    {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        std::vector<Window> result;
        if (XQueryTree (d, w, &root, &parent, &children, &count) != 0)
            result.assign (children, children + count);
        if (children != nullptr)
            XFree (children);
        return result;
    }

    /** The window as it shows on the screen: size, place, and the number of distinct colours. */
    bool measure (Display* d, Window w, Found& f)
    {
        XWindowAttributes a {};
        if (XGetWindowAttributes (d, w, &a) == 0 || a.map_state != IsViewable)
            return false;

        Window child = 0;
        XTranslateCoordinates (d, w, DefaultRootWindow (d), 0, 0, &f.x, &f.y, &child);
        f.window = w;
        f.width = a.width;
        f.height = a.height;

        XWindowAttributes rootAttributes {};
        XGetWindowAttributes (d, DefaultRootWindow (d), &rootAttributes);
        const int x0 = std::max (0, f.x), y0 = std::max (0, f.y);
        const int x1 = std::min (rootAttributes.width, f.x + f.width), y1 = std::min (rootAttributes.height, f.y + f.height);
        if (x1 <= x0 || y1 <= y0)
            return false;

        XImage* image = XGetImage (d, DefaultRootWindow (d), x0, y0, (unsigned) (x1 - x0), (unsigned) (y1 - y0), AllPlanes, ZPixmap);
        if (image == nullptr)
            return false;

        std::set<unsigned long> colours;
        for (int y = 0; y < y1 - y0; y += 2)
            for (int x = 0; x < x1 - x0; x += 2)
                colours.insert (XGetPixel (image, x, y));
        f.colours = (int) colours.size();

        XDestroyImage (image);
        return true;
    }

    /** Windows under `top` made by another client than `top` was (depth first). */
    void collectForeign (Display* d, Window top, Window w, std::vector<Window>& out)
    {
        // Window ids are a client's base plus a number under the server's resource mask (Xlib
        // keeps the mask in its display as "private4", the resource base being "private3").
        const auto mask = ((_XPrivDisplay) d)->private4;
        const auto clientOf = [mask] (Window x) { return x & ~mask; };
        for (auto child : childrenOf (d, w))
        {
            if (clientOf (child) != clientOf (top))
                out.push_back (child);
            collectForeign (d, top, child, out);
        }
    }

    void printTree (Display* d, Window w, int depth)
    {
        for (auto child : childrenOf (d, w))
        {
            XWindowAttributes a {};
            XGetWindowAttributes (d, child, &a);
            std::printf ("%*s0x%lx \"%s\" %dx%d+%d+%d %s\n", depth * 2, "", child, nameOf (d, child).c_str(), a.width, a.height,
                         a.x, a.y, a.map_state == IsViewable ? "viewable" : "hidden");
            printTree (d, child, depth + 1);
        }
    }
}

int main (int argc, char** argv)
{
    Options o;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (arg == "--embedded") { o.embedded = true; continue; }
        if (value == nullptr) { std::fprintf (stderr, "missing value after %s\n", arg.c_str()); return 2; }
        ++i;
        if (arg == "--name") o.name = value;
        else if (arg == "--timeout") o.timeout = std::atof (value);
        else if (arg == "--min-size") { if (! parseSize (value, o.minWidth, o.minHeight)) return 2; }
        else if (arg == "--size") { if (! parseSize (value, o.width, o.height)) return 2; }
        else { std::fprintf (stderr, "unknown argument %s\n", arg.c_str()); return 2; }
    }
    if (o.name.empty())
    {
        std::fprintf (stderr, "usage: lumidor-xprobe --name TEXT [--embedded] [--min-size WxH] [--size WxH] [--timeout S]\n");
        return 2;
    }

    Display* d = XOpenDisplay (nullptr);
    if (d == nullptr)
    {
        std::fprintf (stderr, "lumidor-xprobe: no display\n");
        return 2;
    }

    // Windows come and go while the tree is walked (the app's own short-lived windows, other
    // programs on a shared display): a request about one that has just gone fails with BadWindow,
    // which Xlib's default handler turns into the end of the process. Such a window simply does
    // not count; the next round looks again.
    XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double> (o.timeout);
    Found last;
    do
    {
        for (auto top : childrenOf (d, DefaultRootWindow (d)))
        {
            if (nameOf (d, top).find (o.name) == std::string::npos)
                continue;

            std::vector<Window> candidates;
            if (o.embedded)
                collectForeign (d, top, top, candidates);
            else
                candidates.push_back (top);

            for (auto w : candidates)
            {
                Found f;
                if (! measure (d, w, f) || f.width < o.minWidth || f.height < o.minHeight)
                    continue;
                last = f;
                if ((o.width != 0 && (f.width != o.width || f.height != o.height)) || f.colours <= 8)
                    continue;

                std::printf ("lumidor-xprobe: window 0x%lx %dx%d at %d,%d shows %d colours\n", f.window, f.width, f.height,
                             f.x, f.y, f.colours);
                XCloseDisplay (d);
                return 0;
            }
        }
        std::this_thread::sleep_for (std::chrono::milliseconds (100));
    }
    while (std::chrono::steady_clock::now() < deadline);

    std::printf ("lumidor-xprobe: no window \"%s\"%s of the expected size showing its content after %.0f s", o.name.c_str(),
                 o.embedded ? " (embedded)" : "", o.timeout);
    if (last.window != 0)
        std::printf (" (last seen: 0x%lx %dx%d, %d colours)", last.window, last.width, last.height, last.colours);
    std::printf ("\nwindows:\n");
    printTree (d, DefaultRootWindow (d), 1);
    XCloseDisplay (d);
    return 1;
}
