/*
 * Starts server connects from the server tree, the recent list or an IRC link, and runs the
 * follow-up steps once logged in. Each connect clears what a previous one left pending, bumps
 * openRequest and then gathers secrets one at a time, from the keyring or by asking the user. Each
 * answer re-enters gatherSecrets with a more filled login until nothing is missing, and only then
 * is the connection opened. A later connect bumps openRequest again, so answers still arriving for
 * an earlier one are dropped. On login it records the server, sets invisibility and away state,
 * joins a link's channel and emits the entry's commands.
 */
#include "app/ConnectActions.h"

#include "base/OutgoingLines.h"
#include "base/Prompts.h"
#include "base/Settings.h"
#include "chat/FormatCodes.h"
#include "chat/Identity.h"
#include "net/ServerConnection.h"
#include "tools/IrcLink.h"
#include "tools/RecentServers.h"
#include "tools/ServerTree.h"

namespace halyx {

ConnectActions::ConnectActions(ServerConnection &serverConnection, ServerTree &serverTree, RecentServers &recentServers,
                               Settings &values, Identity &ownIdentity, Prompts &userPrompts, QObject *parent)
    : QObject(parent)
    , connection(serverConnection)
    , tree(serverTree)
    , recent(recentServers)
    , settings(values)
    , identity(ownIdentity)
    , prompts(userPrompts)
{
    // Connection signals drive this object: login, an untrusted certificate and a disconnect each
    // start one of its steps.
    connect(&connection, &ServerConnection::loggedIn, this, &ConnectActions::loggedIn);
    connect(&connection, &ServerConnection::certificateUntrusted, this, &ConnectActions::askToTrust);
    connect(&connection, &ServerConnection::disconnecting, this, &ConnectActions::forgetRefusedSecret);
    // Dropping the link's channel on disconnect keeps a later login from joining it. askToTrust
    // keeps its own copy for a reconnect after Yes.
    connect(&connection, &ServerConnection::stateChanged, this, [this](ConnectionState state) {
        if (state == ConnectionState::Disconnected)
            joinAfterLogin.clear();
    });
}

void ConnectActions::connectToSelected()
{
    // Nothing happens without a selected entry, or while the connection is anything but
    // Disconnected.
    const std::optional<ServerEntry> entry = tree.serverAt(tree.selected());
    if (!entry || connection.state() != ConnectionState::Disconnected)
        return;
    // A bad port list is only reported to the user and starts no connect.
    if (!PortChooser::isValidList(entry->ports)) {
        prompts.inform(invalidPortText(entry->ports));
        return;
    }
    // lastTls tells whether the chosen port is a TLS one; loggedIn and connectToLink write such
    // ports with a leading "+".
    const int port = portChooser.choose(entry->host, entry->ports);
    open({entry->description, entry->host, port, portChooser.lastTls()}, entry->login);
    // Set after open, because open clears commandsAfterLogin.
    commandsAfterLogin = entry->commands;
}

void ConnectActions::connectToRecent(int n)
{
    // An index outside 0 to count-1 or an empty slot starts nothing.
    if (n < 0 || n >= RecentServers::count || recent.at(n).isEmpty()
        || connection.state() != ConnectionState::Disconnected)
        return;
    const RecentServer &server = recent.at(n);
    // A recorded port is used as it is, without rotation; it must still be one port.
    if (!PortChooser::isValidList(server.port) || server.port.contains(u',')) {
        prompts.inform(invalidPortText(server.port));
        return;
    }
    const int port = portChooser.choose(server.host, server.port);
    // When the host and port match a server of the tree, its login and commands are used.
    // Otherwise the login is empty and no commands run.
    const std::optional<ServerEntry> entry = tree.entryFor(server.host, port);
    open({server.description, server.host, port, portChooser.lastTls()}, entry ? entry->login : ServerLoginEntry());
    commandsAfterLogin = entry ? entry->commands : QStringList();
}

void ConnectActions::connectToLink(const IrcLink &link)
{
    if (connection.state() != ConnectionState::Disconnected)
        return;
    // The returned port is ignored; the chooser is only told about this host and port so its state
    // follows them. For example, a TLS link on 6697 gives "+6697".
    portChooser.choose(link.host, (link.tls ? QStringLiteral("+") : QString()) + QString::number(link.port));
    // A link to a server of the list logs in and runs that entry's commands too.
    const std::optional<ServerEntry> entry = tree.entryFor(link.host, link.port);
    open({link.host, link.host, link.port, link.tls}, entry ? entry->login : ServerLoginEntry());
    // Set after open, which clears them.
    joinAfterLogin = link.channel;
    commandsAfterLogin = entry ? entry->commands : QStringList();
}

QString ConnectActions::trustQuestion(const CertificateQuestion &question)
{
    const QString host = question.target.host;
    const QString fingerprint = CertificateTrust::displayed(question.fingerprint);
    // A changed certificate gets the stronger warning, with "CHANGED" in capitals.
    if (question.changed)
        return QStringLiteral("WARNING: the certificate of %1 has CHANGED since you trusted it, and the new one could not be "
                              "verified (%2).\n\nThe server may have a new certificate, or someone may be intercepting the "
                              "connection.\n\nNew SHA-256 fingerprint:\n%3\n\nTrust the new certificate for %1 and connect?")
            .arg(host, question.problems, fingerprint);
    return QStringLiteral("The certificate of %1 could not be verified (%2).\n\nSHA-256 fingerprint:\n%3\n\n"
                          "Trust this certificate for %1 and connect?")
        .arg(host, question.problems, fingerprint);
}

void ConnectActions::askToTrust(const CertificateQuestion &question)
{
    // What the login was to do is kept for the connect that follows a Yes.
    const QString join = joinAfterLogin;
    const QStringList commands = commandsAfterLogin;
    prompts.ask(trustQuestion(question), [this, question, join, commands](bool yes) {
        // A No, or a connect already under way, ends here.
        if (!yes || connection.state() != ConnectionState::Disconnected)
            return;
        // A failed save still lets the connect go ahead; the message tells the user the trust
        // lasts only until the program ends.
        if (!connection.certificates().trust(question.target.host, question.fingerprint))
            prompts.inform(QStringLiteral("The trusted certificate could not be saved (%1); it is trusted until HalyxIRC ends.")
                               .arg(CertificateTrust::fileName()));
        // The connection's own login details are reused, so the secrets already gathered are not
        // asked for again. This bypasses open, so openRequest and saslKeyInUse stay as they were.
        connection.open(question.target, profile(), connection.loginDetails());
        // Restored after reopening, so the coming login still joins and runs the commands.
        joinAfterLogin = join;
        commandsAfterLogin = commands;
    });
}

void ConnectActions::open(const ServerTarget &target, const ServerLoginEntry &entry)
{
    joinAfterLogin.clear();
    commandsAfterLogin.clear();
    saslKeyInUse.clear();
    // Prompts and keyring reads from any earlier connect now see a different number and stop.
    ++openRequest;
    ServerLogin login;
    login.sasl.mechanism = entry.mechanism;
    login.sasl.account = entry.account;
    login.certificateFile = entry.certificateFile;
    // Only the mechanism, account and certificate file come from the entry; the passwords are
    // filled in by gatherSecrets.
    gatherSecrets(target, entry, login);
}

void ConnectActions::gatherSecrets(const ServerTarget &target, const ServerLoginEntry &entry, const ServerLogin &login)
{
    // Captured so each callback can tell whether a newer connect has since started.
    const int request = openRequest;
    // The secret kept under key, else the user's answer to question; then on to the next one.
    const auto fetch = [this, request, target, entry, login](const QString &key, const QString &question,
                                                            std::function<void(ServerLogin &, const QString &)> fill) {
        const auto use = [this, request, target, entry, login, fill](const QString &secret) {
            // Stale answers, or answers arriving while a connection is already up, are dropped.
            if (request != openRequest || connection.state() != ConnectionState::Disconnected)
                return;
            // Each round fills one secret into a copy and starts over, so gathering ends once
            // every needed secret is present.
            ServerLogin filled = login;
            fill(filled, secret);
            gatherSecrets(target, entry, filled);
        };
        keyring.read(key, [this, key, question, use](const Keyring::ReadResult &kept) {
            // A stored non-empty secret is used without asking. Otherwise the user is asked, with
            // a note about the keyring put first when it failed; in that case keyringWorks is
            // false and the answer is not written back.
            if (kept.found && !kept.secret.isEmpty())
                use(kept.secret);
            else
                askForSecret(kept.error.isEmpty() ? question : keyringMissingText(kept.error) + question, key,
                             kept.error.isEmpty(), use);
        });
    };
    // The server password is gathered first, then the SASL PLAIN password.
    if (entry.password && login.password.isEmpty()) {
        fetch(Keyring::passwordKey(target.host), QStringLiteral("Password for the server %1:").arg(target.host),
              [](ServerLogin &filled, const QString &secret) { filled.password = secret; });
        return;
    }
    if (entry.mechanism == SaslLogin::Mechanism::Plain && login.sasl.password.isEmpty()) {
        const QString key = Keyring::saslKey(target.host, entry.account);
        fetch(key, QStringLiteral("Password of your account %1 on %2 (SASL):").arg(entry.account, target.host),
              [this, key](ServerLogin &filled, const QString &secret) {
                  // Remembered so that a refused SASL login can remove this stored password.
                  saslKeyInUse = key;
                  filled.sasl.password = secret;
              });
        return;
    }
    // Every needed secret is present, so the connection opens.
    connection.open(target, profile(), login);
}

QString ConnectActions::keyringMissingText(const QString &error)
{
    return QStringLiteral("The desktop keyring can't be used (%1), so passwords are not kept: "
                          "you are asked for them at each connect.\n\n")
        .arg(error);
}

void ConnectActions::askForSecret(const QString &question, const QString &key, bool keyringWorks,
                                  std::function<void(const QString &)> use)
{
    prompts.askSecret(question, [this, key, keyringWorks, use](std::optional<QString> secret) {
        // Cancelled: no connect.
        if (!secret || secret->isEmpty())
            return;
        if (keyringWorks)
            keyring.write(key, *secret);
        use(*secret);
    });
}

void ConnectActions::forgetRefusedSecret()
{
    // Only a connection that gave up with the SASL failure text, while a SASL key is in use,
    // removes the stored password; the next connect then asks for it again.
    if (connection.lastCause() != DisconnectCause::GaveUp
        || !connection.lastReason().startsWith(CapNegotiation::saslFailedText(QString())) || saslKeyInUse.isEmpty())
        return;
    keyring.remove(saslKeyInUse);
    saslKeyInUse.clear();
}

UserProfile ConnectActions::profile() const
{
    // Servers refuse a USER line with an empty user name or real name, so a user who has not
    // filled them in yet registers with the ident name or the nickname instead.
    UserProfile user;
    user.identName = settings.identName.trimmed();
    // A user name may not hold "@" (servers that check refuse the whole login), so an e-mail
    // address gives its mailbox name.
    user.userName = settings.email.trimmed().section(u'@', 0, 0);
    if (user.userName.isEmpty())
        user.userName = user.identName;
    if (user.userName.isEmpty())
        user.userName = identity.currentNickname();
    // Spaces become underscores, since a user name is sent as a single word.
    user.userName.replace(u' ', u'_');
    user.realName = settings.realName.trimmed();
    if (user.realName.isEmpty())
        user.realName = identity.currentNickname();
    // An empty ident name falls back to the user name just chosen.
    if (user.identName.isEmpty())
        user.identName = user.userName;
    return user;
}

QString ConnectActions::quitLine() const
{
    // The quit text is turned from format codes into wire form; when it is disabled, a QUIT
    // without text is sent.
    if (settings.quitMessage.enabled)
        return OutgoingLines::quit(FormatCodes::toWire(settings.quitMessage.text));
    return OutgoingLines::quit();
}

void ConnectActions::disconnectFromServer()
{
    // Emitted before the QUIT goes out, so listeners learn of the disconnect first.
    Q_EMIT disconnectRequested();
    connection.quit(quitLine());
}

void ConnectActions::closeForShutdown()
{
    connection.closeForShutdown(quitLine());
}

void ConnectActions::loggedIn(const QString &nickname)
{
    // Tells the chooser its last port led to a login.
    portChooser.markLoggedIn();
    const ServerTarget &target = connection.target();
    // Recorded with "+" for TLS, for example "+6697", which is the form connectToRecent reads
    // back.
    recent.record({target.description, target.host, (target.tls ? QStringLiteral("+") : QString()) + QString::number(target.port)});
    // Sending +i or -i on every login makes the server match the invisible setting.
    connection.sendLine(OutgoingLines::mode(nickname, settings.invisible ? QStringLiteral("+i") : QStringLiteral("-i")));
    if (settings.awayMessage.enabled)
        connection.sendLine(OutgoingLines::away(FormatCodes::toWire(settings.awayMessage.text)));
    else
        connection.sendLine(OutgoingLines::back());
    if (!joinAfterLogin.isEmpty()) {
        connection.sendLine(OutgoingLines::join(joinAfterLogin));
        Q_EMIT linkJoinSent(joinAfterLogin);
    }
    // Cleared so that a later login, without a new link, joins nothing.
    joinAfterLogin.clear();
    // Kept until the next Connect, so a login again to the same server runs them again.
    if (!commandsAfterLogin.isEmpty())
        Q_EMIT connectCommandsDue(commandsAfterLogin);
}

} // namespace halyx
