#pragma once

// Counts the round trips the process makes to servers over sockets, for the tests and
// benchmarks that count them. The client libraries (loaded at run time) call send and recv of
// the C library; the executable's own definitions of these come first in the lookup of every
// library loaded later, count, and pass each call on to the C library's. A round trip is a
// wait for the server's answer: requests sent before an answer comes (a prepare and its
// execute; a statement close, which has no answer, and the next statement) count once, with
// that answer. Include in one file of an executable linked with its symbols exported
// (ENABLE_EXPORTS: the test and benchmark folders set it for a file that includes this one).

#include <atomic>
#include <dlfcn.h>
#include <sys/socket.h>
#include <sys/types.h>

namespace Bench
{
namespace RoundTripDetail
{
constexpr int MaxSockets = 4096;
// Per socket: 1 from a send until the server's answer comes. The answer's first bytes end a
// round trip.
inline std::atomic<unsigned char> Asked[MaxSockets] = {};
inline std::atomic<long long> Trips{0};

// A socket to a server over the network (the window system and the desktop bus, local
// sockets, are left out).
inline bool Networked(int Socket)
{
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    return Socket >= 0 && Socket < MaxSockets &&
           getsockname(Socket, reinterpret_cast<sockaddr *>(&address), &length) == 0 &&
           (address.ss_family == AF_INET || address.ss_family == AF_INET6);
}
inline void Sent(int Socket)
{
    if (Networked(Socket))
        Asked[Socket] = 1;
}
inline void Received(int Socket, ssize_t Bytes)
{
    if (Bytes > 0 && Networked(Socket) && Asked[Socket].exchange(0) != 0)
        ++Trips;
}
template <class F> F Next(const char *Name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, Name));
}
} // namespace RoundTripDetail

// Round trips made so far by every socket of the process.
inline long long RoundTrips()
{
    return RoundTripDetail::Trips;
}
// Answers to what was sent before are not counted.
inline void ResetRoundTrips()
{
    for (auto &asked : RoundTripDetail::Asked)
        asked = 0;
}
} // namespace Bench

extern "C" {
ssize_t send(int Socket, const void *Buffer, size_t Length, int Flags)
{
    using F = ssize_t (*)(int, const void *, size_t, int);
    static const F next = Bench::RoundTripDetail::Next<F>("send");
    Bench::RoundTripDetail::Sent(Socket);
    return next(Socket, Buffer, Length, Flags);
}
ssize_t sendto(int Socket, const void *Buffer, size_t Length, int Flags,
               const struct sockaddr *Address, socklen_t AddressLength)
{
    using F = ssize_t (*)(int, const void *, size_t, int, const struct sockaddr *, socklen_t);
    static const F next = Bench::RoundTripDetail::Next<F>("sendto");
    Bench::RoundTripDetail::Sent(Socket);
    return next(Socket, Buffer, Length, Flags, Address, AddressLength);
}
ssize_t sendmsg(int Socket, const struct msghdr *Message, int Flags)
{
    using F = ssize_t (*)(int, const struct msghdr *, int);
    static const F next = Bench::RoundTripDetail::Next<F>("sendmsg");
    Bench::RoundTripDetail::Sent(Socket);
    return next(Socket, Message, Flags);
}
ssize_t recv(int Socket, void *Buffer, size_t Length, int Flags)
{
    using F = ssize_t (*)(int, void *, size_t, int);
    static const F next = Bench::RoundTripDetail::Next<F>("recv");
    const ssize_t n = next(Socket, Buffer, Length, Flags);
    Bench::RoundTripDetail::Received(Socket, n);
    return n;
}
ssize_t recvfrom(int Socket, void *Buffer, size_t Length, int Flags, struct sockaddr *Address,
                 socklen_t *AddressLength)
{
    using F = ssize_t (*)(int, void *, size_t, int, struct sockaddr *, socklen_t *);
    static const F next = Bench::RoundTripDetail::Next<F>("recvfrom");
    const ssize_t n = next(Socket, Buffer, Length, Flags, Address, AddressLength);
    Bench::RoundTripDetail::Received(Socket, n);
    return n;
}
ssize_t recvmsg(int Socket, struct msghdr *Message, int Flags)
{
    using F = ssize_t (*)(int, struct msghdr *, int);
    static const F next = Bench::RoundTripDetail::Next<F>("recvmsg");
    const ssize_t n = next(Socket, Message, Flags);
    Bench::RoundTripDetail::Received(Socket, n);
    return n;
}
}
