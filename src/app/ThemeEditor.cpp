/*
 * Holds the one theme open for editing as an optional copy and applies each edit to it, emitting
 * changed() with the part of the preview to redo. The setters are keyed by caption: they look the
 * item up in ThemeItems and write through that item's field accessor. saveAs() writes the file
 * first and only then renames the open theme. Opening, closing and saving keep the settings'
 * editorTheme in step with the open name, which the constructor uses to reopen it. Edits to the
 * uses table go to the settings at once and are applied to every open chat.
 */
#include "app/ThemeEditor.h"

#include "app/Client.h"
#include "app/ClientWindowHost.h"
#include "base/Prompts.h"
#include "base/StatusLog.h"
#include "chat/ChatWindow.h"
#include "chat/Transcript.h"
#include "chat/WindowList.h"
#include "themes/ThemeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace halyx {

using ThemeItems::Editor;
using ThemeItems::Item;

namespace {

// Only an item whose editor matches the asked kind is returned, so a setter never writes through
// an accessor of another kind.
const Item *itemFor(const QString &caption, Editor editor)
{
    const Item *item = ThemeItems::find(caption);
    return item && item->editor == editor ? item : nullptr;
}

} // namespace

ThemeEditor::ThemeEditor(Client &owner, QObject *parent)
    : QObject(parent)
    , client(owner)
{
    const QString last = client.settings().editorTheme;
    if (!last.isEmpty() && QFileInfo::exists(ThemeFile::pathFor(client.folder(), last)))
        open(last);
}

void ThemeEditor::takeTheme(Theme theme)
{
    openTheme = std::move(theme);
    client.settings().editorTheme = openTheme->name;
    Q_EMIT opened(openTheme->name);
}

void ThemeEditor::open(const QString &name)
{
    // The open theme is closed first, so closed() fires before opened().
    close();
    // Names are matched without case (the settings keep them in lower case); the editor shows
    // and saves under the name the file really has.
    const QString path = ThemeFile::pathFor(client.folder(), name);
    // The new-theme name is never looked up as a file. A name without a file on disk is opened
    // under the name as given.
    const bool onDisk = name != Theme::newThemeName() && !path.isEmpty() && QFileInfo::exists(path);
    takeTheme(ThemeFile::read(client.folder(), onDisk ? themeNameForFile(path) : name));
}

void ThemeEditor::close()
{
    if (!openTheme)
        return;
    openTheme.reset();
    client.settings().editorTheme.clear();
    Q_EMIT closed();
}

QString ThemeEditor::themeNameForFile(const QString &fileName)
{
    QString name = QFileInfo(fileName).fileName();
    // Example: "/x/Night.HTH" gives "Night" because the extension is matched without case, while
    // "Night.txt" stays whole.
    if (name.endsWith(ThemeFile::extension(), Qt::CaseInsensitive))
        name.chop(ThemeFile::extension().size());
    return name;
}

void ThemeEditor::createNew()
{
    if (!openTheme) {
        open(Theme::newThemeName());
        return;
    }
    client.prompts().ask(QStringLiteral("Create a New Theme?"), [this](bool yes) {
        if (yes)
            open(Theme::newThemeName());
    });
}

bool ThemeEditor::saveAs(const QString &fileName)
{
    if (!openTheme)
        return false;
    const QString name = themeNameForFile(fileName);
    // The copy is what gets written, so a failed write leaves the open theme's name unchanged.
    Theme saving = *openTheme;
    saving.name = name;
    QString error;
    if (!ThemeFile::isValidName(name) || name == Theme::newThemeName()) {
        client.prompts().inform(QStringLiteral("Can't save a theme named \"") + name + QStringLiteral("\"."));
        return false;
    }
    if (!ThemeFile::write(client.folder(), saving, &error)) {
        client.prompts().inform(error + QStringLiteral(".  The theme was not saved; the file on disk is unchanged."));
        return false;
    }
    openTheme->name = name;
    client.settings().editorTheme = name;
    client.statusLog().add(QStringLiteral("Theme saved: ") + name);
    Q_EMIT saved(name);
    return true;
}

void ThemeEditor::deleteTheme()
{
    if (!openTheme)
        return;
    const QString name = openTheme->name;
    client.prompts().ask(QStringLiteral("Are you sure you want to DELETE this theme?"), [this, name](bool yes) {
        // The answer comes later, and if another theme was opened or this one renamed in the
        // meantime, the delete is dropped.
        if (!yes || !openTheme || openTheme->name != name)
            return;
        const QString path = ThemeFile::pathFor(client.folder(), name);
        // A file that is already gone counts as deleted; only a removal that fails stops the
        // close.
        if (!path.isEmpty() && QFileInfo::exists(path) && !QFile::remove(path)) {
            client.prompts().inform(QStringLiteral("Can't delete ") + path);
            return;
        }
        // The picture is copied before close() resets the theme that holds it.
        const BackgroundPicture picture = openTheme->picture;
        close();
        Q_EMIT deleted(name);
        if (!picture.on || picture.name.isEmpty())
            return;
        client.prompts().ask(QStringLiteral("You have just deleted the ") + name + ThemeFile::extension()
                                 + QStringLiteral(" file for this theme.  Do you want to delete it's Background Picture (")
                                 + picture.name + QStringLiteral(") too?"),
                             [this, picture](bool alsoPicture) {
            if (alsoPicture) {
                const QString picturePath = ThemeFile::picturePath(client.folder(), picture.name);
                if (!picturePath.isEmpty())
                    QFile::remove(picturePath);
            }
        });
    });
}

bool ThemeEditor::setNumber(const QString &caption, int value)
{
    const Item *item = ThemeItems::find(caption);
    // Margins are refused here because setMargin() has to check that they fit.
    if (!openTheme || !item || !item->number || item->editor == Editor::Margin)
        return false;
    if (item->editor == Editor::Size)
        value = std::clamp(value, ThemeItems::smallestSize, ThemeItems::largestSize);
    int &field = item->number(*openTheme);
    if (field == value)
        return false;
    field = value;
    Q_EMIT changed(item->part);
    return true;
}

bool ThemeEditor::setFlag(const QString &caption, bool on)
{
    const Item *item = itemFor(caption, Editor::Flag);
    if (!openTheme || !item)
        return false;
    bool &field = item->flag(*openTheme);
    if (field == on)
        return false;
    field = on;
    Q_EMIT changed(item->part);
    return true;
}

bool ThemeEditor::setText(const QString &caption, const QString &text)
{
    const Item *item = itemFor(caption, Editor::Text);
    if (!openTheme || !item)
        return false;
    QString &field = item->text(*openTheme);
    // Text is stored and compared trimmed, so an edit that differs only in surrounding spaces is
    // no change.
    const QString trimmed = text.trimmed();
    if (field == trimmed)
        return false;
    field = trimmed;
    Q_EMIT changed(item->part);
    return true;
}

bool ThemeEditor::setFont(const QString &caption, const QString &family)
{
    const Item *item = itemFor(caption, Editor::Font);
    if (!openTheme || !item || family.isEmpty())
        return false;
    // The entry part takes only the families ThemeItems::isEntryFont allows; any other family is
    // refused and nothing changes.
    if (item->part == ThemeItems::Part::Entry && !ThemeItems::isEntryFont(family))
        return false;
    QString &field = item->text(*openTheme);
    if (field == family)
        return false;
    field = family;
    Q_EMIT changed(item->part);
    return true;
}

bool ThemeEditor::setMargin(const QString &caption, int value, int width, int height)
{
    const Item *item = itemFor(caption, Editor::Margin);
    if (!openTheme || !item)
        return false;
    // The margin is tried on a copy and taken only when the margins differ from the current ones
    // and still fit the given width and height.
    Theme trial = *openTheme;
    item->number(trial) = std::clamp(value, 0, ThemeItems::largestMargin);
    if (trial.margins == openTheme->margins || !ThemeItems::marginsFit(trial.margins, width, height))
        return false;
    openTheme->margins = trial.margins;
    Q_EMIT changed(item->part);
    return true;
}

bool ThemeEditor::setPicture(const QString &pictureName)
{
    if (!openTheme)
        return false;
    BackgroundPicture &picture = openTheme->picture;
    const QImage image = ThemeFile::loadPicture(client.folder(), pictureName);
    if (image.isNull()) {
        // A failed load drops any picture the theme had, and changed() fires only if a picture was
        // on before.
        const bool had = picture.on;
        picture.on = false;
        picture.name.clear();
        picture.image = QImage();
        client.statusLog().add(QStringLiteral("Can't open the picture ") + pictureName);
        if (had)
            Q_EMIT changed(ThemeItems::Part::Transcript);
        return false;
    }
    picture.on = true;
    picture.name = pictureName;
    picture.image = image;
    Q_EMIT changed(ThemeItems::Part::Transcript);
    return true;
}

QStringList ThemeEditor::pictures() const
{
    QDir folder(client.folder().filePath(ThemeFile::folderName()));
    folder.setNameFilters({QStringLiteral("*.bmp"), QStringLiteral("*.png"), QStringLiteral("*.jpg"),
                           QStringLiteral("*.jpeg"), QStringLiteral("*.gif")});
    folder.setFilter(QDir::Files);
    folder.setSorting(QDir::Name | QDir::IgnoreCase);
    return folder.entryList();
}

QStringList ThemeEditor::uses() const
{
    if (!openTheme)
        return {};
    return UsesTable(client.settings().themeUses).usesShown(openTheme->name);
}

bool ThemeEditor::addUse(UsesTable::UseKind kind, const QString &argument)
{
    if (!openTheme)
        return false;
    // The table is built from the settings rows and written back only when the add succeeds.
    UsesTable table(client.settings().themeUses);
    if (!table.addUse(openTheme->name, kind, argument))
        return false;
    client.settings().themeUses = table.rows();
    applyUsesToOpenChats();
    Q_EMIT usesChanged();
    return true;
}

bool ThemeEditor::deleteUse(const QString &shown)
{
    if (!openTheme)
        return false;
    UsesTable table(client.settings().themeUses);
    if (!table.deleteUse(openTheme->name, shown))
        return false;
    client.settings().themeUses = table.rows();
    applyUsesToOpenChats();
    Q_EMIT usesChanged();
    return true;
}

void ThemeEditor::applyUsesToOpenChats()
{
    for (ChatWindow *chat : client.windows().chatWindows()) {
        Transcript &transcript = chat->transcript();
        const Theme chosen = ClientWindowHost::chooseTheme(client, chat->kind(), chat->label());
        // Themes are compared by name without case, so a chat gets a new theme only when the
        // chosen theme's name differs from its current one.
        if (chosen.name.compare(transcript.theme().name, Qt::CaseInsensitive) != 0)
            transcript.setTheme(chosen);
    }
}

} // namespace halyx
