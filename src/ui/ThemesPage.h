#pragma once

#include "themes/ThemeItems.h"

#include <QColor>
#include <QWidget>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSlider;
class QStackedWidget;

namespace halyx {

class Client;
class ThemeEditor;
class ThemePreview;

// The Themes page: create, open, edit, save and delete themes, see every change in a live
// preview, and say which chats use the theme.
class ThemesPage : public QWidget
{
    Q_OBJECT
public:
    explicit ThemesPage(Client &client, QWidget *parent = nullptr);

    ThemeEditor &editor() const { return *themes; }
    ThemePreview *preview() const { return previewPane; }
    // The caption of the item being edited (empty when none).
    QString currentItem() const { return current; }
    // Chooses an item of the list by its caption, as a click on it does.
    void chooseItem(const QString &caption);
    // A colour picked on the palette, with "Mix" or from the preview: it becomes the sample and,
    // when the current item is a colour, that item's value.
    void takeColour(const QColor &colour);
    QColor sampleColour() const { return sample; }

    QListWidget *itemList() const { return items; }
    QLabel *tipLabel() const { return tip; }
    QLabel *themeLabel() const { return title; }
    QPushButton *saveButton() const { return save; }
    QPushButton *deleteButton() const { return remove; }
    QListWidget *fontList() const { return fonts; }
    QListWidget *pictureList() const { return pictures; }
    QListWidget *useList() const { return uses; }
    QComboBox *useKindList() const { return useKinds; }
    QLineEdit *useArgument() const { return argument; }
    QLineEdit *textField() const { return text; }
    QSlider *sizeSlider() const { return size; }
    QSlider *marginSlider() const { return margin; }
    QButtonGroup *yesNo() const { return flag; }

private:
    QWidget *buildToolbar();
    QWidget *buildEditors();
    QWidget *buildUsesPanel();
    QWidget *buildColourPanel();
    void themeOpened();
    void themeClosed(const QString &caption);
    void showItem();
    void refreshUses();
    void chooseThemeFile();
    void chooseSaveFile();
    void setSample(const QColor &colour);

    Client &client;
    ThemeEditor *themes;
    QString current;
    QColor sample = Qt::black;

    QLabel *title = nullptr;
    QLabel *itemCaption = nullptr;
    QListWidget *items = nullptr;
    QStackedWidget *editors = nullptr;
    QLabel *tip = nullptr;
    QStackedWidget *previewArea = nullptr;
    ThemePreview *previewPane = nullptr;
    QPushButton *save = nullptr;
    QPushButton *remove = nullptr;
    // Editors
    QListWidget *uses = nullptr;
    QComboBox *useKinds = nullptr;
    QLabel *argumentLabel = nullptr;
    QLineEdit *argument = nullptr;
    QLineEdit *text = nullptr;
    QLabel *swatch = nullptr;
    QButtonGroup *flag = nullptr;
    QListWidget *fonts = nullptr;
    QSlider *size = nullptr;
    QLabel *sizeValue = nullptr;
    QSlider *margin = nullptr;
    QLabel *marginValue = nullptr;
    QListWidget *pictures = nullptr;
};

} // namespace halyx
