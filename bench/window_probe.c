/* What a window does as the X server sees it, for bench/window_cost.sh; built by that script.
 *   window_probe watch NAME QUIET_MS TIMEOUT_MS
 *       waits for a top-level window whose name contains NAME, then notes every burst of
 *       drawing into it or its children; when nothing was drawn for QUIET_MS it prints
 *       "window ID", "presents N" and "last NS" (CLOCK_REALTIME of the last drawing, in ns).
 *   window_probe count ID MS
 *       prints "presents N": the bursts of drawing into window ID and its children in MS ms.
 *   window_probe cursor
 *       prints the size, hot spot and a checksum of the pointer's current cursor picture. */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/Xfixes.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static long long nowns(void) {
    struct timespec t;
    clock_gettime(CLOCK_REALTIME, &t);
    return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

static Window findnamed(Display* d, Window w, const char* name) {
    char* title = NULL;
    XWindowAttributes a;
    const int shown = XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable;
    if (shown && XFetchName(d, w, &title) && title != NULL) {
        const int hit = strstr(title, name) != NULL;
        XFree(title);
        if (hit) return w;
    }
    Window root, parent, *children = NULL;
    unsigned int n = 0;
    Window found = 0;
    if (XQueryTree(d, w, &root, &parent, &children, &n)) {
        for (unsigned int i = 0; i < n && !found; ++i) found = findnamed(d, children[i], name);
        if (children) XFree(children);
    }
    return found;
}

#define MAXWATCHED 256
static Window watched[MAXWATCHED];
static int nwatched;

static int ignoreerrors(Display* d, XErrorEvent* e) {
    (void)d;
    (void)e;
    return 0;
}

/* Damage on the window and every child it has now (a toolkit may draw into a child window). */
static void watchtree(Display* d, Window w) {
    for (int i = 0; i < nwatched; ++i)
        if (watched[i] == w) goto children;
    if (nwatched < MAXWATCHED) {
        watched[nwatched++] = w;
        XDamageCreate(d, w, XDamageReportNonEmpty);
    }
children:;
    Window root, parent, *children = NULL;
    unsigned int n = 0;
    if (XQueryTree(d, w, &root, &parent, &children, &n)) {
        for (unsigned int i = 0; i < n; ++i) watchtree(d, children[i]);
        if (children) XFree(children);
    }
}

/* Counts bursts of drawing until quietms pass without any, or untilns is reached. */
static int countdamage(Display* d, Window w, int base, long long quietns, long long untilns, long long* last) {
    int presents = 0;
    long long lastscan = 0;
    *last = nowns();
    for (;;) {
        const long long now = nowns();
        if (now >= untilns || (quietns > 0 && presents > 0 && now - *last >= quietns)) break;
        if (now - lastscan > 50000000LL) {
            watchtree(d, w);
            XFlush(d);
            lastscan = now;
        }
        while (XPending(d) > 0) {
            XEvent e;
            XNextEvent(d, &e);
            if (e.type == base + XDamageNotify) {
                XDamageNotifyEvent* n = (XDamageNotifyEvent*)&e;
                XDamageSubtract(d, n->damage, None, None);
                ++presents;
                *last = nowns();
            }
        }
        struct pollfd p = {ConnectionNumber(d), POLLIN, 0};
        poll(&p, 1, 5);
    }
    return presents;
}

int main(int argc, char** argv) {
    Display* d = XOpenDisplay(NULL);
    if (d == NULL) {
        fprintf(stderr, "no display\n");
        return 1;
    }
    XSetErrorHandler(ignoreerrors);
    int base = 0, errbase = 0;
    if (argc >= 2 && strcmp(argv[1], "cursor") == 0) {
        XFixesCursorImage* c = XFixesGetCursorImage(d);
        if (c == NULL) return 1;
        unsigned long sum = 0;
        for (int i = 0; i < c->width * c->height; ++i) sum = sum * 31 + (c->pixels[i] & 0xFFFFFFFFul);
        printf("cursor %dx%d hot %d,%d sum %lx\n", c->width, c->height, c->xhot, c->yhot, sum);
        return 0;
    }
    if (!XDamageQueryExtension(d, &base, &errbase)) {
        fprintf(stderr, "no damage extension\n");
        return 1;
    }
    if (argc == 5 && strcmp(argv[1], "watch") == 0) {
        const long long until = nowns() + atoll(argv[4]) * 1000000LL;
        Window w = 0;
        while (!w && nowns() < until) {
            w = findnamed(d, DefaultRootWindow(d), argv[2]);
            if (!w) {
                struct timespec t = {0, 1000000};
                nanosleep(&t, NULL);
            }
        }
        if (!w) {
            fprintf(stderr, "no window named %s\n", argv[2]);
            return 1;
        }
        long long last = 0;
        const int n = countdamage(d, w, base, atoll(argv[3]) * 1000000LL, until, &last);
        printf("window %lu\npresents %d\nlast %lld\n", (unsigned long)w, n, last);
        return 0;
    }
    if (argc == 4 && strcmp(argv[1], "count") == 0) {
        long long last = 0;
        const int n =
            countdamage(d, (Window)strtoul(argv[2], NULL, 0), base, 0, nowns() + atoll(argv[3]) * 1000000LL, &last);
        printf("presents %d\n", n);
        return 0;
    }
    fprintf(stderr, "usage: window_probe watch NAME QUIET_MS TIMEOUT_MS | count ID MS | cursor\n");
    return 2;
}
