// The login lines of server entries in a server list someone handed over ("LOGIN: PASS",
// "LOGIN: SASL PLAIN <account>", "LOGIN: SASL EXTERNAL <file>"): each input line becomes a
// login line of one entry in a list the tree loads, and is also read by ServerLoginEntry
// directly. Properties: Connect reads the entry as the lines say, line by line; an account is
// one word without control characters (it is framed by NUL bytes in the PLAIN login and names
// the keyring entry); a certificate file is named whenever EXTERNAL is chosen; the list the
// program writes loads back the same.

#include "FuzzSupport.h"

#include "tools/ServerTree.h"

using namespace halyx;

namespace {

void checkEntry(const ServerLoginEntry &entry)
{
    if (entry.mechanism == SaslLogin::Mechanism::Plain) {
        FUZZ_CHECK(!entry.account.isEmpty());
        for (const QChar c : entry.account)
            FUZZ_CHECK(c != u' ' && c.category() != QChar::Other_Control);
    }
    if (entry.mechanism == SaslLogin::Mechanism::External)
        FUZZ_CHECK(!entry.certificateFile.trimmed().isEmpty());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::startApplication();
    const QStringList lines = fuzz::linesOf(fuzz::bytesOf(data, size));
    QByteArray list = "SERVER LIST\r\n\tNetwork\r\n\t\tone\r\n\t\t\tHOST: irc.example\r\n\t\t\tPORT: 6667\r\n";
    ServerLoginEntry direct;
    for (const QString &line : lines) {
        // A line of the list never holds a line break or a tab (the tabs give its level).
        if (line.contains(u'\t') || line.contains(u'\r'))
            continue;
        ServerLoginEntry alone;
        if (alone.add(line))
            checkEntry(alone);
        direct.add(line);
        checkEntry(direct);
        list += "\t\t\tLOGIN:" + line.toUtf8() + "\r\n";
    }

    ServerTree tree;
    tree.loadText(list);
    const QModelIndex folder = tree.index(0, 0, tree.rootIndex());
    const std::optional<ServerEntry> entry = tree.serverAt(tree.index(0, 0, folder));
    FUZZ_CHECK(entry.has_value());
    checkEntry(entry->login);
    FUZZ_CHECK(entry->login.password == direct.password && entry->login.mechanism == direct.mechanism
               && entry->login.account == direct.account && entry->login.certificateFile == direct.certificateFile);

    const QByteArray written = tree.serialize();
    ServerTree again;
    again.loadText(written);
    FUZZ_CHECK(again.serialize() == written);
    return 0;
}
