/*
 * Turns socket and host look-up failures into numbered messages for the user. numberFor maps a Qt
 * socket error or host-info error onto the Number values, description finds the text for a number,
 * and message wraps that text in the template its operation picks. Any number without a text,
 * including the 0 that numberFor gives for unmapped errors, comes out as "Unknown Error n"
 * whatever the operation.
 */
#include "net/SocketErrors.h"

#include <QHash>

namespace halyx::SocketErrors {

QString description(int number)
{
    // Built once, on the first call, as a function-local static.
    static const QHash<int, QString> texts = {
        {PermissionDenied, QStringLiteral("Permission denied")},
        {AddressInUse, QStringLiteral("Address already in use")},
        {AddressNotAvailable, QStringLiteral("Can't assign requested address")},
        {NetworkDown, QStringLiteral("Network is down")},
        {NetworkUnreachable, QStringLiteral("Network is unreachable")},
        {ConnectionAborted, QStringLiteral("Software caused connection abort")},
        {ConnectionReset, QStringLiteral("Connection reset by peer")},
        {NoBufferSpace, QStringLiteral("No buffer space available")},
        {AlreadyConnected, QStringLiteral("Socket is already connected")},
        {NotConnected, QStringLiteral("Socket is not connected")},
        {TimedOut, QStringLiteral("Connection timed out")},
        {ConnectionRefused, QStringLiteral("Connection refused")},
        {HostDown, QStringLiteral("Host is down")},
        {NoRouteToHost, QStringLiteral("No Route to Host")},
        {SubsystemUnavailable, QStringLiteral("Network SubSystem is unavailable")},
        {Disconnected, QStringLiteral("Socket Disconnected")},
        {HostNotFound, QStringLiteral("Host not found")},
        {TryAgain, QStringLiteral("Non-Authoritative Host not found")},
        {NoRecovery, QStringLiteral("Non-Recoverable errors: FORMERR, REFUSED, NOTIMP")},
        {NoData, QStringLiteral("Valid name, no data record of requested type")},
    };
    // QHash::value returns an empty QString for a missing key, so 0 or any number outside the
    // table gives an empty description.
    return texts.value(number);
}

QString message(int number, Operation operation)
{
    const QString text = description(number);
    // An unknown number skips the operation's template entirely: numberFor's 0 yields "Unknown
    // Error 0".
    if (text.isEmpty())
        return QStringLiteral("Unknown Error %1").arg(number);
    QString pattern;
    switch (operation) {
    case Operation::Connecting: pattern = QStringLiteral("Error %1 (%2) connecting"); break;
    case Operation::CreatingSocket: pattern = QStringLiteral("Error %1 (%2) creating new socket"); break;
    case Operation::Sending: pattern = QStringLiteral("Error %1 (%2) sending"); break;
    case Operation::Receiving: pattern = QStringLiteral("Error %1 (%2) recieving"); break;
    case Operation::LocalAddress: pattern = QStringLiteral("Error %1 (%2) calling getsockname"); break;
    case Operation::Binding: pattern = QStringLiteral("Error %1 (%2) Binding Socket"); break;
    case Operation::Listening: pattern = QStringLiteral("Error %1 (%2) listining"); break;
    case Operation::LookingUp: pattern = QStringLiteral("Error %1 (%2) calling WSAAsyncGetHostByName"); break;
    }
    // The first arg() fills %1 and the second fills %2: message(ConnectionRefused,
    // Operation::Connecting) gives "Error 10061 (Connection refused) connecting".
    return pattern.arg(number).arg(text);
}

int numberFor(QAbstractSocket::SocketError error)
{
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError: return ConnectionRefused;
    case QAbstractSocket::RemoteHostClosedError: return ConnectionReset;
    case QAbstractSocket::HostNotFoundError: return HostNotFound;
    case QAbstractSocket::SocketAccessError: return PermissionDenied;
    case QAbstractSocket::SocketResourceError: return NoBufferSpace;
    case QAbstractSocket::SocketTimeoutError: return TimedOut;
    case QAbstractSocket::NetworkError: return NetworkUnreachable;
    case QAbstractSocket::AddressInUseError: return AddressInUse;
    case QAbstractSocket::SocketAddressNotAvailableError: return AddressNotAvailable;
    case QAbstractSocket::UnfinishedSocketOperationError: return AlreadyConnected;
    case QAbstractSocket::TemporaryError: return TryAgain;
    // Every Qt socket error not listed, such as a proxy or TLS error, becomes 0, which has no
    // description.
    default: return 0;
    }
}

int numberFor(QHostInfo::HostInfoError error)
{
    // Only success and host-not-found are told apart; every other look-up failure becomes
    // NoRecovery, and NoError gives 0.
    switch (error) {
    case QHostInfo::NoError: return 0;
    case QHostInfo::HostNotFound: return HostNotFound;
    default: return NoRecovery;
    }
}

} // namespace halyx::SocketErrors
