#pragma once

#include "net/CapNegotiation.h"

#include <QAbstractItemModel>
#include <QPersistentModelIndex>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace halyx {

class Prompts;
struct ImportedServer;

// A server entry holds a host line, a port line, then any number of connect command lines and
// login lines.
enum class ServerNodeKind { Root, Folder, Server, HostLine, PortLine, CommandLine, LoginLine };

// How a server entry logs in, from its login lines: "LOGIN: PASS" (the server has a password),
// "LOGIN: SASL PLAIN account", "LOGIN: SASL EXTERNAL /path/client.pem" (certificate and key in
// one PEM file). The secrets themselves are kept in the desktop keyring, never in the list.
struct ServerLoginEntry
{
    bool password = false;
    SaslLogin::Mechanism mechanism = SaslLogin::Mechanism::None;
    QString account;
    QString certificateFile;

    // Takes one login line's text after its label; false when it is none of the forms above.
    bool add(const QString &text);
    bool isEmpty() const { return !password && mechanism == SaslLogin::Mechanism::None; }
};

// A server entry as Connect reads it: "folder - server" description, host and port list.
struct ServerEntry
{
    QString description;
    QString host;
    QString ports;
    // Commands run after the login (each as typed: "/join #linux").
    QStringList commands;
    ServerLoginEntry login;
};

// Which tool buttons the selected node allows.
struct ServerTreeActions
{
    bool addFolder = false;
    bool addServer = false;
    bool edit = false;
    bool remove = false;
    bool moveUp = false;
    bool moveDown = false;
    bool addCommand = false;
    bool operator==(const ServerTreeActions &) const = default;
};

// The user's servers: a root, folders (nested at most four deep) and server entries, each with
// exactly a "HOST: " and a "PORT: " line. Kept in "hlxsrvs.txt", one node per line, indented by
// one tab per level; the kinds follow from the structure when the file is read.
class ServerTree : public QAbstractItemModel
{
    Q_OBJECT
public:
    enum Role { KindRole = Qt::UserRole + 1, PictureRole };
    // What the node looks like; folders show whether they are empty, closed or open.
    enum class Picture { Root, EmptyFolder, ClosedFolder, OpenFolder, Server, DataLine };

    static QString fileName() { return QStringLiteral("hlxsrvs.txt"); }
    static QString rootText() { return QStringLiteral("SERVER LIST"); }
    static QString newFolderText() { return QStringLiteral(">> NEW FOLDER <<"); }
    static QString newServerText() { return QStringLiteral("-- NEW SERVER --"); }
    static QString hostLabel() { return QStringLiteral("HOST:"); }
    static QString portLabel() { return QStringLiteral("PORT:"); }
    static QString commandLabel() { return QStringLiteral("COMMAND:"); }
    static QString loginLabel() { return QStringLiteral("LOGIN:"); }
    static QString missingFileMessage()
    {
        return QStringLiteral("Server List not found (hlxsrvs.txt).  A blank Server List was created instead.");
    }
    // What a first start shows: the blank list, and where a newcomer finds servers to start with.
    static QString blankListNotice()
    {
        return missingFileMessage()
               + QStringLiteral("\n\nPress \"Import\" on the Servers page to bring in the servers of another IRC client, "
                                "or a list of well-known public networks.");
    }
    // Folders may be made under nodes of this level or less (the root is level 0).
    static constexpr int maxParentLevelForFolder = 3;

    explicit ServerTree(QObject *parent = nullptr);
    ~ServerTree() override;

    // Reads the file. False when it can't be read; the tree then holds only the root.
    bool load(const QString &path);
    void loadText(const QByteArray &text);
    QByteArray serialize() const;
    // Writes atomically; on failure the old file stays and error says "Unable to write to <file>".
    bool save(const QString &path, QString *error = nullptr) const;

    QModelIndex rootIndex() const;
    ServerNodeKind kind(const QModelIndex &index) const;
    int level(const QModelIndex &index) const;
    Picture picture(const QModelIndex &index) const;

    ServerTreeActions actionsFor(const QModelIndex &index) const;
    // Each returns the new node, or an invalid index when the selection doesn't allow it.
    QModelIndex addFolder(const QModelIndex &under);
    QModelIndex addServer(const QModelIndex &under);
    QModelIndex moveUp(const QModelIndex &index);
    QModelIndex moveDown(const QModelIndex &index);
    // Appends an empty connect command line to the server entry of index (the entry or one of
    // its lines) and returns it, ready to be edited.
    QModelIndex addCommand(const QModelIndex &index);

    // A folder or server may be dropped onto the root or a folder that is not itself, its
    // parent, or one of its own descendants.
    bool canMove(const QModelIndex &node, const QModelIndex &target) const;
    QModelIndex move(const QModelIndex &node, const QModelIndex &target);

    // Deletes a node; one with children only after the user said Yes. The question for a node.
    void remove(const QModelIndex &index, Prompts &prompts);
    static QString deleteQuestion(ServerNodeKind kind);

    std::optional<ServerEntry> serverAt(const QModelIndex &index) const;
    // The connect commands of the first server entry for host (any case) whose port list holds
    // port: for connections that did not start from the tree (recent servers, irc:// links).
    QStringList commandsFor(const QString &host, int port) const;
    // That server entry whole (its login too), if there is one.
    std::optional<ServerEntry> entryFor(const QString &host, int port) const;

    // Adds a top-level folder named nodeName holding the servers (under a folder per network
    // when grouped). Servers already in the tree with the same host and port are left out.
    // Returns how many were added; nothing is added when none is new.
    int addImported(const QString &nodeName, const QList<ImportedServer> &servers, bool grouped);

    // The node's position counting every node in file order (the root is 0).
    int absoluteIndex(const QModelIndex &index) const;
    QModelIndex atAbsoluteIndex(int position) const;

    void setExpanded(const QModelIndex &index, bool expanded);

    // The node the user has selected (kept here so Connect and the bookmark can read it).
    void setSelected(const QModelIndex &index);
    QModelIndex selected() const { return selection; }

    // After loading: selects the node at the bookmark (the root when there is none). A list with
    // only its root gets a first folder, selected.
    void restoreSelection(int bookmark);
    // The bookmark to keep: the selected node's position now, or nothing when the stored bookmark
    // still names the selected node (or named no node at all and nothing was chosen since).
    std::optional<int> changedBookmark() const;

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    Qt::DropActions supportedDropActions() const override;

Q_SIGNALS:
    // The structure or the selected node changed: tool buttons need updating.
    void actionsChanged();

private:
    struct Node;

    static std::unique_ptr<Node> makeNode(const QString &text, ServerNodeKind kind);
    Node *nodeAt(const QModelIndex &index) const;
    QModelIndex indexOf(const Node *node) const;
    QModelIndex insertFirstChild(const QModelIndex &under, std::unique_ptr<Node> node);
    void assignKinds(Node *node, bool isRoot);
    void resetToRootOnly();

    std::unique_ptr<Node> top; // holds the root as its only child
    QPersistentModelIndex selection;
    QPersistentModelIndex restored;
    int restoredBookmark = 1;
    bool bookmarkMissed = false; // the stored bookmark named no node when it was restored
};

} // namespace halyx
