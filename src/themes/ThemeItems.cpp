/*
 * Builds, once, the ordered table of settings the theme editor offers: each item has a caption, an
 * editor kind, the part it affects, a help tip and, for most items, a function returning a
 * reference to the matching Theme field. Small builders fill one accessor each, addKindItems
 * repeats the five font items for each line kind, and build appends everything in order. all keeps
 * the table for the program's life and find looks items up by caption. The last helpers give the
 * fonts the entry line accepts and test whether margins leave enough text area.
 */
#include "themes/ThemeItems.h"

namespace halyx::ThemeItems {

namespace {

// Appended to every colour tip except BackColor's, which spells a similar ending itself; the two
// leading spaces let it follow a sentence's full stop.
const QString colourTail = QStringLiteral(
    "  You can select a color by either 1) Left-clicking on the Color Pallette.  2)  Clicking on the Mix button.  "
    "3)  Right-Click on the background of the chat window to sample a color.");

// Each tip builder fills %1 with the words passed in; ignoreTip's text holds %1 twice and arg
// fills both with the same words.
QString boldTip(const QString &whose)
{
    return QStringLiteral("Select Yes if you want %1 to be bold.  Select No if you don't want it to be bold.").arg(whose);
}

QString italicTip(const QString &whose)
{
    return QStringLiteral("Select Yes if you want %1 to be italic.  Select No if you don't want it to be italic.").arg(whose);
}

QString ignoreTip(const QString &what)
{
    return QStringLiteral("Select Yes if you dont't want Mirc %1 to be displayed.  Select No if you want Mirc %1 displayed.")
        .arg(what);
}

QString fontTip(const QString &what)
{
    return QStringLiteral("Select the font for %1.  If another person uses this theme and they don't have the font, it will "
                          "substitute a font.")
        .arg(what);
}

QString marginTip(const QString &edge)
{
    return QStringLiteral("Move the slider bar above to change the %1 Margin for the Chat Text.").arg(edge);
}

QString sizeTip(const QString &whose)
{
    return QStringLiteral("Move the slider bar above to change the size of the font for %1.").arg(whose);
}

// A separator is only a caption line: Part::None, an empty tip and no accessor set.
Item separator(const char *caption)
{
    return Item{QString::fromLatin1(caption), Editor::Separator, Part::None, QString()};
}

// Accessors are plain function pointers returning a reference into a Theme, so one item both reads
// and changes its field; the lambdas passed carry no captures, which lets them convert to such
// pointers.
Item number(const QString &caption, Editor editor, Part part, const QString &tip, int &(*field)(Theme &))
{
    Item item{caption, editor, part, tip};
    item.number = field;
    return item;
}

// A colour item is a number item whose editor is Colour, so colours share the int accessor with
// sizes and margins.
Item colour(const QString &caption, Part part, const QString &tip, int &(*field)(Theme &))
{
    return number(caption, Editor::Colour, part, tip, field);
}

// Every flag item affects the transcript, so Part is fixed here rather than passed.
Item flag(const QString &caption, const QString &tip, bool &(*field)(Theme &))
{
    Item item{caption, Editor::Flag, Part::Transcript, tip};
    item.flag = field;
    return item;
}

// Text accessors serve the description, the author and every font name.
Item text(const QString &caption, Editor editor, Part part, const QString &tip, QString &(*field)(Theme &))
{
    Item item{caption, editor, part, tip};
    item.text = field;
    return item;
}

// The three kinds of text share their items; only the captions, tips and fields differ.
template <LineKind Kind>
void addKindItems(QList<Item> &items, const QString &name, const QString &colourTip, const QString &whose,
                  const QString &fontWhat, const QString &sizeWhose)
{
    // Kind is a template argument rather than a parameter, so each lambda names it without
    // capturing it and still converts to a function pointer. Each kind gets Font, Font Size, Font
    // Color, Bold and Italic, in that order, with the kind's name before each caption, e.g. "Other
    // Font Size".
    items << text(name + QStringLiteral(" Font"), Editor::Font, Part::Transcript, fontTip(fontWhat),
                  [](Theme &t) -> QString & { return t.kind(Kind).fontName; })
          << number(name + QStringLiteral(" Font Size"), Editor::Size, Part::Transcript, sizeTip(sizeWhose),
                    [](Theme &t) -> int & { return t.kind(Kind).size; })
          << colour(name + QStringLiteral(" Font Color"), Part::Transcript, colourTip + colourTail,
                    [](Theme &t) -> int & { return t.kind(Kind).colour; })
          << flag(name + QStringLiteral(" Bold"), boldTip(whose), [](Theme &t) -> bool & { return t.kind(Kind).bold; })
          << flag(name + QStringLiteral(" Italic"), italicTip(whose),
                  [](Theme &t) -> bool & { return t.kind(Kind).italic; });
}

QList<Item> build()
{
    // Items appear in the order appended: 53 in all, four of them separators.
    QList<Item> items;
    // "What uses this Theme?" and "Background Pic" are built without an accessor, unlike the other
    // value items. The four margin items follow in the order Top, Bottom, Left, Right, unlike the
    // Margins fields, each pointing at one edge.
    items << Item{QStringLiteral("What uses this Theme?"), Editor::Uses, Part::None,
                  QStringLiteral("What do you want to use this theme with?")}
          << separator("-------------")
          << text(QStringLiteral("Description"), Editor::Text, Part::None,
                  QStringLiteral("Enter a Description of your theme and other info such as where to find more of your "
                                 "themes, how and when it was created, how to contact you, your personal thoughts, etc.  "
                                 "You can leave it blank if desired."),
                  [](Theme &t) -> QString & { return t.description; })
          << text(QStringLiteral("Author"), Editor::Text, Part::None,
                  QStringLiteral("Enter your Name or NickName so others will know who made this theme.  You can leave it "
                                 "blank if desired."),
                  [](Theme &t) -> QString & { return t.author; })
          << separator("-------------")
          << colour(QStringLiteral("BackColor"), Part::Transcript,
                    QStringLiteral("Select a Background Color.  This will be visible if you don't select a Tile.  You can "
                                   "select a color by either 1) Left-clicking on the Color Pallette.  2)  Clicking on the "
                                   "Mix button.  3)  Right-Click on the background of the chat window to sample."),
                    [](Theme &t) -> int & { return t.backColour; })
          << Item{QStringLiteral("Background Pic"), Editor::Picture, Part::Transcript,
                  QStringLiteral("Select the Background Picture.  You can stretch the picture or tile it to fill the Chat "
                                 "Text window.  To make a Picture, use your favorite  graphics program to make an image in "
                                 "the .bmp format.  Try to have a max. of 256 colors in the image.  A good size for a "
                                 "Picture to be stretched is 600x600 pixels.  You must place that image in the /themes "
                                 "folder where you installed HalyxIRC")}
          << flag(QStringLiteral("Background Stretch"),
                  QStringLiteral("Select Yes if you want to stretch the Background Pic to fit the chat window.  Select No "
                                 "if you want it to Tile until it fills the chat window."),
                  [](Theme &t) -> bool & { return t.picture.stretch; })
          << number(QStringLiteral("Top Margin"), Editor::Margin, Part::Transcript, marginTip(QStringLiteral("Top")),
                    [](Theme &t) -> int & { return t.margins.top; })
          << number(QStringLiteral("Bottom Margin"), Editor::Margin, Part::Transcript, marginTip(QStringLiteral("Bottom")),
                    [](Theme &t) -> int & { return t.margins.bottom; })
          << number(QStringLiteral("Left Margin"), Editor::Margin, Part::Transcript, marginTip(QStringLiteral("Left")),
                    [](Theme &t) -> int & { return t.margins.left; })
          << number(QStringLiteral("Right Margin"), Editor::Margin, Part::Transcript, marginTip(QStringLiteral("Right")),
                    [](Theme &t) -> int & { return t.margins.right; });
    // The three kinds follow the margins in the order You, Other, Server, each with its own
    // wording for the tips.
    addKindItems<LineKind::You>(items, QStringLiteral("You"), QStringLiteral("Select a Color for the text that you type."),
                                QStringLiteral("text that you type"), QStringLiteral("the text that you type"),
                                QStringLiteral("text that you type"));
    addKindItems<LineKind::Other>(items, QStringLiteral("Other"),
                                  QStringLiteral("Select a Color for the text that other people type."),
                                  QStringLiteral("text that other people type"),
                                  QStringLiteral("the text that other people type"),
                                  QStringLiteral("text that other people type"));
    addKindItems<LineKind::Server>(items, QStringLiteral("Server"),
                                   QStringLiteral("Select a Color for the text that is from the Server."),
                                   QStringLiteral("text from the server"), QStringLiteral("the server text"),
                                   QStringLiteral("text from the server"));
    // After the kinds come the link and selection colours, the five ignore flags, then the nick
    // list's items (Part::NickList) and the entry line's (Part::Entry), each of the last two
    // groups after a separator.
    items << colour(QStringLiteral("Link Color"), Part::Transcript, QStringLiteral("Select a Color for Links.") + colourTail,
                    [](Theme &t) -> int & { return t.linkColour; })
          << colour(QStringLiteral("Select BackColor"), Part::Transcript,
                    QStringLiteral("Choose a Color the background of Selected Text.") + colourTail,
                    [](Theme &t) -> int & { return t.selectBackColour; })
          << colour(QStringLiteral("Select Text Color"), Part::Transcript,
                    QStringLiteral("Choose a Color for Selected Text.") + colourTail,
                    [](Theme &t) -> int & { return t.selectTextColour; })
          << flag(QStringLiteral("Ignore Mirc Bold"), ignoreTip(QStringLiteral("Bold text")),
                  [](Theme &t) -> bool & { return t.ignored.bold; })
          << flag(QStringLiteral("Ignore Mirc Undln."), ignoreTip(QStringLiteral("Underlined text")),
                  [](Theme &t) -> bool & { return t.ignored.underline; })
          << flag(QStringLiteral("Ignore Mirc Revs."), ignoreTip(QStringLiteral("Reverse text")),
                  [](Theme &t) -> bool & { return t.ignored.reverse; })
          << flag(QStringLiteral("Ignore Mirc Textcolor"), ignoreTip(QStringLiteral("Color text")),
                  [](Theme &t) -> bool & { return t.ignored.textColour; })
          << flag(QStringLiteral("Ignore Mirc BackColor"), ignoreTip(QStringLiteral("Background Colors")),
                  [](Theme &t) -> bool & { return t.ignored.backColour; })
          << separator("------------")
          << text(QStringLiteral("List Font"), Editor::Font, Part::NickList, fontTip(QStringLiteral("the Nickname List text")),
                  [](Theme &t) -> QString & { return t.nickList.fontName; })
          << number(QStringLiteral("List Font Size"), Editor::Size, Part::NickList,
                    QStringLiteral("Move the slider bar above to change the size of the Nickname List text."),
                    [](Theme &t) -> int & { return t.nickList.fontSize; })
          << colour(QStringLiteral("List BackColor"), Part::NickList,
                    QStringLiteral("Choose a Background Color for the Nickname List.") + colourTail,
                    [](Theme &t) -> int & { return t.nickList.backColour; })
          << colour(QStringLiteral("List Select BackColor"), Part::NickList,
                    QStringLiteral("Choose a Background Color for Selected Text in the Nickname List.") + colourTail,
                    [](Theme &t) -> int & { return t.nickList.selectBackColour; })
          << colour(QStringLiteral("List Select Text Color"), Part::NickList,
                    QStringLiteral("Choose a Color for Selected Text in the Nickname List.") + colourTail,
                    [](Theme &t) -> int & { return t.nickList.selectTextColour; })
          << colour(QStringLiteral("List Op BackColor"), Part::NickList,
                    QStringLiteral("Choose a Background Color for Ops in the Nickname List.") + colourTail,
                    [](Theme &t) -> int & { return t.nickList.opBackColour; })
          << colour(QStringLiteral("List Op Text Color"), Part::NickList,
                    QStringLiteral("Choose a Text Color for Ops in the Nickname List.") + colourTail,
                    [](Theme &t) -> int & { return t.nickList.opTextColour; })
          << colour(QStringLiteral("List Voice BackColor"), Part::NickList,
                    QStringLiteral("Choose a Background Color for Voice in the Nickname List.") + colourTail,
                    [](Theme &t) -> int & { return t.nickList.voiceBackColour; })
          << colour(QStringLiteral("List Voice Text Color"), Part::NickList,
                    QStringLiteral("Choose a Text Color for Voice in the Nickname List.") + colourTail,
                    [](Theme &t) -> int & { return t.nickList.voiceTextColour; })
          << colour(QStringLiteral("List Slime BackColor"), Part::NickList,
                    QStringLiteral("Choose a Background Color for Normal Users in the Nickname List.") + colourTail,
                    [](Theme &t) -> int & { return t.nickList.slimeBackColour; })
          << colour(QStringLiteral("List Slime Text Color"), Part::NickList,
                    QStringLiteral("Choose a Text Color for Normal Users in the Nickname List.") + colourTail,
                    [](Theme &t) -> int & { return t.nickList.slimeTextColour; })
          << colour(QStringLiteral("List Me Text Color"), Part::NickList,
                    QStringLiteral("Choose a Text Color for your Nickname in the Nickname List.") + colourTail,
                    [](Theme &t) -> int & { return t.nickList.meTextColour; })
          << separator("------------")
          << text(QStringLiteral("Text Entry Font"), Editor::Font, Part::Entry,
                  QStringLiteral("Select the font for the text where you type.  You can only use Courier, System, MS Sans "
                                 "Serif, Ms Serif or Fixedsys."),
                  [](Theme &t) -> QString & { return t.entry.fontName; })
          << number(QStringLiteral("Text Entry Font Size"), Editor::Size, Part::Entry,
                    QStringLiteral("Move the slider bar above to change the size of the font for the text where you type."),
                    [](Theme &t) -> int & { return t.entry.fontSize; })
          << colour(QStringLiteral("Text Entry Color"), Part::Entry,
                    QStringLiteral("Choose a Text Color for where you type in text.") + colourTail,
                    [](Theme &t) -> int & { return t.entry.textColour; })
          << colour(QStringLiteral("Text Entry BackColor"), Part::Entry,
                    QStringLiteral("Choose a Background Color for where you type in text.") + colourTail,
                    [](Theme &t) -> int & { return t.entry.backColour; });
    return items;
}

} // namespace

const QList<Item> &all()
{
    // Built on the first call only; a function-local static is initialised once even with several
    // threads, and the list never changes afterwards, so the reference from all and pointers from
    // find stay valid.
    static const QList<Item> items = build();
    return items;
}

const Item *find(const QString &caption)
{
    // A linear, case-sensitive search that returns the first item with an equal caption, so each
    // pair of separators with the same dashes is found as its first one; an unknown caption gives
    // null.
    for (const Item &item : all())
        if (item.caption == caption)
            return &item;
    return nullptr;
}

QStringList entryFonts()
{
    // The five fonts the Text Entry Font tip names, spelled as here.
    return {QStringLiteral("Courier"), QStringLiteral("System"), QStringLiteral("MS Sans Serif"), QStringLiteral("MS Serif"),
            QStringLiteral("Fixedsys")};
}

bool isEntryFont(const QString &family)
{
    // An exact, case-sensitive match: "Courier" passes, "courier" does not.
    return entryFonts().contains(family);
}

bool marginsFit(const Margins &margins, int width, int height)
{
    // Margins are thousandths of the length; the product is formed in 64 bits before dividing, and
    // the result is cut toward zero. Example: width 400 with left 5 and right 995 gives 2 and 398
    // pixels, a text width of 396 that must reach narrowestTextArea; the height is checked the
    // same way against lowestTextArea.
    const auto pixels = [](int value, int length) { return int(qint64(value) * length / 1000); };
    return pixels(margins.right, width) - pixels(margins.left, width) >= narrowestTextArea
        && pixels(margins.bottom, height) - pixels(margins.top, height) >= lowestTextArea;
}

} // namespace halyx::ThemeItems
