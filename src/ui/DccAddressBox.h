#pragma once

#include <QGroupBox>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace halyx {

class Client;

// How other users reach this client for DCC: the address offers name ("Local address",
// "Address as the server sees it", "This address:"), the ports offers listen on, and passive
// offers for when nobody can connect in. Kept in the DCC section of halyx.ini.
class DccAddressBox : public QGroupBox
{
    Q_OBJECT
public:
    explicit DccAddressBox(Client &client, QWidget *parent = nullptr);

    QButtonGroup *addressChoice() const { return choice; }
    QLineEdit *givenAddress() const { return given; }
    QSpinBox *firstPort() const { return first; }
    QSpinBox *lastPort() const { return last; }
    QCheckBox *passiveBox() const { return passive; }
    // "Offering: ..." with the address offers name now.
    QLabel *offeredLabel() const { return offered; }

    // Shows the address offers name now.
    void showOffered();

private:
    Client &client;
    QButtonGroup *choice;
    QLineEdit *given;
    QSpinBox *first;
    QSpinBox *last;
    QCheckBox *passive;
    QLabel *offered;
};

} // namespace halyx
