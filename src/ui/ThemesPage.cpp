/*
 * Builds the theme editor page: a tool bar, a left column with the item list, a stack of editors
 * and a tip, and a right stack that shows either a placeholder or the live preview. The theme
 * itself lives in ThemeEditor. The page fills each editor from a copy of the theme and sends each
 * edit back through a setter keyed by the caption held in current. ThemeEditor's signals drive the
 * page: opened, closed and deleted show or hide the editing widgets; changed refreshes only the
 * part of the preview that changed; saved and usesChanged refresh the uses list. The palette, the
 * Mix dialog and the preview's colour picks all end in takeColour.
 */
#include "ui/ThemesPage.h"

#include "app/Client.h"
#include "app/ThemeEditor.h"
#include "chat/Identity.h"
#include "themes/Colour.h"
#include "themes/ThemeFile.h"
#include "ui/ColourPalette.h"
#include "ui/ThemePreview.h"

#include <QButtonGroup>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSplitter>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace halyx {

using ThemeItems::Editor;
using ThemeItems::Part;

namespace {

// Lists both the lower-case and upper-case extension.
const QString fileFilter = QStringLiteral("HalyxIRC Theme Files (*.hth *.HTH)");

// One entry of the uses combo box; an entry's position in useChoices is its combo index.
struct UseChoice
{
    const char *caption;
    UsesTable::UseKind kind;
    const char *argumentLabel; // null: no argument
};

// Kinds that take an argument show the argument line edit under the label given here; the three
// defaults hide it.
constexpr UseChoice useChoices[] = {
    {"Channel Default", UsesTable::UseKind::ChannelDefault, nullptr},
    {"Private Chat Default", UsesTable::UseKind::PrivateDefault, nullptr},
    {"DCC Chat Default", UsesTable::UseKind::DccDefault, nullptr},
    {"Channel", UsesTable::UseKind::Channel, "Chan. Name (ex. #Halyx)"},
    {"Private Chat", UsesTable::UseKind::PrivateChat, "User Nickname"},
    {"DCC Chat", UsesTable::UseKind::DccChat, "User Nickname"},
};

QLabel *wrappedLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

} // namespace

// ThemeEditor is created with the page as its parent, so it is deleted along with the page.
ThemesPage::ThemesPage(Client &owner, QWidget *parent)
    : QWidget(parent)
    , client(owner)
    , themes(new ThemeEditor(owner, this))
{
    setObjectName(QStringLiteral("Themes"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(buildToolbar());

    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setChildrenCollapsible(false);
    auto *left = new QWidget(splitter);
    auto *column = new QVBoxLayout(left);
    column->setContentsMargins(0, 0, 0, 0);
    title = new QLabel(left);
    title->setObjectName(QStringLiteral("themeTitle"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    column->addWidget(title);
    itemCaption = new QLabel(QStringLiteral("Item"), left);
    column->addWidget(itemCaption);
    items = new QListWidget(left);
    items->setAccessibleName(QStringLiteral("Item"));
    // Separator rows get no flags, so they can't be selected or made current.
    for (const ThemeItems::Item &item : ThemeItems::all()) {
        auto *row = new QListWidgetItem(item.caption, items);
        if (item.editor == Editor::Separator)
            row->setFlags(Qt::NoItemFlags);
    }
    column->addWidget(items, 2);
    column->addWidget(buildEditors(), 2);
    tip = wrappedLabel(left);
    tip->setObjectName(QStringLiteral("themeTip"));
    tip->setMinimumHeight(60);
    column->addWidget(tip);

    previewArea = new QStackedWidget(splitter);
    auto *nothing = new QLabel(QStringLiteral("No Theme has been Opened"), previewArea);
    nothing->setAlignment(Qt::AlignCenter);
    previewArea->addWidget(nothing);
    previewPane = new ThemePreview(previewArea);
    previewArea->addWidget(previewPane);
    splitter->addWidget(left);
    splitter->addWidget(previewArea);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({280, 500});
    layout->addWidget(splitter, 1);

    // Unknown captions and separators are ignored, so current always names an editable item.
    connect(items, &QListWidget::currentTextChanged, this, [this](const QString &caption) {
        const ThemeItems::Item *item = ThemeItems::find(caption);
        if (!item || item->editor == Editor::Separator)
            return;
        current = caption;
        showItem();
    });
    connect(previewPane, &ThemePreview::colourPicked, this, &ThemesPage::takeColour);
    connect(themes, &ThemeEditor::opened, this, &ThemesPage::themeOpened);
    connect(themes, &ThemeEditor::closed, this, [this] { themeClosed(QString()); });
    // A closed theme leaves the title empty; a deleted one shows this caption.
    connect(themes, &ThemeEditor::deleted, this, [this] { themeClosed(QStringLiteral("Theme Deleted")); });
    connect(themes, &ThemeEditor::saved, this, [this](const QString &name) {
        title->setText(QStringLiteral("Theme: ") + name);
        refreshUses();
    });
    connect(themes, &ThemeEditor::usesChanged, this, &ThemesPage::refreshUses);
    // A transcript change rebuilds the whole preview, sample lines included. Nick list and entry
    // changes only restyle their view.
    connect(themes, &ThemeEditor::changed, this, [this](Part part) {
        switch (part) {
        case Part::Transcript: previewPane->setTheme(themes->theme()); break;
        case Part::NickList: previewPane->setNickListLook(themes->theme().nickList); break;
        case Part::Entry: previewPane->setEntryLook(themes->theme().entry); break;
        case Part::None: break;
        }
    });
    // The preview starts with the current nickname and then follows every change to it.
    previewPane->setOwnNickname(client.identity().currentNickname());
    connect(&client.identity(), &Identity::currentNicknameChanged, previewPane, &ThemePreview::setOwnNickname);

    // ThemeEditor may already have a theme open when the page is built, so the page starts in the
    // matching state.
    if (themes->isOpen())
        themeOpened();
    else
        themeClosed(QString());
}

QWidget *ThemesPage::buildToolbar()
{
    auto *bar = new QWidget(this);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    auto *create = new QPushButton(QStringLiteral("Create New Theme"), bar);
    auto *edit = new QPushButton(QStringLiteral("Edit a Theme"), bar);
    save = new QPushButton(QStringLiteral("Save this Theme"), bar);
    remove = new QPushButton(QStringLiteral("Delete this Theme"), bar);
    for (QPushButton *button : {create, edit, save, remove})
        row->addWidget(button);
    row->addStretch(1);
    connect(create, &QPushButton::clicked, themes, &ThemeEditor::createNew);
    connect(edit, &QPushButton::clicked, this, &ThemesPage::chooseThemeFile);
    connect(save, &QPushButton::clicked, this, &ThemesPage::chooseSaveFile);
    connect(remove, &QPushButton::clicked, themes, &ThemeEditor::deleteTheme);
    return bar;
}

QWidget *ThemesPage::buildEditors()
{
    // showItem uses int(item->editor) as the stack index, so a page added out of this order would
    // show the wrong editor for its items.
    editors = new QStackedWidget(this);
    // One page per kind of editor, in the order of ThemeItems::Editor.
    editors->addWidget(new QWidget(editors)); // separators: nothing
    editors->addWidget(buildUsesPanel());

    text = new QLineEdit(editors);
    // editingFinished fires on Enter or when focus leaves the field, not on every keystroke.
    connect(text, &QLineEdit::editingFinished, this, [this] { themes->setText(current, text->text()); });
    auto *textPage = new QWidget(editors);
    auto *textLayout = new QVBoxLayout(textPage);
    textLayout->addWidget(text);
    textLayout->addStretch(1);
    editors->addWidget(textPage);

    editors->addWidget(buildColourPanel());

    auto *flagPage = new QWidget(editors);
    auto *flagLayout = new QHBoxLayout(flagPage);
    flag = new QButtonGroup(flagPage);
    auto *yes = new QPushButton(QStringLiteral("Yes"), flagPage);
    auto *no = new QPushButton(QStringLiteral("No"), flagPage);
    yes->setCheckable(true);
    no->setCheckable(true);
    // The ids are read twice: 1 means yes to setFlag, and showItem checks the button by the same
    // id.
    flag->addButton(yes, 1);
    flag->addButton(no, 0);
    flagLayout->addWidget(yes);
    flagLayout->addWidget(no);
    flagLayout->addStretch(1);
    connect(flag, &QButtonGroup::idClicked, this, [this](int id) { themes->setFlag(current, id == 1); });
    editors->addWidget(flagPage);

    fonts = new QListWidget(editors);
    connect(fonts, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        // The existing comment's case applies only while a theme is open; when none is open, the
        // click is left as it is.
        if (!themes->setFont(current, item->text()) && themes->isOpen()) {
            // Refused (the entry's five fonts): show the font the theme still has.
            const ThemeItems::Item *font = ThemeItems::find(current);
            Theme copy = themes->theme();
            // MatchFixedString compares whole names without regard to case.
            const QList<QListWidgetItem *> found = fonts->findItems(font->text(copy), Qt::MatchFixedString);
            fonts->setCurrentItem(found.isEmpty() ? nullptr : found.first());
        }
    });
    editors->addWidget(fonts);

    auto *sizePage = new QWidget(editors);
    auto *sizeLayout = new QHBoxLayout(sizePage);
    size = new QSlider(Qt::Horizontal, sizePage);
    size->setRange(ThemeItems::smallestSize, ThemeItems::largestSize);
    sizeValue = new QLabel(sizePage);
    sizeLayout->addWidget(size, 1);
    sizeLayout->addWidget(sizeValue);
    // Every slider step is sent to the theme. showItem blocks the slider's signals while loading a
    // value, so loading doesn't write back.
    connect(size, &QSlider::valueChanged, this, [this](int value) {
        sizeValue->setNum(value);
        themes->setNumber(current, value);
    });
    editors->addWidget(sizePage);

    auto *marginPage = new QWidget(editors);
    auto *marginLayout = new QHBoxLayout(marginPage);
    margin = new QSlider(Qt::Horizontal, marginPage);
    margin->setRange(0, ThemeItems::largestMargin);
    marginValue = new QLabel(marginPage);
    auto *viewMargins = new QPushButton(QStringLiteral("View Margins"), marginPage);
    marginLayout->addWidget(margin, 1);
    marginLayout->addWidget(marginValue);
    marginLayout->addWidget(viewMargins);
    connect(margin, &QSlider::valueChanged, this, [this](int value) {
        // The margin is checked against the preview's present text room, for example 484x300 with
        // a scroll bar showing.
        const QSize room = previewPane->textRoom();
        if (!themes->setMargin(current, value, room.width(), room.height())) {
            // Refused: the text area would become too small; the slider goes back.
            Theme copy = themes->theme();
            // Blocked so that restoring the old value doesn't run this handler again.
            const QSignalBlocker quiet(margin);
            margin->setValue(ThemeItems::find(current)->number(copy));
        }
        // The label shows the slider's value after any restore, not the value that was refused.
        marginValue->setNum(margin->value());
    });
    connect(viewMargins, &QPushButton::clicked, this, [this] { previewPane->toggleMarginFrame(); });
    editors->addWidget(marginPage);

    pictures = new QListWidget(editors);
    connect(pictures, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        // A refused picture leaves no row selected.
        if (!themes->setPicture(item->text()))
            pictures->clearSelection();
    });
    editors->addWidget(pictures);
    return editors;
}

QWidget *ThemesPage::buildUsesPanel()
{
    auto *panel = new QWidget(this);
    auto *grid = new QVBoxLayout(panel);
    uses = new QListWidget(panel);
    uses->setAccessibleName(QStringLiteral("Uses of this theme"));
    grid->addWidget(uses, 1);
    useKinds = new QComboBox(panel);
    for (const UseChoice &choice : useChoices)
        useKinds->addItem(QString::fromLatin1(choice.caption));
    grid->addWidget(useKinds);
    argumentLabel = new QLabel(panel);
    argument = new QLineEdit(panel);
    grid->addWidget(argumentLabel);
    grid->addWidget(argument);
    auto *buttons = new QHBoxLayout;
    auto *add = new QPushButton(QStringLiteral("Add It"), panel);
    auto *removeUse = new QPushButton(QStringLiteral("Delete Use"), panel);
    buttons->addWidget(add);
    buttons->addWidget(removeUse);
    grid->addLayout(buttons);

    // The index is clamped so that -1, which Qt sends when the combo box has no current item,
    // still reads a valid entry.
    const auto kindChosen = [this](int index) {
        const UseChoice &choice = useChoices[std::clamp(index, 0, int(std::size(useChoices)) - 1)];
        // The pointer converts to bool: a null argumentLabel hides both the label and the field.
        argumentLabel->setVisible(choice.argumentLabel);
        argument->setVisible(choice.argumentLabel);
        if (choice.argumentLabel)
            argumentLabel->setText(QString::fromLatin1(choice.argumentLabel));
    };
    connect(useKinds, &QComboBox::currentIndexChanged, this, kindChosen);
    // Run once so the label and field match the first choice before any change.
    kindChosen(0);
    connect(add, &QPushButton::clicked, this, [this] {
        const int index = useKinds->currentIndex();
        // The field is cleared only when ThemeEditor accepts the use, so a refused entry keeps the
        // typed text.
        if (index >= 0 && themes->addUse(useChoices[index].kind, argument->text()))
            argument->clear();
    });
    connect(removeUse, &QPushButton::clicked, this, [this] {
        // The use is deleted by the text of its row.
        if (QListWidgetItem *chosen = uses->currentItem())
            themes->deleteUse(chosen->text());
    });
    return panel;
}

QWidget *ThemesPage::buildColourPanel()
{
    auto *panel = new QWidget(this);
    auto *column = new QVBoxLayout(panel);
    auto *palette = new ColourPalette(panel);
    column->addWidget(palette, 1);
    auto *row = new QHBoxLayout;
    auto *mix = new QPushButton(QStringLiteral("Mix"), panel);
    swatch = new QLabel(panel);
    swatch->setFixedSize(40, 20);
    swatch->setAutoFillBackground(true);
    swatch->setFrameStyle(QFrame::Box);
    row->addWidget(mix);
    row->addWidget(swatch);
    row->addStretch(1);
    column->addLayout(row);
    connect(palette, &ColourPalette::colourPicked, this, &ThemesPage::takeColour);
    connect(mix, &QPushButton::clicked, this, [this] {
        // The dialog starts from the colour the swatch currently shows.
        auto *dialog = new QColorDialog(sample, this);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        connect(dialog, &QColorDialog::colorSelected, this, &ThemesPage::takeColour);
        dialog->open();
    });
    // Paints the swatch with the starting sample.
    setSample(sample);
    return panel;
}

void ThemesPage::setSample(const QColor &colour)
{
    sample = colour;
    // The Window role is the background that autoFillBackground paints.
    QPalette colours = swatch->palette();
    colours.setColor(QPalette::Window, colour);
    swatch->setPalette(colours);
}

void ThemesPage::takeColour(const QColor &colour)
{
    if (!colour.isValid())
        return;
    setSample(colour);
    // The swatch always takes the colour, but the theme changes only when the current item is a
    // colour item. A pick while a font item is shown changes only the swatch.
    const ThemeItems::Item *item = ThemeItems::find(current);
    if (item && item->editor == Editor::Colour)
        themes->setNumber(current, Colours::fromQColor(colour));
}

void ThemesPage::chooseItem(const QString &caption)
{
    // MatchExactly compares the whole caption, with case.
    const QList<QListWidgetItem *> found = items->findItems(caption, Qt::MatchExactly);
    if (!found.isEmpty())
        items->setCurrentItem(found.first());
}

void ThemesPage::showItem()
{
    // Does nothing while no theme is open, and for a caption ThemeItems doesn't know.
    const ThemeItems::Item *item = ThemeItems::find(current);
    if (!item || !themes->isOpen())
        return;
    tip->setText(item->tip);
    // The stack's page order follows Editor, as set up in buildEditors.
    editors->setCurrentIndex(int(item->editor));
    Theme copy = themes->theme();
    switch (item->editor) {
    case Editor::Uses:
        refreshUses();
        break;
    case Editor::Text: {
        const QSignalBlocker quiet(text);
        text->setText(item->text(copy));
        break;
    }
    case Editor::Colour:
        setSample(Colours::toQColor(item->number(copy)));
        break;
    case Editor::Flag:
        // Uses the same ids as buildEditors: 1 is Yes, 0 is No.
        flag->button(item->flag(copy) ? 1 : 0)->setChecked(true);
        break;
    case Editor::Font: {
        // The entry takes only its five fonts: those are offered, whether installed or not (the
        // desktop draws a missing one in its nearest match). The others choose among all fonts.
        QStringList families = item->part == Part::Entry ? ThemeItems::entryFonts() : QFontDatabase::families();
        // Sorted without regard to case, so "arial" falls between "Andale" and "Courier".
        families.sort(Qt::CaseInsensitive);
        fonts->clear();
        fonts->addItems(families);
        const QList<QListWidgetItem *> found = fonts->findItems(item->text(copy), Qt::MatchFixedString);
        fonts->setCurrentItem(found.isEmpty() ? nullptr : found.first());
        if (!found.isEmpty())
            fonts->scrollToItem(found.first());
        break;
    }
    case Editor::Size: {
        const QSignalBlocker quiet(size);
        size->setValue(item->number(copy));
        sizeValue->setNum(size->value());
        break;
    }
    case Editor::Margin: {
        const QSignalBlocker quiet(margin);
        margin->setValue(item->number(copy));
        marginValue->setNum(margin->value());
        break;
    }
    case Editor::Picture: {
        pictures->clear();
        pictures->addItems(themes->pictures());
        // A row is selected only while the theme's picture is switched on.
        const QList<QListWidgetItem *> found = copy.picture.on
            ? pictures->findItems(copy.picture.name, Qt::MatchFixedString)
            : QList<QListWidgetItem *>();
        pictures->setCurrentItem(found.isEmpty() ? nullptr : found.first());
        break;
    }
    case Editor::Separator:
        break;
    }
}

void ThemesPage::refreshUses()
{
    uses->clear();
    uses->addItems(themes->uses());
}

void ThemesPage::themeOpened()
{
    title->setText(QStringLiteral("Theme: ") + themes->themeName());
    for (QWidget *shown : {static_cast<QWidget *>(items), static_cast<QWidget *>(itemCaption),
                           static_cast<QWidget *>(editors), static_cast<QWidget *>(tip)})
        shown->setVisible(true);
    save->setEnabled(true);
    remove->setEnabled(true);
    previewPane->setTheme(themes->theme());
    previewArea->setCurrentWidget(previewPane);
    const QString first = ThemeItems::all().first().caption;
    {
        // Blocked so chooseItem doesn't run the currentTextChanged handler. current is then set
        // and showItem called directly, which also covers a first row that was already current and
        // would emit nothing.
        const QSignalBlocker quiet(items);
        chooseItem(first);
    }
    current = first;
    showItem();
}

void ThemesPage::themeClosed(const QString &caption)
{
    title->setText(caption);
    for (QWidget *hidden : {static_cast<QWidget *>(items), static_cast<QWidget *>(itemCaption),
                            static_cast<QWidget *>(editors), static_cast<QWidget *>(tip)})
        hidden->setVisible(false);
    save->setEnabled(false);
    remove->setEnabled(false);
    // Index 0 is the "No Theme has been Opened" label.
    previewArea->setCurrentIndex(0);
    // Cleared so no item of the closed theme stays current.
    current.clear();
}

void ThemesPage::chooseThemeFile()
{
    auto *chooser = new QFileDialog(this, QStringLiteral("Open a Theme"),
                                    client.folder().filePath(ThemeFile::folderName()), fileFilter);
    chooser->setAttribute(Qt::WA_DeleteOnClose);
    chooser->setFileMode(QFileDialog::ExistingFile);
    connect(chooser, &QFileDialog::fileSelected, this, [this](const QString &file) {
        // The file path is turned into a theme name, and the theme is opened by that name.
        themes->open(ThemeEditor::themeNameForFile(file));
    });
    chooser->open();
}

void ThemesPage::chooseSaveFile()
{
    if (!themes->isOpen())
        return;
    // The reserved new-theme name can't be saved under: a new theme starts without a name.
    const QString suggested = themes->themeName() == Theme::newThemeName() ? QString() : themes->themeName();
    auto *chooser = new QFileDialog(this, QStringLiteral("Save Theme"),
                                    client.folder().filePath(ThemeFile::folderName()) + suggested, fileFilter);
    chooser->setAttribute(Qt::WA_DeleteOnClose);
    chooser->setAcceptMode(QFileDialog::AcceptSave);
    // The full chosen path goes to saveAs; ThemeEditor's saved signal then updates the title.
    connect(chooser, &QFileDialog::fileSelected, this, [this](const QString &file) { themes->saveAs(file); });
    chooser->open();
}

} // namespace halyx
