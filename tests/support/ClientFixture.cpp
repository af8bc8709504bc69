/*
 * Builds and starts a headless Client for tests. The constructor and setters only record the
 * nicknames, server, settings, clock and pacing, and start() turns them into a halyx.ini and a
 * server list in the temporary folder before it constructs the client on that folder. start() must
 * come before client(), status() or connectToServer(), because each of them dereferences the owned
 * client. Raw lines are captured as the client logs them, with each one marked by its direction.
 */
#include "support/ClientFixture.h"

#include "base/StatusLog.h"
#include "net/IdentResponder.h"
#include "net/RawLog.h"
#include "net/ServerConnection.h"
#include "app/ConnectActions.h"
#include "support/NgircdServer.h"
#include "tools/ServerTree.h"

#include <QRegularExpression>
#include <QTest>

namespace halyx::test {

ClientFixture::ClientFixture(const QStringList &nicknames, const QString &current)
    : nicks(nicknames)
    , currentNick(current.isEmpty() ? nicknames.value(0) : current)
{
}

ClientFixture::~ClientFixture() = default;

void ClientFixture::setServer(const QString &serverHost, const QString &serverPorts)
{
    host = serverHost;
    ports = serverPorts;
}

void ClientFixture::useSettings(const QByteArray &ini)
{
    givenSettings = ini;
}

void ClientFixture::start()
{
    // Given settings come with a server list that holds only its header, so there is no folder or
    // entry for connectToServer() to select.
    if (givenSettings) {
        temp.writeSettings(*givenSettings);
        temp.writeFile(ServerTree::fileName(), "SERVER LIST\r\n");
    } else {
        QByteArray ini = "[USER]\r\nnicks=";
        // Each nickname is followed by a comma, the last one included: {"A", "B"} gives
        // "nicks=A,B,".
        for (const QString &nick : nicks)
            ini += nick.toUtf8() + ",";
        ini += "\r\nlastnick=" + currentNick.toUtf8() + "\r\nname=Halyx Tester\r\nemail=" + email.toUtf8() + "\r\n";
        temp.writeSettings(ini);
        // Tabs give the nesting: the folder "Tests" at one tab, the entry "Local" at two, and its
        // host, port and added lines at three.
        QByteArray list = "SERVER LIST\r\n\tTests\r\n\t\tLocal\r\n\t\t\tHOST: " + host.toUtf8() + "\r\n\t\t\tPORT: " + ports.toUtf8() + "\r\n";
        for (const QString &line : serverLines)
            list += "\t\t\t" + line.toUtf8() + "\r\n";
        temp.writeFile(ServerTree::fileName(), list);
    }
    // The clock is fixed when the client is built, so useClock() has no effect after start().
    owned = givenClock ? std::make_unique<Client>(temp.folder(), *givenClock) : std::make_unique<Client>(temp.folder());
    owned->setPrompts(&scripted);
    owned->connection().ident().setPort(freeLoopbackPort());
    owned->connection().setConnectTimeout(10000);
    owned->connection().sendQueue().setPacing(sendPacing);
    // The client is the context object, so this connection ends when the client does.
    QObject::connect(&owned->rawLog(), &RawLog::lineAdded, owned.get(), [this](const QString &text, RawDirection direction) {
        rawLines << (direction == RawDirection::User ? QStringLiteral("> ") : QStringLiteral("< ")) + text;
    });
    owned->startUp();
    // A line written to a closed socket is a line the client believed it sent.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("QIODevice::write.*device not open")));
}

const QStringList &ClientFixture::status() const
{
    return owned->statusLog().all();
}

void ClientFixture::connectToServer()
{
    ServerTree &tree = owned->serverTree();
    // The first folder, then its first entry, which is the generated "Tests" / "Local" pair.
    const QModelIndex folderIndex = tree.index(0, 0, tree.rootIndex());
    tree.setSelected(tree.index(0, 0, folderIndex));
    owned->connectActions().connectToSelected();
}

} // namespace halyx::test
