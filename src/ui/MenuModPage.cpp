/*
 * Edits a menu mod's text for the chat pop-up menu and hands it to MenuMods to load, save and
 * compile. The edit box and the current-name label follow MenuMods through its textChanged and
 * currentNameChanged signals, while takeText copies the edited lines back before every save and
 * compile, so MenuMods sees edits only at those points. File choosers and warning boxes open
 * without blocking and delete themselves when closed. Compile and View pops the compiled menu up
 * at the screen's top-left.
 */
#include "ui/MenuModPage.h"

#include "tools/MenuMods.h"
#include "ui/ChatPopupMenu.h"
#include "ui/FormatMarks.h"
#include "ui/FormatTextEdit.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace halyx {

namespace {

// One filter serves both the load and the save dialog.
const QString filter = QStringLiteral("Menu Mod Files (*.mod)");

} // namespace

MenuModPage::MenuModPage(MenuMods &menuMods, ChatPopupMenu &chatMenu, QWidget *parent)
    : QWidget(parent)
    , mods(menuMods)
    , menu(chatMenu)
    , text(new FormatTextEdit(this))
    , current(new QLabel(menuMods.currentLabel(), this))
{
    text->setObjectName(QStringLiteral("menuModText"));
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Lines are joined with newlines here and split on them in takeText, so an empty text goes
    // back as one empty line.
    text->setPlainText(mods.text().join(QLatin1Char('\n')));
    FormatMarks::install(text);
    auto *hint = new QLabel(QStringLiteral("Valid Placeholders are <channel>, <nick>, <yournick>"), this);
    // Plain text keeps the angle-bracket placeholders shown as written instead of read as
    // rich-text tags.
    hint->setTextFormat(Qt::PlainText);
    auto *example = new QLabel(QStringLiteral("First line: the menu's caption.  Then one entry a line: dots for its depth, "
                                              "the caption, \":\" and the commands, e.g.  .Op:/mode <channel> +o <nick>"),
                               this);
    example->setTextFormat(Qt::PlainText);
    example->setWordWrap(true);

    auto *load = new QPushButton(QStringLiteral("Load a Menu Mod"), this);
    auto *save = new QPushButton(QStringLiteral("Save this Menu Mod"), this);
    auto *compile = new QPushButton(QStringLiteral("Compile Menu"), this);
    auto *view = new QPushButton(QStringLiteral("Compile and View Menu"), this);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(current);
    layout->addWidget(text, 1);
    layout->addWidget(hint);
    layout->addWidget(example);
    auto *buttons = new QGridLayout;
    buttons->addWidget(load, 0, 0);
    buttons->addWidget(save, 0, 1);
    buttons->addWidget(compile, 1, 0);
    buttons->addWidget(view, 1, 1);
    layout->addLayout(buttons);

    // The suggested path is the mod folder joined straight to the current mod's name, computed at
    // each click so it follows later loads.
    const auto proposal = [this] { return mods.folder() + mods.currentName(); };
    connect(load, &QPushButton::clicked, this, [this, proposal] {
        // open shows the dialog without blocking; the chosen file arrives through fileSelected,
        // and WA_DeleteOnClose frees the dialog when it closes.
        auto *chooser = new QFileDialog(this, QStringLiteral("Load Menu Mod"), proposal(), filter);
        chooser->setAttribute(Qt::WA_DeleteOnClose);
        chooser->setFileMode(QFileDialog::ExistingFile);
        connect(chooser, &QFileDialog::fileSelected, this, &MenuModPage::loadFrom);
        chooser->open();
    });
    connect(save, &QPushButton::clicked, this, [this, proposal] {
        auto *chooser = new QFileDialog(this, QStringLiteral("Save Menu Mod"), proposal(), filter);
        chooser->setAttribute(Qt::WA_DeleteOnClose);
        chooser->setAcceptMode(QFileDialog::AcceptSave);
        // A name typed without a suffix gets .mod added.
        chooser->setDefaultSuffix(QStringLiteral("mod"));
        connect(chooser, &QFileDialog::fileSelected, this, &MenuModPage::saveTo);
        chooser->open();
    });
    connect(compile, &QPushButton::clicked, this, [this] {
        // The edit box is taken first, so unsaved edits are what gets compiled.
        takeText();
        mods.compile();
    });
    connect(view, &QPushButton::clicked, this, &MenuModPage::compileAndView);
    connect(&mods, &MenuMods::currentNameChanged, current, &QLabel::setText);
    // After a load, MenuMods' new lines replace the edit box's contents here.
    connect(&mods, &MenuMods::textChanged, text,
            [this](const QStringList &lines) { text->setPlainText(lines.join(QLatin1Char('\n'))); });
}

void MenuModPage::takeText()
{
    mods.setText(text->toPlainText().split(QLatin1Char('\n')));
}

void MenuModPage::loadFrom(const QString &path)
{
    // A failed load shows a warning naming the path; a successful one reaches the edit box through
    // textChanged.
    if (!mods.load(path)) {
        auto *box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Load Menu Mod"),
                                    QStringLiteral("Can't read ") + path, QMessageBox::Ok, this);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    }
}

void MenuModPage::saveTo(const QString &path)
{
    // The edit box is taken first so the file gets what is on screen; a failure shows MenuMods'
    // own error text.
    takeText();
    QString error;
    if (!mods.save(path, &error)) {
        auto *box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Save Menu Mod"), error, QMessageBox::Ok, this);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    }
}

void MenuModPage::compileAndView()
{
    takeText();
    mods.compile();
    const QScreen *screen = this->screen();
    // The menu opens at the top-left of the page's screen's available area, or at (0, 0) when the
    // page has no screen.
    menu.popup(nullptr, {}, screen ? screen->availableGeometry().topLeft() : QPoint(0, 0));
}

} // namespace halyx
