/* Times the window's send from the key that presses Send to the kernel's
 * receive timestamp (SO_TIMESTAMPNS) of the packet's last byte at a loopback
 * listener, and, in the same run, a warm connect+write of the same packet
 * from this process to the same listener (the floor).
 *
 *   window-send-probe PACKET_BYTES RUNS WARMUP [alt-s]
 *
 * Prints "port N" once listening, then reads the main window's X id from
 * stdin. The window must have the focus on Send. Per run: gives the window
 * the keyboard, presses and releases Return (XTest; Alt+S with "alt-s"), reads the notice, then
 * presses Return again for the result box and waits for the tool to close the
 * connection. Prints "run KEY_US FLOOR_US X_ROUND_TRIP_US" for each measured
 * run. */
/* First: X11's headers define None, a name the peer uses. */
#include "LoopbackListener.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>


static long long now_ns(void)
{
    struct timespec t;
    clock_gettime(CLOCK_REALTIME, &t); /* the clock SO_TIMESTAMPNS uses */
    return t.tv_sec * 1000000000LL + t.tv_nsec;
}

static void die(const char* what)
{
    perror(what);
    exit(1);
}

static int accept_within(int listener, int ms)
{
    struct pollfd p = {listener, POLLIN, 0};
    if (poll(&p, 1, ms) != 1)
        return -1;
    return accept(listener, NULL, NULL);
}

/* Reads `bytes` bytes; returns the receive timestamp of the last of them. */
static long long read_packet(int conn, size_t bytes)
{
    int on = 1;
    setsockopt(conn, SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on);
    size_t got = 0;
    long long stamp = 0;
    while (got < bytes)
    {
        struct pollfd p = {conn, POLLIN, 0};
        if (poll(&p, 1, 10000) != 1)
            return -1;
        char data[512];
        char control[256];
        struct iovec iov = {data, sizeof data < bytes - got ? sizeof data : bytes - got};
        struct msghdr msg = {0};
        msg.msg_iov = &iov;
        msg.msg_iovlen = 1;
        msg.msg_control = control;
        msg.msg_controllen = sizeof control;
        ssize_t n = recvmsg(conn, &msg, 0);
        if (n <= 0)
            return -1;
        got += (size_t)n;
        for (struct cmsghdr* c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c))
            if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_TIMESTAMPNS)
            {
                struct timespec t;
                memcpy(&t, CMSG_DATA(c), sizeof t);
                stamp = t.tv_sec * 1000000000LL + t.tv_nsec;
            }
    }
    return stamp;
}

static void press(Display* display, KeySym key)
{
    KeyCode code = XKeysymToKeycode(display, key);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    XFlush(display);
}

/* Alt+S, Send's mnemonic: works wherever the window's focus is. */
static void press_alt_s(Display* display)
{
    KeyCode alt = XKeysymToKeycode(display, XK_Alt_L), s = XKeysymToKeycode(display, XK_s);
    XTestFakeKeyEvent(display, alt, True, CurrentTime);
    XTestFakeKeyEvent(display, s, True, CurrentTime);
    XTestFakeKeyEvent(display, s, False, CurrentTime);
    XTestFakeKeyEvent(display, alt, False, CurrentTime);
    XFlush(display);
}

int main(int argc, char** argv)
{
    if (argc != 4 && argc != 5)
        return 64;
    const int mnemonic = argc == 5 && strcmp(argv[4], "alt-s") == 0;
    const size_t bytes = (size_t)atoi(argv[1]);
    const int runs = atoi(argv[2]), warmup = atoi(argv[3]);

    LoopbackListener::Options options;
    options.accept = false; /* this probe takes each connection and times it */
    LoopbackListener listening(options);
    const int listener = listening.Handle();
    const unsigned port = listening.Port();
    int on = 1;
    setsockopt(listener, SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on);
    struct sockaddr_in addr = {0};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(port);
    printf("port %u\n", port);
    fflush(stdout);

    unsigned long window = 0;
    if (scanf("%lu", &window) != 1)
        return 65;
    Display* display = XOpenDisplay(NULL);
    if (!display)
        return 66;
    /* The floor sends the same bytes the tool does: a header and zeros. */
    char packet[256] = {0};
    packet[0] = (char)bytes;
    packet[2] = 11;

    for (int run = 0; run < warmup + runs; ++run)
    {
        XSetInputFocus(display, (Window)window, RevertToParent, CurrentTime);
        XSync(display, False);
        usleep(300000); /* the focus settles and the window is idle again */

        /* A yardstick for the X server's share: one round trip to it. */
        const long long sync_start = now_ns();
        XSync(display, False);
        const long long x_round_trip = now_ns() - sync_start;

        const long long pressed = now_ns();
        if (mnemonic)
            press_alt_s(display);
        else
            press(display, XK_Return);
        int conn = accept_within(listener, 10000);
        if (conn < 0)
            die("no connection from the tool");
        const long long arrived = read_packet(conn, bytes);
        if (arrived < 0)
            die("no whole packet from the tool");

        /* The result box is up (and has the keyboard); Return dismisses it
         * and the tool closes the connection. */
        usleep(300000);
        press(display, XK_Return);
        char rest[64];
        struct pollfd p = {conn, POLLIN, 0};
        if (poll(&p, 1, 10000) != 1 || read(conn, rest, sizeof rest) != 0)
            die("the tool did not close the connection after its box");
        close(conn);

        /* Warm floor: the second of two connect+writes from this process. */
        long long floor_ns = 0;
        for (int i = 0; i < 2; ++i)
        {
            const long long start = now_ns();
            int s = socket(AF_INET, SOCK_STREAM, 0);
            if (connect(s, (struct sockaddr*)&addr, sizeof addr) != 0
                || send(s, packet, bytes, MSG_NOSIGNAL) != (ssize_t)bytes)
                die("floor send");
            int peer = accept_within(listener, 1000);
            const long long got = read_packet(peer, bytes);
            close(s);
            close(peer);
            floor_ns = got - start;
        }
        if (run >= warmup)
            printf("run %lld %lld %lld\n", (arrived - pressed) / 1000, floor_ns / 1000,
                   x_round_trip / 1000);
        fflush(stdout);
    }
    XCloseDisplay(display);
    return 0;
}
