#pragma once

#include <QAbstractSocket>
#include <QHostInfo>
#include <QString>

namespace halyx::SocketErrors {

// Socket errors are shown to the user with their classic numbers, which users and help pages
// know ("Error 10061 (Connection refused) connecting").
enum Number : int {
    PermissionDenied = 10013,
    AddressInUse = 10048,
    AddressNotAvailable = 10049,
    NetworkDown = 10050,
    NetworkUnreachable = 10051,
    ConnectionAborted = 10053,
    ConnectionReset = 10054,
    NoBufferSpace = 10055,
    AlreadyConnected = 10056,
    NotConnected = 10057,
    TimedOut = 10060,
    ConnectionRefused = 10061,
    HostDown = 10064,
    NoRouteToHost = 10065,
    SubsystemUnavailable = 10091,
    Disconnected = 10101,
    HostNotFound = 11001,
    TryAgain = 11002,
    NoRecovery = 11003,
    NoData = 11004,
};

// What the failed call was doing; picks the message template.
enum class Operation { Connecting, CreatingSocket, Sending, Receiving, LocalAddress, Binding, Listening, LookingUp };

// The description of a number, empty when it has none.
QString description(int number);

// "Error <n> (<description>) <operation>", or "Unknown Error <n>" for a number without a text.
QString message(int number, Operation operation);

int numberFor(QAbstractSocket::SocketError error);
int numberFor(QHostInfo::HostInfoError error);

} // namespace halyx::SocketErrors
