/*
 * Forwards each prompt to the attached Prompts at once. While none is attached, it keeps a closure
 * holding copies of the arguments. attach() replays those closures in the order they were made,
 * then forwards later prompts directly.
 */
#include "base/Prompts.h"

namespace halyx {

void DeferredPrompts::attach(Prompts *prompts)
{
    target = prompts;
    if (!target)
        return;
    // The queue is moved out and cleared before replaying, so a prompt raised during replay goes
    // straight to target instead of joining the list being walked. attach(nullptr) makes later
    // prompts queue again.
    const auto held = std::move(waiting);
    waiting.clear();
    for (const auto &prompt : held)
        prompt(*target);
}

void DeferredPrompts::inform(const QString &message, std::function<void()> done)
{
    if (target) {
        target->inform(message, std::move(done));
        return;
    }
    // The message and callback are captured by value, because the caller's arguments are gone by
    // the time attach() replays this.
    waiting.push_back([message, done](Prompts &prompts) { prompts.inform(message, done); });
}

void DeferredPrompts::askSecret(const QString &question, std::function<void(std::optional<QString>)> answered)
{
    if (target) {
        target->askSecret(question, std::move(answered));
        return;
    }
    waiting.push_back([question, answered](Prompts &prompts) { prompts.askSecret(question, answered); });
}

void DeferredPrompts::ask(const QString &question, std::function<void(bool)> answered)
{
    if (target) {
        target->ask(question, std::move(answered));
        return;
    }
    waiting.push_back([question, answered](Prompts &prompts) { prompts.ask(question, answered); });
}

void DeferredPrompts::showBanList(const QString &title, const QStringList &masks,
                                  std::function<void(const QString &)> chosen)
{
    if (target) {
        target->showBanList(title, masks, std::move(chosen));
        return;
    }
    waiting.push_back([title, masks, chosen](Prompts &prompts) { prompts.showBanList(title, masks, chosen); });
}

void DeferredPrompts::askDccChat(const QString &nick, std::function<void(ChatRequestAnswer)> answered)
{
    if (target) {
        target->askDccChat(nick, std::move(answered));
        return;
    }
    waiting.push_back([nick, answered](Prompts &prompts) { prompts.askDccChat(nick, answered); });
}

void DeferredPrompts::askReceiveFile(const FileOfferQuestion &offer, std::function<void(const FileOfferAnswer &)> answered)
{
    if (target) {
        target->askReceiveFile(offer, std::move(answered));
        return;
    }
    waiting.push_back([offer, answered](Prompts &prompts) { prompts.askReceiveFile(offer, answered); });
}

} // namespace halyx
