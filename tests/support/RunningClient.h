#pragma once

#include "app/Client.h"
#include "support/TempProgramFolder.h"

#include <memory>

namespace halyx::test {

// A client on a temporary program folder with the given settings and an empty server list (so
// no first-start message box opens).
struct RunningClient
{
    TempProgramFolder folder;
    std::unique_ptr<Client> client;

    explicit RunningClient(const QByteArray &ini = QByteArray())
    {
        folder.writeSettings(ini);
        folder.writeFile(QStringLiteral("hlxsrvs.txt"), "SERVER LIST\r\n");
    }
    void startClient()
    {
        client = std::make_unique<Client>(folder.folder());
        client->startUp();
    }
};

} // namespace halyx::test
