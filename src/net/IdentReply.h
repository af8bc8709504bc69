#pragma once

#include <QString>

namespace halyx::IdentReply {

// The ident responder's answer to one request line (without its line end): the user name for a
// valid port pair, the protocol's error reply for anything else.
QString to(const QString &request, const QString &userName);

} // namespace halyx::IdentReply
