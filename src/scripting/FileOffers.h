#pragma once

#include <QString>

namespace halyx {

// What the object engine needs from file sending: offer one file to one user. The DCC
// subsystem implements it; the engine only asks.
class FileOffers
{
public:
    virtual ~FileOffers() = default;
    // Offers the file at path to nick; false when no offer went out (the reason is reported by
    // the implementation).
    virtual bool offerFile(const QString &nick, const QString &path) = 0;
};

} // namespace halyx
