/* Starts a program on the X display in DISPLAY and measures, for that process:
 *   - first window: milliseconds from just before the fork until the X server maps the
 *     process's first top-level window (a MapNotify on the root window, override-redirect
 *     windows such as menus and tooltips left out, the window's _NET_WM_PID checked when set);
 *   - memory once settled: Rss and Pss (kB, /proc/PID/smaps_rollup) once Rss has changed by less
 *     than 1% over one second (at most --settle-max-ms after the window).
 * Then ends the program (SIGTERM, SIGKILL after 3 s) and prints one line:
 *   first_window_ms=... rss_kb=... pss_kb=... title="..."
 * Usage: first_window [--timeout-ms N] [--settle-max-ms N] -- PROGRAM [ARGS...]
 * Exit status 0 on success, 1 when no window came in time, 2 on a usage or X error. */
#define _GNU_SOURCE
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double now_ms(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

static void sleep_ms(long ms)
{
    struct timespec ts = {ms / 1000, (ms % 1000) * 1000000L};
    while (nanosleep(&ts, &ts) == -1 && errno == EINTR) {
    }
}

/* The window's _NET_WM_PID, or 0 when it has none. */
static long window_pid(Display *dpy, Window w)
{
    Atom pidAtom = XInternAtom(dpy, "_NET_WM_PID", False);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char *data = NULL;
    long pid = 0;
    if (XGetWindowProperty(dpy, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
            Success &&
        data && count == 1 && format == 32)
        pid = (long)*(unsigned long *)data;
    if (data)
        XFree(data);
    return pid;
}

static int ignore_x_errors(Display *dpy, XErrorEvent *error)
{
    (void)dpy;
    (void)error;
    return 0; /* a window may be gone before it is looked at */
}

/* Rss and Pss in kB from smaps_rollup; 0 when unreadable. */
static void memory_kb(pid_t pid, long *rss, long *pss)
{
    char path[64];
    char line[256];
    FILE *f;
    *rss = 0;
    *pss = 0;
    snprintf(path, sizeof path, "/proc/%d/smaps_rollup", (int)pid);
    f = fopen(path, "r");
    if (!f)
        return;
    while (fgets(line, sizeof line, f)) {
        if (strncmp(line, "Rss:", 4) == 0)
            *rss = strtol(line + 4, NULL, 10);
        else if (strncmp(line, "Pss:", 4) == 0)
            *pss = strtol(line + 4, NULL, 10);
    }
    fclose(f);
}

static void end_child(pid_t pid)
{
    int status;
    kill(pid, SIGTERM);
    for (int i = 0; i < 30; ++i) {
        if (waitpid(pid, &status, WNOHANG) == pid)
            return;
        sleep_ms(100);
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
}

int main(int argc, char **argv)
{
    long timeout_ms = 30000;
    long settle_max_ms = 10000;
    int i = 1;
    for (; i < argc; ++i) {
        if (strcmp(argv[i], "--") == 0) {
            ++i;
            break;
        }
        if (strcmp(argv[i], "--timeout-ms") == 0 && i + 1 < argc)
            timeout_ms = atol(argv[++i]);
        else if (strcmp(argv[i], "--settle-max-ms") == 0 && i + 1 < argc)
            settle_max_ms = atol(argv[++i]);
        else {
            fprintf(stderr, "usage: first_window [--timeout-ms N] [--settle-max-ms N] -- PROGRAM [ARGS...]\n");
            return 2;
        }
    }
    if (i >= argc) {
        fprintf(stderr, "first_window: no program given\n");
        return 2;
    }

    Display *dpy = XOpenDisplay(NULL);
    if (!dpy) {
        fprintf(stderr, "first_window: cannot open the display\n");
        return 2;
    }
    XSetErrorHandler(ignore_x_errors);
    XSelectInput(dpy, DefaultRootWindow(dpy), SubstructureNotifyMask);
    XSync(dpy, False);

    const double start = now_ms();
    pid_t pid = fork();
    if (pid < 0) {
        perror("fork");
        return 2;
    }
    if (pid == 0) {
        close(ConnectionNumber(dpy));
        execvp(argv[i], argv + i);
        perror("execvp");
        _exit(127);
    }

    double mapped = -1;
    Window window = 0;
    while (mapped < 0) {
        const double left = start + timeout_ms - now_ms();
        if (left <= 0)
            break;
        if (!XPending(dpy)) {
            struct pollfd p = {ConnectionNumber(dpy), POLLIN, 0};
            poll(&p, 1, left > 100 ? 100 : (int)left);
            int status;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                fprintf(stderr, "first_window: the program ended before showing a window\n");
                return 1;
            }
            continue;
        }
        XEvent event;
        XNextEvent(dpy, &event);
        if (event.type != MapNotify || event.xmap.override_redirect)
            continue;
        const double at = now_ms();
        const long owner = window_pid(dpy, event.xmap.window);
        if (owner != 0 && owner != pid)
            continue;
        mapped = at - start;
        window = event.xmap.window;
    }
    if (mapped < 0) {
        fprintf(stderr, "first_window: no window within %ld ms\n", timeout_ms);
        end_child(pid);
        return 1;
    }

    char title[256] = "";
    char *name = NULL;
    if (XFetchName(dpy, window, &name) && name) {
        snprintf(title, sizeof title, "%s", name);
        XFree(name);
    }
    for (char *c = title; *c; ++c) {
        if (*c == '"')
            *c = '\'';
    }

    /* Memory once settled: Rss within 1% over the last second. */
    long rss = 0, pss = 0, previous = -1;
    const double settle_end = now_ms() + settle_max_ms;
    sleep_ms(500);
    while (now_ms() < settle_end) {
        memory_kb(pid, &rss, &pss);
        if (previous > 0 && labs(rss - previous) * 100 < previous)
            break;
        previous = rss;
        sleep_ms(1000);
        while (XPending(dpy)) {
            XEvent event;
            XNextEvent(dpy, &event);
        }
    }
    memory_kb(pid, &rss, &pss);
    end_child(pid);
    XCloseDisplay(dpy);
    printf("first_window_ms=%.1f rss_kb=%ld pss_kb=%ld title=\"%s\"\n", mapped, rss, pss, title);
    return 0;
}
