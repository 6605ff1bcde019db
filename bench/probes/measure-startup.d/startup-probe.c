/* Starts a program and times it from exec to the moment the X server maps a
 * top-level window with the given title, then reads the program's peak
 * resident memory and closes the window as a window manager would.
 *
 *   startup-probe TITLE SETTLE_MS PROGRAM [ARGS...]
 *
 * Prints one line: "map_us=N cpu_us=N hwm_kb=N exit=N": wall time to the
 * map, CPU time the program's threads had used by then (steadier than wall
 * time on a busy machine), and peak resident memory. The probe listens for
 * the server's MapNotify itself, so the only cost it adds is one event
 * delivery: no polling interval and no extra process per check.
 */
#define _GNU_SOURCE
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <dirent.h>
#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static long long NowMicroseconds(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000000LL + ts.tv_nsec / 1000;
}

static int HasTitle(Display* display, Window window, const char* title)
{
    char* name = NULL;
    int same = XFetchName(display, window, &name) && name && strcmp(name, title) == 0;
    if (name)
        XFree(name);
    return same;
}

/* Waits for an X event until `deadline`; 0 on time-out. */
static int NextEvent(Display* display, XEvent* event, long long deadline)
{
    while (!XPending(display))
    {
        long long left = deadline - NowMicroseconds();
        if (left <= 0)
            return 0;
        struct pollfd fd = {ConnectionNumber(display), POLLIN, 0};
        poll(&fd, 1, (int)(left / 1000) + 1);
    }
    XNextEvent(display, event);
    return 1;
}

static long PeakResidentKb(pid_t pid)
{
    char path[64], line[256];
    snprintf(path, sizeof path, "/proc/%d/status", (int)pid);
    FILE* f = fopen(path, "r");
    long kb = -1;
    if (!f)
        return kb;
    while (fgets(line, sizeof line, f))
        if (sscanf(line, "VmHWM: %ld kB", &kb) == 1)
            break;
    fclose(f);
    return kb;
}

/* On-CPU time of all the program's threads so far (scheduler statistics). */
static long long CpuMicroseconds(pid_t pid)
{
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/task", (int)pid);
    DIR* tasks = opendir(path);
    if (!tasks)
        return -1;
    long long ns = 0;
    struct dirent* entry;
    while ((entry = readdir(tasks)))
    {
        if (entry->d_name[0] == '.')
            continue;
        char file[sizeof path + sizeof entry->d_name + 16];
        snprintf(file, sizeof file, "%s/%s/schedstat", path, entry->d_name);
        FILE* f = fopen(file, "r");
        long long taskNs = 0;
        if (f && fscanf(f, "%lld", &taskNs) == 1)
            ns += taskNs;
        if (f)
            fclose(f);
    }
    closedir(tasks);
    return ns / 1000;
}

static void CloseWindow(Display* display, Window window)
{
    XEvent event;
    memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long)XInternAtom(display, "WM_DELETE_WINDOW", False);
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

/* Exit status, or -1 if it had to be killed after `seconds`. */
static int WaitExit(pid_t pid, int seconds)
{
    for (int i = 0; i < seconds * 100; ++i)
    {
        int status = 0;
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        usleep(10000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, NULL, 0);
    return -1;
}

int main(int argc, char** argv)
{
    if (argc < 4)
    {
        fprintf(stderr, "usage: %s TITLE SETTLE_MS PROGRAM [ARGS...]\n", argv[0]);
        return 2;
    }
    const char* title = argv[1];
    const long settleMs = atol(argv[2]);

    Display* display = XOpenDisplay(NULL);
    if (!display)
    {
        fprintf(stderr, "cannot open display\n");
        return 2;
    }
    /* Top-level windows are the root's children; with no window manager the
     * server maps them as soon as the program asks. */
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);

    const long long start = NowMicroseconds();
    pid_t pid = fork();
    if (pid == 0)
    {
        close(ConnectionNumber(display));
        execvp(argv[3], argv + 3);
        _exit(127);
    }
    if (pid < 0)
    {
        perror("fork");
        return 2;
    }

    Window window = 0;
    long long mapped = 0, cpu = 0;
    const long long deadline = start + 30 * 1000000LL;
    XEvent event;
    while (!window && NextEvent(display, &event, deadline))
    {
        if (event.type == MapNotify && HasTitle(display, event.xmap.window, title))
        {
            mapped = NowMicroseconds();
            cpu = CpuMicroseconds(pid);
            window = event.xmap.window;
        }
    }
    if (!window)
    {
        fprintf(stderr, "no window titled \"%s\" within 30 s\n", title);
        kill(pid, SIGKILL);
        waitpid(pid, NULL, 0);
        return 1;
    }

    /* Let it paint and settle before the peak memory is read. */
    const long long settled = mapped + settleMs * 1000;
    while (NextEvent(display, &event, settled))
    {}
    const long hwm = PeakResidentKb(pid);
    CloseWindow(display, window);
    const int status = WaitExit(pid, 10);

    printf("map_us=%lld cpu_us=%lld hwm_kb=%ld exit=%d\n", mapped - start, cpu, hwm, status);
    XCloseDisplay(display);
    return status == 0 ? 0 : 1;
}
