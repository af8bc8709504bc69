#pragma once

#include "app/Client.h"
#include "support/ScriptedPrompts.h"
#include "support/TempProgramFolder.h"
#include "net/SendQueue.h"

#include <QStringList>

#include <memory>
#include <optional>

namespace halyx {
class Clock;
}

namespace halyx::test {

// A headless client on a temporary program folder whose server list holds one server (folder
// "Tests", entry "Local"), with scripted prompts, a free ident port and short time-outs. Every
// test that runs a whole client uses it.
class ClientFixture
{
public:
    // nicknames: the user's list (the first is put to use unless current is given).
    explicit ClientFixture(const QStringList &nicknames = {QStringLiteral("Halyx")}, const QString &current = {});
    ~ClientFixture();

    // Rewrites the server entry before start() reads the list.
    void setServer(const QString &host, const QString &ports);
    // The e-mail field, which the USER line sends as the user name (servers such as inspircd
    // refuse one with "@").
    void setEmail(const QString &address) { email = address; }
    // Adds a line below the server entry's host and port ("LOGIN: SASL PLAIN kate", say).
    void addServerLine(const QString &line) { serverLines << line; }
    // Starts from exactly this halyx.ini (instead of the nicknames above) and an empty server
    // list, so no first-start message box opens: for tests that never connect.
    void useSettings(const QByteArray &ini);
    // The clock the client reads instead of the system's (before start()).
    void useClock(Clock &clock) { givenClock = &clock; }
    // How fast the client's lines leave (before start()). Tests keep the queue but let it drain
    // in milliseconds, so no test waits the seconds a real server needs between lines.
    void usePacing(const SendPacing &pacing) { sendPacing = pacing; }
    static SendPacing fastPacing() { return {5, 1}; }
    void start();

    Client &client() { return *owned; }
    ScriptedPrompts &prompts() { return scripted; }
    TempProgramFolder &folder() { return temp; }
    const QStringList &status() const;
    // Raw lines seen so far, sent ones marked "> " and received ones "< ".
    const QStringList &raw() const { return rawLines; }
    bool sawRaw(const QString &line) const { return rawLines.contains(line); }

    // Selects the server entry and presses Connect.
    void connectToServer();

private:
    TempProgramFolder temp;
    ScriptedPrompts scripted;
    std::unique_ptr<Client> owned;
    QStringList nicks;
    QString currentNick;
    QString host = QStringLiteral("127.0.0.1");
    QString ports = QStringLiteral("6667");
    QStringList serverLines;
    QString email = QStringLiteral("tester@example.org");
    QStringList rawLines;
    Clock *givenClock = nullptr;
    SendPacing sendPacing = fastPacing();
    std::optional<QByteArray> givenSettings;
};

} // namespace halyx::test
