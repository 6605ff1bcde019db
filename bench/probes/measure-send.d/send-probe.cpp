/* Times one sender process from its start to the last byte of its packet
 * arriving at a loopback listener that this probe holds.
 *
 *   send-probe PACKET_BYTES STDIN_FILE PROGRAM [ARGS...]
 *
 * The listener's port replaces "{port}" wherever it appears in an argument
 * (once per argument). Prints
 *   us=<start to last byte, microseconds> rss_kb=<the sender's peak RSS>
 * and fails if the bytes do not all arrive within 5 seconds. */
#include "LoopbackListener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>


static long long now_us(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000000 + t.tv_nsec / 1000;
}

int main(int argc, char** argv)
{
    if (argc < 4)
    {
        fprintf(stderr, "usage: send-probe PACKET_BYTES STDIN_FILE PROGRAM [ARGS...]\n");
        return 2;
    }
    const long want = atol(argv[1]);
    LoopbackListener::Options options;
    options.accept = false; /* this probe takes the connection and times it */
    LoopbackListener listening(options);
    const int listener = listening.Handle();
    const unsigned listener_port = listening.Port();
    char port[16];
    snprintf(port, sizeof port, "%u", listener_port);
    for (int i = 3; i < argc; ++i)
    {
        char* at = strstr(argv[i], "{port}");
        if (at)
        {
            char* replaced = static_cast<char*>(malloc(strlen(argv[i]) + sizeof port));
            sprintf(replaced, "%.*s%s%s", (int)(at - argv[i]), argv[i], port, at + 6);
            argv[i] = replaced;
        }
    }

    const long long start = now_us();
    const pid_t child = fork();
    if (child == 0)
    {
        int in = open(argv[2], O_RDONLY);
        dup2(in, 0);
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        execvp(argv[3], argv + 3);
        _exit(127);
    }

    long got = 0;
    long long last = 0;
    struct pollfd waiting = {listener, POLLIN, 0};
    if (poll(&waiting, 1, 5000) == 1)
    {
        int peer = accept(listener, NULL, NULL);
        char buffer[4096];
        struct pollfd reading = {peer, POLLIN, 0};
        while (got < want && poll(&reading, 1, 5000) == 1)
        {
            ssize_t n = read(peer, buffer, sizeof buffer);
            if (n <= 0)
                break;
            got += n;
            last = now_us();
        }
        close(peer);
    }
    int status = 0;
    struct rusage usage;
    wait4(child, &status, 0, &usage);
    if (got != want || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    {
        fprintf(stderr, "%s: %ld of %ld bytes, status %d\n", argv[3], got, want, status);
        return 1;
    }
    printf("us=%lld rss_kb=%ld\n", last - start, usage.ru_maxrss);
    return 0;
}
