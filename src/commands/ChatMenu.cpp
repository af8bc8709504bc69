/*
 * Builds a chat window's pop-up menu as a tree of ChatMenuEntry values and fits it to one window.
 * One rule table gives each item its caption, the chat kinds that offer it, and whether it needs a
 * selected nickname or operator standing. standard() lays out the fixed tree from those items, and
 * prepare() takes a fresh copy and walks it with apply(), which reads the window's kind, channel
 * modes, hidden events, log and sound state. Captions come from the same table, so an item with no
 * row falls back to the separator rule and its "-" caption.
 */
#include "commands/ChatMenu.h"

#include "chat/ChatWindow.h"

#include <QHash>

namespace halyx::ChatMenu {

namespace {

// Which chats offer an item.
enum Kinds : unsigned { InChannel = 1, InPrivate = 2, InDcc = 4, Everywhere = 7 };

// One row of the rule table. It decides where an item shows and when it is enabled, but not where
// it sits in the menu; standard() decides that.
struct ItemRule
{
    MenuItem item;
    const char *caption;
    // A mask of Kinds bits; Everywhere (7) is all three kinds.
    unsigned kinds;
    bool needsNick; // in a channel it acts on the selected nicknames
    bool needsOperator;
};

// Built once, on the first call, and kept for the rest of the program, so the row pointers that
// ruleOf indexes stay valid.
const std::vector<ItemRule> &rules()
{
    using M = MenuItem;
    static const std::vector<ItemRule> table = {
        {M::Misc, "Misc", Everywhere, false, false},
        {M::ShowTopic, "Show Topic", InChannel, false, false},
        {M::ShowThemeInfo, "Show Theme Info", Everywhere, false, false},
        {M::SendTheme, "Send Theme...", Everywhere, true, false},
        {M::LogToFile, "Log to File", Everywhere, false, false},
        {M::Sound, "Sound", Everywhere, false, false},
        {M::EnableSound, "Enable for this Chat", Everywhere, false, false},
        {M::PlaySoundToUser, "Play Sound to User", Everywhere, true, false},
        {M::PlaySoundToChannel, "Play Sound to Channel", InChannel, false, false},
        {M::SampleSound, "Sample a Sound", Everywhere, false, false},
        {M::SendFile, "Send File...", Everywhere, true, false},
        {M::DccChat, "DCC Chat", InChannel | InPrivate, true, false},
        {M::PrivateChat, "Private Chat", InChannel | InDcc, true, false},
        {M::Channel, "Channel", InChannel, false, false},
        {M::SetTopic, "Topic...", InChannel, false, false},
        {M::Password, "Password...", InChannel, false, true},
        {M::UserLimit, "User Limit...", InChannel, false, true},
        {M::NoOutsideMessages, "No Outside Messages", InChannel, false, true},
        {M::TopicByOpsOnly, "Topic by Ops Only", InChannel, false, true},
        {M::InvitationOnly, "Invitation Only", InChannel, false, true},
        {M::Moderated, "Moderated", InChannel, false, true},
        {M::Private, "Private", InChannel, false, true},
        {M::Secret, "Secret", InChannel, false, true},
        {M::User, "User", Everywhere, false, false},
        {M::GiveOps, "Give Ops", InChannel, true, true},
        {M::RemoveOps, "Remove Ops", InChannel, true, true},
        {M::GiveVoice, "Give Voice", InChannel, true, true},
        {M::RemoveVoice, "Remove Voice", InChannel, true, true},
        {M::Kick, "Kick", InChannel, true, true},
        {M::KickBan, "Kick-Ban", InChannel, true, true},
        {M::Ban, "Ban", InChannel, true, true},
        // Looking at the ban list, ignoring someone and refreshing the list need no operator.
        {M::ShowBanList, "Show Ban List", InChannel, false, false},
        {M::Ignore, "Ignore", Everywhere, true, false},
        {M::Ignore5, "5 minutes", Everywhere, true, false},
        {M::Ignore10, "10 minutes", Everywhere, true, false},
        {M::Ignore30, "30 minutes", Everywhere, true, false},
        {M::Ignore60, "60 minutes", Everywhere, true, false},
        {M::IgnorePermanent, "Permanent", Everywhere, true, false},
        {M::RefreshUserList, "Refresh User List", InChannel, false, false},
        {M::Inquire, "Inquire", Everywhere, true, false},
        {M::Ping, "Ping", Everywhere, true, false},
        {M::Version, "Version", Everywhere, true, false},
        {M::WhoIs, "Who Is", Everywhere, true, false},
        {M::Time, "Time", Everywhere, true, false},
        {M::All, "All", Everywhere, true, false},
        {M::LookupIp, "Lookup IP", Everywhere, true, false},
        {M::Clear, "Clear", Everywhere, false, false},
        {M::Tile, "Tile", Everywhere, false, false},
        {M::Untile, "Untile", Everywhere, false, false},
        {M::ServerMessages, "Server Messages", InChannel, false, false},
        {M::HideAll, "Hide All", InChannel, false, false},
        {M::Joins, "Joins", InChannel, false, false},
        {M::Parts, "Parts", InChannel, false, false},
        {M::Quits, "Quits", InChannel, false, false},
        {M::Leave, "Leave", Everywhere, false, false},
    };
    return table;
}

const ItemRule &ruleOf(MenuItem item)
{
    // The index is built once from the table; if an item had two rows, QHash::insert would keep
    // the later one.
    static const QHash<int, const ItemRule *> byItem = [] {
        QHash<int, const ItemRule *> index;
        for (const ItemRule &rule : rules())
            index.insert(int(rule.item), &rule);
        return index;
    }();
    // Used for MenuItem::Separator and for any item without a row: shown in every kind of chat,
    // with no nickname or operator needed.
    static const ItemRule separator{MenuItem::Separator, "-", Everywhere, false, false};
    const ItemRule *rule = byItem.value(int(item));
    return rule ? *rule : separator;
}

// A non-empty children list is what makes the entry a sub-menu, since isSubmenu() only tests for
// children.
ChatMenuEntry entry(MenuItem item, std::vector<ChatMenuEntry> children = {})
{
    ChatMenuEntry made;
    made.item = item;
    made.caption = caption(item);
    made.children = std::move(children);
    return made;
}

// Only entries made here get a tick from apply(); a plain entry() of the same item is never
// ticked.
ChatMenuEntry check(MenuItem item)
{
    ChatMenuEntry made = entry(item);
    made.checkable = true;
    return made;
}

ChatMenuEntry separator() { return entry(MenuItem::Separator); }

// A kind outside these cases gets 0, which matches no rule's mask, so apply() hides every item
// that is not a separator.
unsigned kindBit(ChatKind kind)
{
    switch (kind) {
    case ChatKind::Channel:
        return InChannel;
    case ChatKind::PrivateChat:
        return InPrivate;
    case ChatKind::DccChat:
        return InDcc;
    }
    return 0;
}

// Joins, Parts and Quits are ticked while those events are shown, the reverse of the hidden flags.
// Any item not listed reads as unticked.
bool ticked(ChatWindow &window, MenuItem item)
{
    const ChannelModes &modes = window.modes();
    const HiddenEvents &hidden = window.hidden();
    switch (item) {
    case MenuItem::LogToFile:
        return window.log().isOpen();
    case MenuItem::EnableSound:
        return window.soundsOn();
    case MenuItem::NoOutsideMessages:
        return modes.noOutsideMessages;
    case MenuItem::TopicByOpsOnly:
        return modes.topicByOperatorsOnly;
    case MenuItem::InvitationOnly:
        return modes.inviteOnly;
    case MenuItem::Moderated:
        return modes.moderated;
    case MenuItem::Private:
        return modes.isPrivate;
    case MenuItem::Secret:
        return modes.secret;
    case MenuItem::Joins:
        return !hidden.joins;
    case MenuItem::Parts:
        return !hidden.parts;
    case MenuItem::Quits:
        return !hidden.quits;
    default:
        return false;
    }
}

// Sets visibility, ticks and enabling of entry and its children; true when it stays visible.
bool apply(ChatMenuEntry &made, ChatWindow &chat, int selectedCount)
{
    // Separators keep their defaults and count as visible. The sub-menu test below skips them, so
    // a sub-menu left with only separators is hidden.
    if (made.isSeparator())
        return true;
    const ItemRule &rule = ruleOf(made.item);
    // For example, ShowTopic has mask InChannel (1). In a private chat kindBit gives InPrivate
    // (2), 1 & 2 is 0, and the item is hidden.
    made.visible = (rule.kinds & kindBit(chat.kind())) != 0;
    // A sub-menu shows only when its own mask allows it and at least one non-separator child stays
    // visible. In a private chat, User (Everywhere) keeps only its Ignore child, so it stays.
    // Every child is still visited after one is found, so all of them get their ticks and
    // enabling.
    if (made.isSubmenu()) {
        bool anyVisible = false;
        for (ChatMenuEntry &child : made.children)
            if (apply(child, chat, selectedCount) && !child.isSeparator())
                anyVisible = true;
        made.visible = made.visible && anyVisible;
    }
    if (made.checkable)
        made.checked = ticked(chat, made.item);
    // Enabling is only narrowed in channels. In private and DCC chats every visible item keeps its
    // default enabled state.
    if (chat.isChannel()) {
        const bool isOperator = chat.ownStatus() == OwnStatus::Operator;
        if (rule.needsOperator && !isOperator)
            made.enabled = false;
        // The topic can be set by an operator, or by anyone while the channel is not +t.
        if (made.item == MenuItem::SetTopic)
            made.enabled = isOperator || !chat.modes().topicByOperatorsOnly;
        // Sub-menus are left out, so the Ignore sub-menu stays open with no selection while its
        // nick-needing children inside are disabled.
        if (rule.needsNick && selectedCount == 0 && !made.isSubmenu())
            made.enabled = false;
    }
    return made.visible;
}

} // namespace

QString caption(MenuItem item)
{
    // Captions are plain Latin-1 literals in the table.
    return QString::fromLatin1(ruleOf(item).caption);
}

// Each call builds a new tree, so prepare() can change its copy without touching any other menu.
std::vector<ChatMenuEntry> standard()
{
    using M = MenuItem;
    return {
        entry(M::Misc, {entry(M::ShowTopic), entry(M::ShowThemeInfo), entry(M::SendTheme), check(M::LogToFile)}),
        entry(M::Sound, {check(M::EnableSound), separator(), entry(M::PlaySoundToUser), entry(M::PlaySoundToChannel),
                         entry(M::SampleSound)}),
        entry(M::SendFile),
        entry(M::DccChat),
        entry(M::PrivateChat),
        separator(),
        entry(M::Channel, {entry(M::SetTopic), entry(M::Password), entry(M::UserLimit), separator(),
                           check(M::NoOutsideMessages), check(M::TopicByOpsOnly), check(M::InvitationOnly),
                           check(M::Moderated), check(M::Private), check(M::Secret)}),
        entry(M::User, {entry(M::GiveOps), entry(M::RemoveOps), separator(), entry(M::GiveVoice), entry(M::RemoveVoice),
                        separator(), entry(M::Kick), entry(M::KickBan), entry(M::Ban), entry(M::ShowBanList),
                        entry(M::Ignore, {entry(M::Ignore5), entry(M::Ignore10), entry(M::Ignore30), entry(M::Ignore60),
                                          entry(M::IgnorePermanent)}),
                        separator(), entry(M::RefreshUserList)}),
        entry(M::Inquire, {entry(M::Ping), entry(M::Version), entry(M::WhoIs), entry(M::Time), separator(), entry(M::All),
                           separator(), entry(M::LookupIp)}),
        separator(),
        entry(M::Clear),
        entry(M::Tile),
        entry(M::Untile),
        entry(M::ServerMessages, {entry(M::HideAll), separator(), check(M::Joins), check(M::Parts), check(M::Quits)}),
        separator(),
        entry(M::Leave),
    };
}

// The top-level results of apply() are not used; each entry's visible flag carries the outcome.
// Top-level separators stay visible even when the items around them are hidden.
std::vector<ChatMenuEntry> prepare(ChatWindow &chat, int selectedCount)
{
    std::vector<ChatMenuEntry> menu = standard();
    for (ChatMenuEntry &made : menu)
        apply(made, chat, selectedCount);
    return menu;
}

// Depth-first: an entry is tested before its children, and the first match wins. Searching for
// Separator returns the first separator found.
const ChatMenuEntry *find(const std::vector<ChatMenuEntry> &menu, MenuItem item)
{
    for (const ChatMenuEntry &made : menu) {
        if (made.item == item)
            return &made;
        if (const ChatMenuEntry *inside = find(made.children, item))
            return inside;
    }
    return nullptr;
}

} // namespace halyx::ChatMenu
