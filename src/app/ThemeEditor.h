#pragma once

#include "themes/Theme.h"
#include "themes/ThemeItems.h"
#include "themes/UsesTable.h"

#include <QObject>
#include <QStringList>

#include <optional>

namespace halyx {

class Client;

// The theme editor's state without its widgets: the one theme open for editing, every change to
// it, saving, deleting, and the uses table. The Themes page shows it; tests drive it directly.
// Changes live here until saved; changes to the uses table take effect at once, in every open chat.
class ThemeEditor : public QObject
{
    Q_OBJECT
public:
    // Opens the theme the settings name as last open (start-up has checked that its file exists).
    explicit ThemeEditor(Client &client, QObject *parent = nullptr);

    bool isOpen() const { return openTheme.has_value(); }
    // The open theme; only while isOpen().
    const Theme &theme() const { return *openTheme; }
    QString themeName() const { return isOpen() ? openTheme->name : QString(); }

    // Opens a theme by name ("NewTheme1": the new-theme values), closing the open one.
    void open(const QString &name);
    // The name a chosen file stands for: its file name, less ".hth" at its end.
    static QString themeNameForFile(const QString &fileName);
    // "Create New Theme": asks first when a theme is open; then opens "NewTheme1".
    void createNew();
    // "Save this Theme": writes the open theme to themes/<name>.hth (whatever folder the file name
    // names) and takes that name. A failure leaves the old file whole, is reported to the user and
    // returns false.
    bool saveAs(const QString &fileName);
    // "Delete this Theme": asks, deletes the file, offers to delete its picture, closes the theme.
    void deleteTheme();
    void close();

    // Edits of one item (ThemeItems::all()). Each returns whether the theme changed.
    bool setNumber(const QString &item, int value);
    bool setFlag(const QString &item, bool on);
    bool setText(const QString &item, const QString &text);
    // A font for a font item; the text entry takes only its five fonts and ignores the rest.
    bool setFont(const QString &item, const QString &family);
    // A margin, refused when the text area of a view with that room would become too small.
    bool setMargin(const QString &item, int value, int width, int height);
    // Uses a picture of the themes folder as the background; one that can't be read is not
    // applied and leaves the theme without a picture.
    bool setPicture(const QString &pictureName);
    // The pictures in the themes folder, sorted.
    QStringList pictures() const;

    // The open theme's uses and their editing (see UsesTable).
    QStringList uses() const;
    bool addUse(UsesTable::UseKind kind, const QString &argument);
    bool deleteUse(const QString &shown);

Q_SIGNALS:
    // A theme was opened (or a new one started).
    void opened(const QString &name);
    void closed();
    // The open theme changed; part says what the preview has to redo.
    void changed(ThemeItems::Part part);
    void usesChanged();
    void saved(const QString &name);
    // The theme's file was deleted (the theme is closed; its uses stay in the table).
    void deleted(const QString &name);

private:
    void takeTheme(Theme theme);
    // Gives every open chat the theme the uses table now chooses for it.
    void applyUsesToOpenChats();

    Client &client;
    std::optional<Theme> openTheme;
};

} // namespace halyx
