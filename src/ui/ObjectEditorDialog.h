#pragma once

#include "scripting/ObjectForm.h"

#include <QDialog>

class QButtonGroup;
class QLineEdit;
class QListWidget;

namespace halyx {

class FormatLineEdit;
class FormatTextEdit;

// The editor of one scripting object, laid out for its type ("Channel Auto-Greeter", "Auto Text
// Responder", ...). Opened window-modally; "Okay" writes the fields to the object file and
// emits saved, "Cancel" changes nothing.
class ObjectEditorDialog : public QDialog
{
    Q_OBJECT
public:
    ObjectEditorDialog(const QString &path, const ObjectForm &form, QWidget *parent = nullptr);

    static QString captionFor(ObjectType type);

    // The fields as "Okay" would save them.
    ObjectForm collected() const;

    QLineEdit *channelField() const;
    FormatLineEdit *messageField() const { return message; }
    FormatTextEdit *wordsField() const { return words; }
    QListWidget *listBox() const { return list; }
    QLineEdit *keywordField() const { return keyword; }
    QLineEdit *fileField() const { return file; }
    QButtonGroup *choiceButtons() const { return choice; }
    QButtonGroup *audienceButtons() const { return audience; }
    // Appends an entry as "Add" does once its small dialog returns.
    void addEntry(const QString &text);

Q_SIGNALS:
    void saved();

private:
    void save();
    void askForEntry();

    QString path;
    ObjectForm form;
    FormatLineEdit *channel = nullptr;
    FormatLineEdit *message = nullptr;
    FormatTextEdit *words = nullptr;
    QListWidget *list = nullptr;
    QLineEdit *keyword = nullptr;
    QLineEdit *file = nullptr;
    QButtonGroup *choice = nullptr;
    QButtonGroup *audience = nullptr;
};

} // namespace halyx
