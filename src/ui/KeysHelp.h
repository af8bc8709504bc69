#pragma once

#include <QDialog>
#include <QList>
#include <QString>

namespace halyx {

// The keyboard keys of the chat windows, listed on the help page. One table, so the page always
// says what the keys do.
namespace KeysHelp {

struct Entry
{
    QString keys;
    QString action;
};

const QList<Entry> &entries();

} // namespace KeysHelp

// The help page that lists the keys (F1, or the "Keys" button at the bottom of the window).
class KeysDialog : public QDialog
{
    Q_OBJECT
public:
    explicit KeysDialog(QWidget *parent = nullptr);
};

} // namespace halyx
