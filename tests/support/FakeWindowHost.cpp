#include "support/FakeWindowHost.h"

#include "themes/Theme.h"

namespace halyx::test {

// Every window gets a fresh default theme, whatever its kind or name.
Theme FakeWindowHost::themeFor(ChatKind, const QString &) const
{
    return Theme::newTheme();
}

} // namespace halyx::test
