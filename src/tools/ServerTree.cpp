/*
 * Presents the server list as a Qt item model: a tree of Node objects owned through unique_ptr
 * under an unseen top node, whose first child is the root shown to the user. loadText builds the
 * tree from tab-indented lines, and assignKinds then sorts each node into root, folder, server or
 * one of a server's labelled data lines. serialize writes the same form back. Every editing call
 * first asks actionsFor whether the step is allowed at that index, changes the nodes between the
 * model's begin and end notifications, and emits actionsChanged. Servers are looked up by host and
 * port for their commands and logins, and the selection is kept as a preorder position.
 */
#include "tools/ServerTree.h"

#include "net/PortChooser.h"

#include "base/AtomicFile.h"
#include "base/IniFile.h"
#include "base/Prompts.h"
#include "tools/Importer.h"

#include <QFile>
#include <QSet>

#include <algorithm>
#include <functional>

namespace halyx {

// A tree node owns its children, while parent is a plain back pointer that insert sets and take
// clears.
struct ServerTree::Node
{
    QString text;
    ServerNodeKind kind = ServerNodeKind::Folder;
    bool expanded = false;
    Node *parent = nullptr;
    std::vector<std::unique_ptr<Node>> children;

    // Finds its place by a linear search of the parent's children. A node without a parent, or one
    // not found there, answers 0.
    int row() const
    {
        if (!parent)
            return 0;
        for (std::size_t i = 0; i < parent->children.size(); ++i)
            if (parent->children[i].get() == this)
                return int(i);
        return 0;
    }
    int childCount() const { return int(children.size()); }
    Node *child(int row) const { return children.at(std::size_t(row)).get(); }

    void insert(int row, std::unique_ptr<Node> node)
    {
        node->parent = this;
        children.insert(children.begin() + row, std::move(node));
    }
    // Hands the node out of the tree; dropping the returned pointer destroys the whole subtree.
    std::unique_ptr<Node> take(int row)
    {
        std::unique_ptr<Node> node = std::move(children[std::size_t(row)]);
        children.erase(children.begin() + row);
        node->parent = nullptr;
        return node;
    }
};

ServerTree::ServerTree(QObject *parent)
    : QAbstractItemModel(parent)
    , top(std::make_unique<Node>())
{
    // A new tree always starts with only the root, expanded.
    resetToRootOnly();
}

ServerTree::~ServerTree() = default;

void ServerTree::resetToRootOnly()
{
    beginResetModel();
    top = std::make_unique<Node>();
    auto root = std::make_unique<Node>();
    root->text = rootText();
    root->kind = ServerNodeKind::Root;
    root->expanded = true;
    top->insert(0, std::move(root));
    endResetModel();
    Q_EMIT actionsChanged();
}

bool ServerTree::load(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened leaves a root-only tree and returns false. A readable empty
    // file still counts as loaded.
    if (!file.open(QIODevice::ReadOnly)) {
        resetToRootOnly();
        return false;
    }
    loadText(file.readAll());
    return true;
}

void ServerTree::loadText(const QByteArray &text)
{
    beginResetModel();
    top = std::make_unique<Node>();
    // The deepest node seen so far at each level; a line's parent is the one a level up.
    std::vector<Node *> path;
    // For example, the lines "Servers", "\tA", "\t\tS", "\tB" give path [Servers], then [Servers,
    // A] with A under Servers, then [Servers, A, S]. B at depth 1 then trims the path to [Servers]
    // and hangs there, leaving [Servers, B].
    for (QByteArray line : text.split('\n')) {
        // Both LF and CRLF line ends are accepted.
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        int depth = 0;
        while (depth < line.size() && line.at(depth) == '\t')
            ++depth;
        // A line of tabs alone names nothing; taken as a node it would be written back as an
        // empty line, and the next load would hang everything below it elsewhere.
        if (depth == line.size())
            continue;
        auto node = std::make_unique<Node>();
        node->text = decodeLine(line.mid(depth));
        Node *raw = node.get();
        if (path.empty()) {
            // The first line is the root, whatever its indent.
            top->insert(0, std::move(node));
            path.push_back(raw);
            continue;
        }
        // A line indented deeper than its predecessor allows hangs under the deepest node.
        depth = std::clamp(depth, 1, int(path.size()));
        // After the clamp, a depth of 0 becomes 1, so a later unindented line is a child of the
        // root. A depth of 5 with a path of two nodes hangs under path[1].
        Node *parentNode = path.at(std::size_t(depth - 1));
        parentNode->insert(parentNode->childCount(), std::move(node));
        // Deeper nodes of the path are forgotten, so the next line cannot hang under a node from a
        // finished branch.
        path.resize(std::size_t(depth));
        path.push_back(raw);
    }
    // Empty text, or text of blank and tab-only lines, still gets a root.
    if (path.empty()) {
        auto root = std::make_unique<Node>();
        root->text = rootText();
        top->insert(0, std::move(root));
    }
    // Kinds are set only once the whole tree is built, since a server is recognised by its first
    // child.
    assignKinds(top->child(0), true);
    top->child(0)->expanded = true;
    endResetModel();
    Q_EMIT actionsChanged();
}

// A node counts as a server when its first child's text contains "HOST: ". Of a server's children,
// the first is the host line. From the third on, a line starting with the command or login label
// takes that kind. Every other child, the second always, becomes a port line.
void ServerTree::assignKinds(Node *node, bool isRoot)
{
    if (isRoot) {
        node->kind = ServerNodeKind::Root;
    } else if (node->childCount() > 0 && node->child(0)->text.contains(QStringLiteral("HOST: "))) {
        node->kind = ServerNodeKind::Server;
        for (int i = 0; i < node->childCount(); ++i) {
            Node *line = node->child(i);
            line->kind = i == 0                                  ? ServerNodeKind::HostLine
                         : i > 1 && line->text.startsWith(commandLabel()) ? ServerNodeKind::CommandLine
                         : i > 1 && line->text.startsWith(loginLabel())   ? ServerNodeKind::LoginLine
                                                                          : ServerNodeKind::PortLine;
            // Data lines have no children of their own; anything below them is kept as folders.
            for (const auto &below : line->children)
                assignKinds(below.get(), false);
        }
        return;
    } else {
        node->kind = ServerNodeKind::Folder;
    }
    for (const auto &child : node->children)
        assignKinds(child.get(), false);
}

// Writes one line per node, one tab per level below the root and CRLF after each line, which is
// the form loadText reads back. The root is written with no indent.
QByteArray ServerTree::serialize() const
{
    QByteArray out;
    const std::function<void(const Node *, int)> write = [&](const Node *node, int depth) {
        out.append(depth, '\t');
        out += node->text.toUtf8();
        out += "\r\n";
        for (const auto &child : node->children)
            write(child.get(), depth + 1);
    };
    for (const auto &root : top->children)
        write(root.get(), 0);
    return out;
}

bool ServerTree::save(const QString &path, QString *error) const
{
    // On failure only a generic message naming the path is offered.
    if (saveFileAtomically(path, serialize()))
        return true;
    if (error)
        *error = QStringLiteral("Unable to write to ") + path;
    return false;
}

ServerTree::Node *ServerTree::nodeAt(const QModelIndex &index) const
{
    // An invalid index, or one from another model, yields no node, which callers treat as nothing
    // chosen.
    if (!index.isValid() || index.model() != this)
        return nullptr;
    return static_cast<Node *>(index.internalPointer());
}

QModelIndex ServerTree::indexOf(const Node *node) const
{
    // The top holder has no index; it stands for the invalid parent of the root.
    if (!node || node == top.get())
        return {};
    return createIndex(node->row(), 0, const_cast<Node *>(node));
}

QModelIndex ServerTree::rootIndex() const
{
    return index(0, 0);
}

ServerNodeKind ServerTree::kind(const QModelIndex &index) const
{
    const Node *node = nodeAt(index);
    // An index that names no node reads as Root.
    return node ? node->kind : ServerNodeKind::Root;
}

// Counts ancestors below the root: the root is level 0, its children are level 1, and so on.
int ServerTree::level(const QModelIndex &index) const
{
    int depth = 0;
    for (const Node *node = nodeAt(index); node && node->parent && node->parent != top.get(); node = node->parent)
        ++depth;
    return depth;
}

ServerTree::Picture ServerTree::picture(const QModelIndex &index) const
{
    const Node *node = nodeAt(index);
    if (!node)
        return Picture::Root;
    switch (node->kind) {
    case ServerNodeKind::Root: return Picture::Root;
    case ServerNodeKind::Server: return Picture::Server;
    case ServerNodeKind::HostLine:
    case ServerNodeKind::PortLine:
    case ServerNodeKind::CommandLine:
    case ServerNodeKind::LoginLine: return Picture::DataLine;
    case ServerNodeKind::Folder: break;
    }
    // A folder's picture follows whether it has children and whether it is expanded.
    if (node->children.empty())
        return Picture::EmptyFolder;
    return node->expanded ? Picture::OpenFolder : Picture::ClosedFolder;
}

// Every editing method checks its action here first, so this table decides what the tree may do.
// Host and port lines may only be edited and given a command. They never move or go away, which
// keeps them as a server's first two rows.
ServerTreeActions ServerTree::actionsFor(const QModelIndex &index) const
{
    ServerTreeActions actions;
    const Node *node = nodeAt(index);
    if (!node)
        return actions;
    actions.edit = true;
    switch (node->kind) {
    case ServerNodeKind::Root:
        actions.addFolder = actions.addServer = true;
        return actions;
    case ServerNodeKind::HostLine:
    case ServerNodeKind::PortLine:
        actions.addCommand = true;
        return actions;
    case ServerNodeKind::CommandLine:
    case ServerNodeKind::LoginLine: {
        // Command lines move among themselves, below the host and port lines.
        actions.addCommand = actions.remove = true;
        const int row = node->row();
        // Rows 0 and 1 are the host and port lines, so a command at row 2 cannot move up.
        actions.moveUp = row > 2;
        actions.moveDown = row + 1 < node->parent->childCount();
        return actions;
    }
    case ServerNodeKind::Folder:
        // Folders nest only down to maxParentLevelForFolder, while a server may go into any
        // folder.
        actions.addFolder = level(index) <= maxParentLevelForFolder;
        actions.addServer = true;
        break;
    case ServerNodeKind::Server:
        actions.addCommand = true;
        break;
    }
    actions.remove = true;
    const int row = node->row();
    const int siblings = node->parent->childCount();
    actions.moveUp = row > 0;
    actions.moveDown = row + 1 < siblings;
    return actions;
}

std::unique_ptr<ServerTree::Node> ServerTree::makeNode(const QString &text, ServerNodeKind kind)
{
    auto node = std::make_unique<ServerTree::Node>();
    node->text = text;
    node->kind = kind;
    return node;
}

// Puts the node at row 0 of under and opens under so the new row shows. under must name a node,
// which the callers' actionsFor checks ensure.
QModelIndex ServerTree::insertFirstChild(const QModelIndex &under, std::unique_ptr<Node> node)
{
    Node *parentNode = nodeAt(under);
    Node *raw = node.get();
    beginInsertRows(under, 0, 0);
    parentNode->insert(0, std::move(node));
    endInsertRows();
    if (!parentNode->expanded) {
        parentNode->expanded = true;
        Q_EMIT dataChanged(under, under, {PictureRole, Qt::DecorationRole});
    }
    // An empty folder that gained its first child shows a different picture.
    Q_EMIT dataChanged(under, under, {PictureRole, Qt::DecorationRole});
    Q_EMIT actionsChanged();
    return indexOf(raw);
}

QModelIndex ServerTree::addFolder(const QModelIndex &under)
{
    if (!actionsFor(under).addFolder)
        return {};
    return insertFirstChild(under, makeNode(newFolderText(), ServerNodeKind::Folder));
}

QModelIndex ServerTree::addServer(const QModelIndex &under)
{
    if (!actionsFor(under).addServer)
        return {};
    // A new server starts with a host line and a port line, each holding only its label and a
    // blank, ready to be filled in.
    auto server = makeNode(newServerText(), ServerNodeKind::Server);
    server->insert(0, makeNode(hostLabel() + u' ', ServerNodeKind::HostLine));
    server->insert(1, makeNode(portLabel() + u' ', ServerNodeKind::PortLine));
    return insertFirstChild(under, std::move(server));
}

QModelIndex ServerTree::moveUp(const QModelIndex &index)
{
    if (!actionsFor(index).moveUp)
        return index;
    const QModelIndex parentIndex = index.parent();
    const int row = index.row();
    // Qt names the destination in the numbering before the move, so row r moving up goes before
    // row r - 1.
    beginMoveRows(parentIndex, row, row, parentIndex, row - 1);
    Node *parentNode = nodeAt(parentIndex);
    parentNode->insert(row - 1, parentNode->take(row));
    endMoveRows();
    Q_EMIT actionsChanged();
    return this->index(row - 1, 0, parentIndex);
}

QModelIndex ServerTree::addCommand(const QModelIndex &index)
{
    if (!actionsFor(index).addCommand)
        return {};
    // From a host, port, command or login line, the command goes to the server above it, and it is
    // always appended last.
    const QModelIndex server = kind(index) == ServerNodeKind::Server ? index : index.parent();
    Node *entry = nodeAt(server);
    const int row = entry->childCount();
    beginInsertRows(server, row, row);
    entry->insert(row, makeNode(commandLabel() + u' ', ServerNodeKind::CommandLine));
    endInsertRows();
    Q_EMIT actionsChanged();
    return this->index(row, 0, server);
}

QModelIndex ServerTree::moveDown(const QModelIndex &index)
{
    if (!actionsFor(index).moveDown)
        return index;
    const QModelIndex parentIndex = index.parent();
    const int row = index.row();
    // Qt counts the destination before the move, so putting row r after its next sibling needs
    // target r + 2; r + 1 would be no move at all.
    beginMoveRows(parentIndex, row, row, parentIndex, row + 2);
    Node *parentNode = nodeAt(parentIndex);
    parentNode->insert(row + 1, parentNode->take(row));
    endMoveRows();
    Q_EMIT actionsChanged();
    return this->index(row + 1, 0, parentIndex);
}

// Only folders and servers move, only into the root or a folder, and never into the folder that
// already holds them.
bool ServerTree::canMove(const QModelIndex &index, const QModelIndex &target) const
{
    const Node *node = nodeAt(index);
    const Node *to = nodeAt(target);
    if (!node || !to)
        return false;
    if (node->kind != ServerNodeKind::Folder && node->kind != ServerNodeKind::Server)
        return false;
    if (to->kind != ServerNodeKind::Root && to->kind != ServerNodeKind::Folder)
        return false;
    if (to == node->parent)
        return false;
    // Neither the node itself nor anything below it: that would cut the subtree off the tree.
    for (const Node *up = to; up; up = up->parent)
        if (up == node)
            return false;
    return true;
}

QModelIndex ServerTree::move(const QModelIndex &index, const QModelIndex &target)
{
    if (!canMove(index, target))
        return {};
    Node *node = nodeAt(index);
    Node *to = nodeAt(target);
    Node *from = node->parent;
    const QModelIndex fromIndex = index.parent();
    const int row = node->row();
    // The node is appended as the last child of the target.
    beginMoveRows(fromIndex, row, row, target, to->childCount());
    to->insert(to->childCount(), from->take(row));
    // The target is opened so the moved node shows.
    to->expanded = true;
    endMoveRows();
    // Rows may have shifted: take fresh indexes of both folders.
    const QModelIndex toNow = indexOf(to);
    Q_EMIT dataChanged(toNow, toNow, {PictureRole, Qt::DecorationRole});
    const QModelIndex fromNow = indexOf(from);
    Q_EMIT dataChanged(fromNow, fromNow, {PictureRole, Qt::DecorationRole});
    Q_EMIT actionsChanged();
    return indexOf(node);
}

QString ServerTree::deleteQuestion(ServerNodeKind kind)
{
    return kind == ServerNodeKind::Server ? QStringLiteral("Delete this Server?")
                                          : QStringLiteral("Delete this Folder and its contents?");
}

// A node without children is removed at once. Anything else first asks through prompts, which may
// answer later.
void ServerTree::remove(const QModelIndex &index, Prompts &prompts)
{
    const Node *node = nodeAt(index);
    if (!node || !actionsFor(index).remove)
        return;
    // The answer may come after other edits, so the node is held by a persistent index. If the
    // node was removed meanwhile, erase does nothing.
    const QPersistentModelIndex target(index);
    const auto erase = [this, target] {
        if (!target.isValid())
            return;
        const QModelIndex parentIndex = target.parent();
        const int row = target.row();
        beginRemoveRows(parentIndex, row, row);
        // The taken pointer is dropped here, destroying the node and its subtree.
        nodeAt(parentIndex)->take(row);
        endRemoveRows();
        // The parent's picture may change; for example, a folder that loses its last child shows
        // as empty.
        Q_EMIT dataChanged(parentIndex, parentIndex, {PictureRole, Qt::DecorationRole});
        Q_EMIT actionsChanged();
    };
    if (node->children.empty()) {
        erase();
        return;
    }
    prompts.ask(deleteQuestion(node->kind), [erase](bool yes) {
        if (yes)
            erase();
    });
}

// Reads one login line's text after its label, comparing words without regard to case. "PASS"
// alone sets password. "SASL PLAIN account" with exactly three words sets a PLAIN login. "SASL
// EXTERNAL" followed by at least one word takes the certificate file. Anything else returns false
// and leaves the entry as it was.
bool ServerLoginEntry::add(const QString &text)
{
    const QStringList words = text.trimmed().split(u' ', Qt::SkipEmptyParts);
    const QString kind = words.value(0).toUpper();
    if (kind == QLatin1String("PASS") && words.size() == 1) {
        password = true;
        return true;
    }
    if (kind != QLatin1String("SASL") || words.size() < 3)
        return false;
    const QString mechanismName = words.at(1).toUpper();
    // The PLAIN login frames the account between NUL bytes and the keyring names its entry by
    // it: an account with control characters in a handed-over list is no account.
    const auto plainAccount = [](const QString &word) {
        return std::none_of(word.cbegin(), word.cend(), [](QChar c) { return c.category() == QChar::Other_Control; });
    };
    if (mechanismName == QLatin1String("PLAIN") && words.size() == 3 && plainAccount(words.at(2))) {
        mechanism = SaslLogin::Mechanism::Plain;
        account = words.at(2);
        return true;
    }
    if (mechanismName == QLatin1String("EXTERNAL")) {
        mechanism = SaslLogin::Mechanism::External;
        // A path may hold blanks: it is the rest of the line.
        certificateFile = text.trimmed().section(u' ', 2, -1, QString::SectionSkipEmpty);
        return true;
    }
    return false;
}

// Builds the entry from a server node. The description joins the parent's text and the server's
// with " - ". Host and ports drop the first six characters of their lines, the length of "HOST: "
// and "PORT: ". Login and command lines are collected in order.
std::optional<ServerEntry> ServerTree::serverAt(const QModelIndex &index) const
{
    const Node *node = nodeAt(index);
    if (!node || node->kind != ServerNodeKind::Server || node->children.empty())
        return std::nullopt;
    ServerEntry entry;
    entry.description = node->parent->text + QStringLiteral(" - ") + node->text;
    entry.host = node->children.front()->text.mid(6);
    entry.ports = node->children.size() > 1 ? node->child(1)->text.mid(6) : QString();
    for (const auto &line : node->children) {
        if (line->kind == ServerNodeKind::LoginLine)
            entry.login.add(line->text.mid(loginLabel().size()));
        if (line->kind != ServerNodeKind::CommandLine)
            continue;
        const QString command = line->text.mid(commandLabel().size()).trimmed();
        // A command line holding only its label adds nothing.
        if (!command.isEmpty())
            entry.commands << command;
    }
    return entry;
}

QStringList ServerTree::commandsFor(const QString &host, int port) const
{
    const std::optional<ServerEntry> found = entryFor(host, port);
    return found ? found->commands : QStringList();
}

// Searches depth-first in tree order from the top. The first server wins whose host matches,
// ignoring case and surrounding blanks, and whose comma-separated ports include port. The walk
// does not descend below servers.
std::optional<ServerEntry> ServerTree::entryFor(const QString &host, int port) const
{
    const QString wantedHost = host.trimmed();
    std::optional<ServerEntry> found;
    const std::function<void(const Node *)> walk = [&](const Node *node) {
        if (found)
            return;
        if (node->kind == ServerNodeKind::Server) {
            const std::optional<ServerEntry> entry = serverAt(indexOf(node));
            if (entry && entry->host.trimmed().compare(wantedHost, Qt::CaseInsensitive) == 0) {
                const QStringList ports = entry->ports.split(u',');
                if (std::any_of(ports.cbegin(), ports.cend(),
                                [&](const QString &p) { return PortChooser::portOf(p.trimmed()) == port; }))
                    found = entry;
            }
            return;
        }
        for (const auto &child : node->children)
            walk(child.get());
    };
    walk(top.get());
    return found;
}

int ServerTree::absoluteIndex(const QModelIndex &index) const
{
    const Node *wanted = nodeAt(index);
    if (!wanted)
        return -1;
    int position = 0;
    const std::function<bool(const Node *)> walk = [&](const Node *node) {
        if (node == wanted)
            return true;
        ++position;
        for (const auto &child : node->children)
            if (walk(child.get()))
                return true;
        return false;
    };
    for (const auto &root : top->children)
        if (walk(root.get()))
            return position;
    return -1;
}

// The inverse of absoluteIndex, counting down the same preorder walk. A position past the last
// node gives an invalid index.
QModelIndex ServerTree::atAbsoluteIndex(int position) const
{
    if (position < 0)
        return {};
    int remaining = position;
    const Node *found = nullptr;
    const std::function<bool(const Node *)> walk = [&](const Node *node) {
        // The post-decrement tests before counting down, so position 0 is the root itself.
        if (remaining-- == 0) {
            found = node;
            return true;
        }
        for (const auto &child : node->children)
            if (walk(child.get()))
                return true;
        return false;
    };
    for (const auto &root : top->children)
        if (walk(root.get()))
            break;
    return indexOf(found);
}

void ServerTree::setExpanded(const QModelIndex &index, bool expanded)
{
    Node *node = nodeAt(index);
    // Only an actual change emits, and only for the picture roles.
    if (!node || node->expanded == expanded)
        return;
    node->expanded = expanded;
    Q_EMIT dataChanged(index, index, {PictureRole, Qt::DecorationRole});
}

void ServerTree::setSelected(const QModelIndex &index)
{
    selection = index;
    Q_EMIT actionsChanged();
}

// Called after loading with the stored bookmark. It records what it chose, so changedBookmark can
// later tell whether anything needs storing.
void ServerTree::restoreSelection(int bookmark)
{
    const QModelIndex root = rootIndex();
    if (rowCount(root) == 0) {
        // A blank list starts with one folder, ready to be named; no bookmark could point there.
        setSelected(addFolder(root));
        bookmarkMissed = true;
    } else {
        const QModelIndex bookmarked = atAbsoluteIndex(bookmark);
        setSelected(bookmarked.isValid() ? bookmarked : root);
        // A bookmark past the end falls back to the root and counts as missed.
        bookmarkMissed = !bookmarked.isValid();
    }
    restored = selection;
    restoredBookmark = bookmark;
}

std::optional<int> ServerTree::changedBookmark() const
{
    if (!selection.isValid())
        return std::nullopt;
    // The selection follows its node when others are added, moved or deleted around it, so the
    // bookmark is counted afresh. Only an untouched selection where the stored bookmark still
    // points (or a bookmark the tree never reached) leaves the stored value as it was.
    const int position = absoluteIndex(selection);
    if (selection == restored && (position == restoredBookmark || bookmarkMissed))
        return std::nullopt;
    return position;
}

// Only column 0 exists. An invalid parent means the top holder, whose single child is the root at
// row 0.
QModelIndex ServerTree::index(int row, int column, const QModelIndex &parentIndex) const
{
    if (column != 0 || row < 0)
        return {};
    const Node *parentNode = parentIndex.isValid() ? nodeAt(parentIndex) : top.get();
    if (!parentNode || row >= parentNode->childCount())
        return {};
    return createIndex(row, 0, parentNode->child(row));
}

// The root has no parent index, matching index(), which treats the invalid parent as the top
// holder.
QModelIndex ServerTree::parent(const QModelIndex &child) const
{
    const Node *node = nodeAt(child);
    if (!node || !node->parent || node->parent == top.get())
        return {};
    return indexOf(node->parent);
}

int ServerTree::rowCount(const QModelIndex &parentIndex) const
{
    // Only column 0 has children.
    if (parentIndex.column() > 0)
        return 0;
    const Node *node = parentIndex.isValid() ? nodeAt(parentIndex) : top.get();
    return node ? node->childCount() : 0;
}

int ServerTree::columnCount(const QModelIndex &) const
{
    return 1;
}

QVariant ServerTree::data(const QModelIndex &index, int role) const
{
    const Node *node = nodeAt(index);
    if (!node)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: return node->text;
    // The custom roles return the kind and the picture as ints.
    case KindRole: return int(node->kind);
    case PictureRole: return int(picture(index));
    default: return {};
    }
}

// Only Qt::EditRole is accepted, and the text is trimmed. The root, folders and servers may not
// get a blank name. A data line must keep its label, and an edit without it is refused with false.
bool ServerTree::setData(const QModelIndex &index, const QVariant &value, int role)
{
    Node *node = nodeAt(index);
    if (!node || role != Qt::EditRole)
        return false;
    QString text = value.toString().trimmed();
    switch (node->kind) {
    case ServerNodeKind::Root:
    case ServerNodeKind::Folder:
    case ServerNodeKind::Server:
        if (text.isEmpty())
            return false;
        break;
    case ServerNodeKind::HostLine:
    case ServerNodeKind::PortLine:
    case ServerNodeKind::CommandLine:
    case ServerNodeKind::LoginLine: {
        // A data line keeps its label; a text without it leaves the old line as it was. A
        // command line may become a login line and back.
        ServerNodeKind lineKind = node->kind;
        if (lineKind == ServerNodeKind::CommandLine || lineKind == ServerNodeKind::LoginLine)
            lineKind = text.startsWith(loginLabel()) ? ServerNodeKind::LoginLine : ServerNodeKind::CommandLine;
        const QString label = lineKind == ServerNodeKind::HostLine ? hostLabel()
                              : lineKind == ServerNodeKind::PortLine ? portLabel()
                              : lineKind == ServerNodeKind::LoginLine ? loginLabel()
                                                                      : commandLabel();
        if (!text.startsWith(label))
            return false;
        node->kind = lineKind;
        // A text that is only the label, or has no blank right after it, gets a blank inserted
        // after the label.
        if (text.size() == label.size() || text.at(label.size()) != u' ')
            text.insert(label.size(), u' ');
        break;
    }
    }
    // Unchanged text is accepted without a signal.
    if (text == node->text)
        return true;
    node->text = text;
    Q_EMIT dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

Qt::ItemFlags ServerTree::flags(const QModelIndex &index) const
{
    const Node *node = nodeAt(index);
    if (!node)
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
    // The drag and drop flags mirror canMove: folders and servers can be dragged, and the root and
    // folders accept drops.
    if (node->kind == ServerNodeKind::Folder || node->kind == ServerNodeKind::Server)
        result |= Qt::ItemIsDragEnabled;
    if (node->kind == ServerNodeKind::Folder || node->kind == ServerNodeKind::Root)
        result |= Qt::ItemIsDropEnabled;
    return result;
}

Qt::DropActions ServerTree::supportedDropActions() const
{
    return Qt::MoveAction;
}

} // namespace halyx

namespace halyx {

// Adds the imported servers under one new folder, named nodeName, at the end of the root. It skips
// any server whose host and first port are already in the tree or earlier in the list. With
// grouped set, servers that name a network go into a subfolder of that name, made on first use.
// Returns the count added; at 0 the folder is dropped and the tree is unchanged.
int ServerTree::addImported(const QString &nodeName, const QList<ImportedServer> &servers, bool grouped)
{
    Node *root = top->child(0);
    // Host and port of every server entry already in the tree.
    QSet<QString> known;
    const std::function<void(const Node *)> collect = [&](const Node *node) {
        // An existing server gives a key for each listed port; for example, host h with "6667,
        // 6697" gives "h:6667" and "h:6697". An imported server is tested only by its first port.
        if (node->kind == ServerNodeKind::Server && node->childCount() >= 2) {
            const QString host = node->child(0)->text.mid(hostLabel().size()).trimmed().toLower();
            const QStringList ports = node->child(1)->text.mid(portLabel().size()).split(u',');
            for (const QString &port : ports)
                known.insert(host + u':' + port.trimmed());
            return;
        }
        for (const auto &child : node->children)
            collect(child.get());
    };
    collect(root);

    // The new folder is built apart from the tree, so no model signals are needed until it is
    // inserted as one row.
    auto folder = makeNode(nodeName, ServerNodeKind::Folder);
    int added = 0;
    for (const ImportedServer &server : servers) {
        const QString key = server.host.trimmed().toLower() + u':' + server.port.section(u',', 0, 0).trimmed();
        if (known.contains(key))
            continue;
        known.insert(key);
        Node *parentNode = folder.get();
        if (grouped && !server.network.isEmpty()) {
            parentNode = nullptr;
            for (const auto &child : folder->children)
                if (child->kind == ServerNodeKind::Folder && child->text == server.network)
                    parentNode = child.get();
            if (!parentNode) {
                folder->insert(folder->childCount(), makeNode(server.network, ServerNodeKind::Folder));
                parentNode = folder->children.back().get();
            }
        }
        auto entry = makeNode(server.description, ServerNodeKind::Server);
        entry->insert(0, makeNode(QStringLiteral("HOST: ") + server.host.trimmed(), ServerNodeKind::HostLine));
        entry->insert(1, makeNode(QStringLiteral("PORT: ") + server.port.trimmed(), ServerNodeKind::PortLine));
        // Each imported command becomes a command line after the host and port lines.
        for (const QString &command : server.commands)
            entry->insert(entry->childCount(), makeNode(commandLabel() + u' ' + command.trimmed(), ServerNodeKind::CommandLine));
        parentNode->insert(parentNode->childCount(), std::move(entry));
        ++added;
    }
    if (added == 0)
        return 0;
    const int row = root->childCount();
    beginInsertRows(rootIndex(), row, row);
    root->insert(row, std::move(folder));
    endInsertRows();
    Q_EMIT actionsChanged();
    return added;
}

} // namespace halyx
