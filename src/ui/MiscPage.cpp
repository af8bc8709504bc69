/*
 * Builds the Misc settings page and binds each control to a field of client.settings(). Most
 * controls write their field directly, while the poster, the frame colour and the line limit also
 * reach other code through the posterChanged and frameColourChanged signals or through Client. The
 * constructor loads each widget from the settings before connecting its handler, so filling the
 * page writes nothing back. It ends with refreshPosters, which fills the poster list with signals
 * blocked and selects the saved poster without loading it. showAliases and showFrameColour redraw
 * from the settings, so the page follows changes made elsewhere.
 */
#include "ui/MiscPage.h"

#include "app/Client.h"
#include "base/StatusLog.h"
#include "chat/Poster.h"
#include "themes/Colour.h"
#include "ui/FormatMarks.h"
#include "ui/FormatTextEdit.h"
#include "ui/Icons.h"
#include "tools/BrowserLink.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace halyx {

MiscPage::MiscPage(Client &owner, QWidget *parent)
    : QWidget(parent)
    , client(owner)
{
    auto *box = new QGroupBox(QStringLiteral("Window List"), this);
    posters = new QListWidget(box);
    posters->setObjectName(QStringLiteral("posterList"));
    noPoster = new QCheckBox(QStringLiteral("Don't use a Poster"), box);
    // The box is checked here, before its toggled handler is connected below, so setting up the
    // page neither stores the flag again nor emits posterChanged.
    noPoster->setChecked(client.settings().noPoster);
    auto *refresh = new QToolButton(box);
    refresh->setText(QStringLiteral("X"));
    refresh->setToolTip(QStringLiteral("Refresh List"));
    frameColour = new QToolButton(box);
    frameColour->setObjectName(QStringLiteral("tileFrameColour"));
    frameColour->setToolTip(QStringLiteral("Colour of the frame around tiled chats"));
    frameColour->setFixedSize(40, 20);
    // The swatch is painted from the stored colour at once, before any dialog has been opened.
    showFrameColour();

    connect(refresh, &QToolButton::clicked, this, &MiscPage::refreshPosters);
    // refreshPosters blocks this signal, so refilling the list does not load a poster. While
    // "Don't use a Poster" is checked, picking a row only moves the selection and loads nothing.
    connect(posters, &QListWidget::currentTextChanged, this, [this] {
        if (!noPoster->isChecked())
            choosePoster();
    });
    connect(noPoster, &QCheckBox::toggled, this, [this](bool on) {
        client.settings().noPoster = on;
        // An empty Poster tells listeners to drop the picture. Unchecking the box loads whatever
        // row is current at that moment.
        if (on)
            Q_EMIT posterChanged(Poster());
        else
            choosePoster();
    });
    connect(frameColour, &QToolButton::clicked, this, [this] {
        // The dialog starts at the stored colour and deletes itself when closed. open() returns at
        // once, so the settings change only in the colorSelected handler, and cancelling leaves
        // the colour and the swatch as they were.
        auto *dialog = new QColorDialog(Colours::toQColor(client.settings().tileFrameColor), this);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        connect(dialog, &QColorDialog::colorSelected, this, [this](const QColor &colour) {
            client.settings().tileFrameColor = Colours::fromQColor(colour);
            showFrameColour();
            Q_EMIT frameColourChanged(colour);
        });
        dialog->open();
    });

    auto *posterRow = new QHBoxLayout;
    posterRow->addWidget(new QLabel(QStringLiteral("Poster:"), box));
    posterRow->addStretch();
    posterRow->addWidget(refresh);
    auto *frameRow = new QHBoxLayout;
    frameRow->addWidget(new QLabel(QStringLiteral("Tile Frame Colour:"), box));
    frameRow->addWidget(frameColour);
    frameRow->addStretch();
    auto *layout = new QVBoxLayout(box);
    layout->addLayout(posterRow);
    layout->addWidget(posters, 1);
    layout->addWidget(noPoster);
    layout->addLayout(frameRow);

    auto *chats = new QGroupBox(QStringLiteral("Chats"), this);
    autoLog = new QCheckBox(QStringLiteral("Auto-Log all Chats"), chats);
    autoLog->setChecked(client.settings().autoLog);
    connect(autoLog, &QCheckBox::toggled, this, [this](bool on) { client.settings().autoLog = on; });
    timeStamps = new QCheckBox(QStringLiteral("Show time stamps"), chats);
    timeStamps->setChecked(client.settings().timeStamps);
    timeStamps->setToolTip(QStringLiteral("Put the time before every new line of a chat and its log"));
    connect(timeStamps, &QCheckBox::toggled, this, [this](bool on) { client.settings().timeStamps = on; });
    chatLines = new QSpinBox(chats);
    chatLines->setObjectName(QStringLiteral("chatlines"));
    // 0 is the minimum and shows as "no limit" through the special value text. The arrows step by
    // 10000, up to 100000000.
    chatLines->setRange(0, 100000000);
    chatLines->setSingleStep(10000);
    chatLines->setGroupSeparatorShown(true);
    chatLines->setSpecialValueText(QStringLiteral("no limit"));
    chatLines->setValue(client.settings().linesPerChat);
    chatLines->setToolTip(QStringLiteral("The oldest lines of a chat go once it holds this many; 0 keeps every line. Logs keep everything."));
    // The new limit goes through client.setLinesPerChat rather than straight into
    // settings().linesPerChat as the other controls on this page do.
    connect(chatLines, &QSpinBox::valueChanged, this, [this](int lines) { client.setLinesPerChat(lines); });
    auto *linesRow = new QHBoxLayout;
    linesRow->addWidget(new QLabel(QStringLiteral("Keep at most"), chats));
    linesRow->addWidget(chatLines);
    linesRow->addWidget(new QLabel(QStringLiteral("lines per chat"), chats));
    linesRow->addStretch();
    reconnect = new QCheckBox(QStringLiteral("Reconnect and Rejoin when the Connection is Lost"), chats);
    reconnect->setObjectName(QStringLiteral("reconnect"));
    reconnect->setChecked(client.settings().reconnect);
    reconnect->setToolTip(QStringLiteral("Keeps the chats open and connects again after 5 s, 15 s, 60 s, then every 5 minutes"));
    connect(reconnect, &QCheckBox::toggled, this, [this](bool on) { client.settings().reconnect = on; });
    auto *chatsLayout = new QVBoxLayout(chats);
    chatsLayout->addWidget(autoLog);
    chatsLayout->addWidget(reconnect);
    chatsLayout->addWidget(timeStamps);
    chatsLayout->addLayout(linesRow);
    chatsLayout->addStretch();

    auto *aliasBox = new QGroupBox(QStringLiteral("Aliases"), this);
    aliasText = new FormatTextEdit(aliasBox);
    FormatMarks::install(aliasText);
    aliasText->setObjectName(QStringLiteral("aliases"));
    aliasText->setLineWrapMode(QPlainTextEdit::NoWrap);
    aliasText->setPlaceholderText(QStringLiteral("/hi /msg $1 Hello $2"));
    // The editor is filled before textChanged is connected, and showAliases blocks signals anyway,
    // so loading the aliases never writes them back.
    showAliases();
    connect(aliasText, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = aliasText->toPlainText();
        // Each line becomes one alias. Empty text gives an empty list, because splitting an empty
        // string would give a list holding one empty string. Blank lines between aliases stay as
        // empty entries.
        client.settings().aliases = text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
    });
    // When the aliases change elsewhere the editor is refilled. The signal blocker in showAliases
    // keeps that refill from running the textChanged handler and storing the same list again.
    connect(&client, &Client::aliasesChanged, this, &MiscPage::showAliases);
    auto *aliasLayout = new QVBoxLayout(aliasBox);
    aliasLayout->addWidget(new QLabel(QStringLiteral("One alias a line: its name, a blank, and a command with $1 to $5."), aliasBox));
    aliasLayout->addWidget(aliasText, 1);

    auto *page = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    // On the left, the poster group gets twice the stretch of the chats group. The whole left
    // column gets half the width given to the aliases.
    left->addWidget(box, 2);
    left->addWidget(chats, 1);
    left->addWidget(buildBrowserBox());
    page->addLayout(left, 1);
    page->addWidget(aliasBox, 2);
    // Runs last, once every widget exists. Its selection is made with signals blocked, so no
    // posterChanged is emitted while the page is being built.
    refreshPosters();
}

// Builds the group box with the path field already holding BrowserLink::overrideProgram of the
// settings, which may differ from settings().browserPath. The path field and Find are enabled only
// while the override is on.
QWidget *MiscPage::buildBrowserBox()
{
    auto *box = new QGroupBox(QStringLiteral("Web Browser:"), this);
    defaultBrowser = new QRadioButton(QStringLiteral("Use Default Browser"), box);
    defaultBrowser->setToolTip(QStringLiteral("Links open in the browser the desktop is set to use"));
    otherBrowser = new QRadioButton(QStringLiteral("Use this Instead..."), box);
    otherBrowser->setToolTip(QStringLiteral("Links open in this program, given the address as its one argument"));
    browserPath = new QLineEdit(BrowserLink::overrideProgram(client.settings()), box);
    browserPath->setObjectName(QStringLiteral("browserpath"));
    browserPath->setPlaceholderText(QStringLiteral("The browser program's path"));
    auto *find = new QPushButton(QStringLiteral("Find"), box);
    (client.settings().browserOverride ? otherBrowser : defaultBrowser)->setChecked(true);
    browserPath->setEnabled(client.settings().browserOverride);
    find->setEnabled(client.settings().browserOverride);

    // Only otherBrowser's toggled signal is handled. Because the two buttons are exclusive,
    // choosing the default browser toggles otherBrowser off, and that stores false and disables
    // the path field and Find.
    connect(otherBrowser, &QRadioButton::toggled, this, [this, find](bool on) {
        client.settings().browserOverride = on;
        browserPath->setEnabled(on);
        find->setEnabled(on);
    });
    connect(browserPath, &QLineEdit::textChanged, this,
            [this](const QString &path) { client.settings().browserPath = path.trimmed(); });
    connect(find, &QPushButton::clicked, this, [this] {
        // The dialog starts in the client's folder, and the "*" filter lists every file.
        // ExistingFile lets only an existing file be chosen. The chosen file is set into the
        // field, so it is stored through textChanged exactly like typed text.
        auto *dialog = new QFileDialog(this, QStringLiteral("Find Web Browser"), client.folder().path(),
                                       QStringLiteral("Program Executables (*)"));
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setFileMode(QFileDialog::ExistingFile);
        connect(dialog, &QFileDialog::fileSelected, this, [this](const QString &file) { browserPath->setText(file); });
        dialog->open();
    });

    auto *pathRow = new QHBoxLayout;
    pathRow->addWidget(browserPath, 1);
    pathRow->addWidget(find);
    auto *layout = new QVBoxLayout(box);
    layout->addWidget(defaultBrowser);
    layout->addWidget(otherBrowser);
    layout->addLayout(pathRow);
    return box;
}

// Lists the .bmp files in the Poster folder under the client folder, by name; the two patterns
// cover both spellings of the extension. The saved poster name is matched with MatchFixedString,
// which ignores case. If there is no match the first file is selected, and an empty folder leaves
// nothing selected. Signals stay blocked throughout, so this only selects and never loads a
// poster.
void MiscPage::refreshPosters()
{
    const QSignalBlocker quiet(posters);
    posters->clear();
    const QDir folder(client.folder().filePath(Poster::folderName()));
    posters->addItems(folder.entryList({QStringLiteral("*.bmp"), QStringLiteral("*.BMP")}, QDir::Files, QDir::Name));
    const QList<QListWidgetItem *> current = posters->findItems(client.settings().posterName, Qt::MatchFixedString);
    if (!current.isEmpty())
        posters->setCurrentItem(current.first());
    else if (posters->count() > 0)
        posters->setCurrentRow(0);
}

// Does nothing when no row is current, and emits nothing in that case.
void MiscPage::choosePoster()
{
    const QListWidgetItem *item = posters->currentItem();
    if (!item)
        return;
    Poster poster;
    // The name is stored only if the file loads. loadOrReport writes a failure to the client's
    // status log. posterChanged is still emitted, carrying the Poster as loadOrReport left it.
    if (poster.loadOrReport(client.folder().path(), item->text(), client.statusLog()))
        client.settings().posterName = item->text();
    Q_EMIT posterChanged(poster);
}

void MiscPage::showAliases()
{
    // Blocks textChanged so that refilling the editor does not store the aliases again.
    const QSignalBlocker quiet(aliasText);
    aliasText->setPlainText(client.settings().aliases.join(QLatin1Char('\n')));
}

void MiscPage::showFrameColour()
{
    // QColor::name gives the #rrggbb form used as the button's background. The border uses the
    // palette's dark colour.
    frameColour->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid palette(dark);")
                                   .arg(Colours::toQColor(client.settings().tileFrameColor).name()));
}

} // namespace halyx
