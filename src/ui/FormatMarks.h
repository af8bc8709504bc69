#pragma once

#include <QObject>

class QLineEdit;
class QPlainTextEdit;

namespace halyx {

// Shows the user's format characters (bold, underline, reverse, colour, plain) in a text field as
// small marked letters B, U, R, K, O in place of the blank box the fonts draw for them. It paints
// over the field after the field has painted itself; the text stays as it is. Owned by the field.
class FormatMarks : public QObject
{
    Q_OBJECT
public:
    static void install(QLineEdit *field);
    static void install(QPlainTextEdit *field);

    // The letter shown for a format character, or a null QChar for any other character.
    static QChar letterFor(QChar character);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    FormatMarks(QWidget *painted, QLineEdit *line, QPlainTextEdit *text);
    void paintMarks();

    QWidget *surface;
    QLineEdit *lineField;
    QPlainTextEdit *textField;
    bool painting = false;
};

} // namespace halyx
