/* Asks every mapped top-level window of a process to close, as a window manager's close button
 * does (a WM_DELETE_WINDOW client message), so the program hides it itself.
 * Usage: close_windows PID     Prints how many windows were asked. */
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <stdio.h>
#include <stdlib.h>

/* Gives 0 when the property is missing, empty or of another type than CARDINAL, so such a window
   doesn't match a real process ID in main. */
static long window_pid(Display *dpy, Window w, Atom pidAtom)
{
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char *data = NULL;
    long pid = 0;
    /* Xlib returns items of format 32 as an array of unsigned long, even where a long has 64 bits,
       hence the cast. */
    if (XGetWindowProperty(dpy, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
            Success &&
        data && count == 1)
        pid = (long)*(unsigned long *)data;
    if (data)
        XFree(data);
    return pid;
}

int main(int argc, char **argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: close_windows PID\n");
        return 2;
    }
    const long pid = atol(argv[1]);
    Display *dpy = XOpenDisplay(NULL);
    if (!dpy)
        return 2;
    Atom pidAtom = XInternAtom(dpy, "_NET_WM_PID", False);
    Atom protocols = XInternAtom(dpy, "WM_PROTOCOLS", False);
    Atom deleteWindow = XInternAtom(dpy, "WM_DELETE_WINDOW", False);
    Window root = DefaultRootWindow(dpy), parent, *children = NULL;
    unsigned int count = 0, asked = 0;
    if (XQueryTree(dpy, root, &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count; ++i) {
            XWindowAttributes attributes;
            /* The order matters: the attributes are filled in only if the first call succeeds, and
               the property is requested only for viewable windows that aren't override-redirect. */
            if (!XGetWindowAttributes(dpy, children[i], &attributes) || attributes.map_state != IsViewable ||
                attributes.override_redirect || window_pid(dpy, children[i], pidAtom) != pid)
                continue;
            XEvent event = {0};
            event.xclient.type = ClientMessage;
            event.xclient.window = children[i];
            event.xclient.message_type = protocols;
            event.xclient.format = 32;
            /* With format 32 the payload is read as longs: the protocol first, then the timestamp. */
            event.xclient.data.l[0] = (long)deleteWindow;
            event.xclient.data.l[1] = CurrentTime;
            /* An empty event mask makes the server deliver the event to the client that created
               the window. */
            XSendEvent(dpy, children[i], False, NoEventMask, &event);
            ++asked;
        }
        XFree(children);
    }
    /* Sends out the queued messages and waits until the server has processed them. */
    XSync(dpy, False);
    XCloseDisplay(dpy);
    printf("%u\n", asked);
    return 0;
}
