/* The floor: the least a program can do to deliver a notice. Builds the
 * packet from its one argument, connects to 127.0.0.1:PORT, writes, closes.
 *   send-floor PORT MESSAGE */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 3)
        return 64;
    unsigned char packet[256];
    const size_t n = strlen(argv[2]);
    if (n > 125)
        return 65;
    packet[0] = (unsigned char)(n + 5);
    packet[1] = 0;
    packet[2] = 11;
    packet[3] = 0;
    memcpy(packet + 4, argv[2], n + 1);
    int s = socket(AF_INET, SOCK_STREAM, 0);
    struct sockaddr_in addr = {0};
    addr.sin_family = AF_INET;
    addr.sin_port = htons((unsigned short)atoi(argv[1]));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(s, (struct sockaddr*)&addr, sizeof addr) != 0)
        return 69;
    if (send(s, packet, n + 5, MSG_NOSIGNAL) != (ssize_t)(n + 5))
        return 74;
    shutdown(s, SHUT_WR);
    close(s);
    return 0;
}
