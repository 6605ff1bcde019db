#pragma once

#include "TestSockets.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

// The test peer: a real TCP listener on this machine that records what each
// connection sends (tests, and the benchmark probes under bench/probes/).
// Connections are taken one at a time and read to the end of the stream.
// Everything it does is bounded: it stops by itself after `lifetime`.
class LoopbackListener
{
public:
    struct Options
    {
        const char* address = "127.0.0.1";
        std::uint16_t port = 0; // 0: the system picks one
        bool accept = true;     // false: leave connections in the accept queue
        bool read = true;       // false: accept, then never read
        enum class Hangup
        {
            None,
            Close,
            Reset
        };
        Hangup hangup = Hangup::None; // what to do after accepting
        std::chrono::milliseconds hangupDelay{0};
        int backlog = 8;
        // How long to wait before each read; a peer that is slow to read.
        std::chrono::milliseconds readDelay{0};
        std::chrono::seconds lifetime{60};

        // Accepts nothing and queues as few as the system allows, for
        // FillAcceptQueue() to leave the next connection attempt waiting.
        static Options Queueing()
        {
            Options options;
            options.accept = false;
            options.backlog = 0;
            return options;
        }
    };

    struct Connection
    {
        std::string bytes;
        bool ended = false;         // the peer shut down its sending side
        std::uint16_t peerPort = 0; // the client's end of the connection
    };

    LoopbackListener() : LoopbackListener(Options{}) {}

    // `options.address` may be IPv6 (::1); the IPv6 any-address (::) takes
    // IPv4 connections too.
    explicit LoopbackListener(Options options) : options(options)
    {
        sockaddr_storage addr{};
        const SocketLength size = AddressAt(options.port, addr);
        fd = OpenStreamSocket(addr.ss_family);
        AllowQuickRebind(fd);
        if (addr.ss_family == AF_INET6)
            SetSocketOption(fd, IPPROTO_IPV6, IPV6_V6ONLY, 0);
        if (fd == NoSocket || bind(fd, reinterpret_cast<sockaddr*>(&addr), size) != 0
            || listen(fd, options.backlog) != 0)
        {
            CloseSocket(fd);
            throw std::runtime_error(std::string("cannot listen on ") + options.address);
        }
        SocketLength length = sizeof addr;
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length);
        port = PortOf(addr);
        if (options.accept)
            worker = std::thread([this] { Serve(); });
    }

    ~LoopbackListener()
    {
        stopping = true;
        if (worker.joinable())
            worker.join();
        for (SocketHandle client : fillers)
            CloseSocket(client);
        CloseSocket(fd);
    }

    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    std::uint16_t Port() const { return port; }

    // The listening socket, for a caller that takes connections itself
    // (made with `accept` false): the benchmark probes time their own reads.
    SocketHandle Handle() const { return fd; }

    std::vector<Connection> Connections() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return connections;
    }

    bool WaitFor(std::size_t count, bool ended,
                 std::chrono::milliseconds limit = std::chrono::seconds(10)) const
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline)
        {
            {
                std::lock_guard<std::mutex> lock(mutex);
                if (connections.size() >= count && (!ended || connections[count - 1].ended))
                    return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    // For a listener made not to accept: lets the queued fillers go and starts
    // taking connections, so an attempt that waited gets through on its next try.
    void StartAccepting()
    {
        for (SocketHandle client : fillers)
            CloseSocket(client);
        fillers.clear();
        if (!worker.joinable())
            worker = std::thread([this] { Serve(); });
    }

    // For a listener that does not accept: connects clients until one can no
    // longer get through, so the next connection attempt waits.
    bool FillAcceptQueue()
    {
        for (int i = 0; i < 16; ++i)
        {
            sockaddr_storage addr{};
            const SocketLength size = AddressAt(port, addr);
            const SocketHandle client = OpenStreamSocket(addr.ss_family);
            MakeNonBlocking(client);
            connect(client, reinterpret_cast<sockaddr*>(&addr), size);
            fillers.push_back(client);
            PollEntry p{client, POLLOUT, 0};
            if (PollSockets(&p, 1, 300) == 0)
                return true; // this one is stuck: the queue is full
        }
        return false;
    }

    static std::uint16_t PortOf(const sockaddr_storage& addr)
    {
        return ntohs(addr.ss_family == AF_INET6
                         ? reinterpret_cast<const sockaddr_in6&>(addr).sin6_port
                         : reinterpret_cast<const sockaddr_in&>(addr).sin_port);
    }

private:
    // options.address at `at`, IPv4 or IPv6.
    SocketLength AddressAt(std::uint16_t at, sockaddr_storage& addr) const
    {
        if (std::string(options.address).find(':') == std::string::npos)
        {
            auto& ipv4 = reinterpret_cast<sockaddr_in&>(addr);
            ipv4.sin_family = AF_INET;
            ipv4.sin_port = htons(at);
            inet_pton(AF_INET, options.address, &ipv4.sin_addr);
            return sizeof ipv4;
        }
        auto& ipv6 = reinterpret_cast<sockaddr_in6&>(addr);
        ipv6.sin6_family = AF_INET6;
        ipv6.sin6_port = htons(at);
        inet_pton(AF_INET6, options.address, &ipv6.sin6_addr);
        return sizeof ipv6;
    }

    void Serve()
    {
        const auto deadline = std::chrono::steady_clock::now() + options.lifetime;
        while (!stopping && std::chrono::steady_clock::now() < deadline)
        {
            PollEntry p{fd, POLLIN, 0};
            if (PollSockets(&p, 1, 50) <= 0)
                continue;
            sockaddr_storage peer{};
            SocketLength peerLength = sizeof peer;
            const SocketHandle client = accept(fd, reinterpret_cast<sockaddr*>(&peer), &peerLength);
            if (client == NoSocket)
                continue;
            {
                std::lock_guard<std::mutex> lock(mutex);
                connections.emplace_back();
                connections.back().peerPort = PortOf(peer);
            }
            if (options.hangup != Options::Hangup::None)
                std::this_thread::sleep_for(options.hangupDelay);
            if (options.hangup == Options::Hangup::Reset)
            {
                const linger abort{1, 0}; // close with a reset, not an orderly end
                SetSocketOption(client, SOL_SOCKET, SO_LINGER, abort);
            }
            if (options.hangup == Options::Hangup::None)
                ReadToEnd(client, deadline);
            CloseSocket(client);
        }
    }

    void ReadToEnd(SocketHandle client, std::chrono::steady_clock::time_point deadline)
    {
        char buffer[65536];
        while (!stopping && std::chrono::steady_clock::now() < deadline)
        {
            PollEntry p{client, POLLIN, 0};
            if (!options.read || PollSockets(&p, 1, 50) <= 0)
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(options.read ? 0 : 50));
                continue;
            }
            if (options.readDelay.count() > 0)
                std::this_thread::sleep_for(options.readDelay);
            const auto got = recv(client, buffer, sizeof buffer, 0);
            std::lock_guard<std::mutex> lock(mutex);
            if (got <= 0)
            {
                connections.back().ended = got == 0;
                return;
            }
            connections.back().bytes.append(buffer, static_cast<std::size_t>(got));
        }
    }

    Options options;
    SocketHandle fd = NoSocket;
    std::uint16_t port = 0;
    std::vector<SocketHandle> fillers;
    std::atomic<bool> stopping{false};
    mutable std::mutex mutex;
    std::vector<Connection> connections;
    std::thread worker;
};

// Whether this machine can listen on the IPv6 loopback address, ::1.
inline bool HasIPv6Loopback()
{
    LoopbackListener::Options options;
    options.address = "::1";
    options.accept = false;
    try
    {
        LoopbackListener probe(options);
        return true;
    }
    catch (const std::runtime_error&)
    {
        return false;
    }
}

// A loopback port with nothing listening on it.
inline std::uint16_t UnusedLoopbackPort()
{
    LoopbackListener::Options options;
    options.accept = false;
    LoopbackListener probe(options);
    return probe.Port(); // closed again when `probe` goes
}
