#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace halyx {

class ChatPopupMenu;
class FormatTextEdit;
class MenuMods;

// "Menu Mod": the user's own sub-menu of the chat menu as text, with its file and the buttons
// that load, save, compile and show it.
class MenuModPage : public QWidget
{
    Q_OBJECT
public:
    MenuModPage(MenuMods &menuMods, ChatPopupMenu &chatMenu, QWidget *parent = nullptr);

    FormatTextEdit *textField() const { return text; }
    QLabel *currentLabel() const { return current; }
    // Loads or saves at path as the file dialogs do.
    void loadFrom(const QString &path);
    void saveTo(const QString &path);
    // "Compile and View Menu".
    void compileAndView();

private:
    void takeText();

    MenuMods &mods;
    ChatPopupMenu &menu;
    FormatTextEdit *text;
    QLabel *current;
};

} // namespace halyx
