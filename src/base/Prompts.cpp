#include "base/Prompts.h"

namespace halyx {

void DeferredPrompts::attach(Prompts *prompts)
{
    target = prompts;
    if (!target)
        return;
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
    waiting.push_back([message, done](Prompts &prompts) { prompts.inform(message, done); });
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

} // namespace halyx
