#pragma once

#include "themes/Theme.h"

#include <QListView>

namespace halyx {

class NickList;

// A channel's members in the theme's colours: operators, voiced users and the rest each on their
// own background, the user's own entry in the "me" colour, selected entries in the selection colours.
class NickListView : public QListView
{
    Q_OBJECT
public:
    NickListView(NickList &members, const NickListLook &look, QWidget *parent = nullptr);

    const NickListLook &look() const { return colours; }
    // Takes another look: colours, font and row height.
    void setLook(const NickListLook &look);
    // The user's own nick, drawn in the "me" colour.
    void setOwnNickname(const QString &nick);
    QString ownNickname() const { return ownNick; }
    // The width that shows the widest entry (plus room for a scroll bar when one is needed).
    int fittingWidth() const;

private:
    NickListLook colours;
    QString ownNick;
};

} // namespace halyx
