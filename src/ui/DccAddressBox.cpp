/*
 * Builds the DCC connection group box from the client's settings and writes each change straight
 * back into them: the address choice, the typed address (trimmed), the port range and passive
 * mode. showOffered rebuilds the label that tells what is offered, from the client's offer address
 * and the address the server reports. It runs at construction, on each choice or address edit,
 * when the server-seen address is learned and when the connection state changes.
 */
#include "ui/DccAddressBox.h"

#include "app/Client.h"
#include "base/Settings.h"
#include "dcc/ServerSeenAddress.h"
#include "net/ServerConnection.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>

namespace halyx {

DccAddressBox::DccAddressBox(Client &owner, QWidget *parent)
    : QGroupBox(QStringLiteral("How Other Users Reach You for DCC"), parent)
    , client(owner)
    , choice(new QButtonGroup(this))
{
    Settings &values = client.settings();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Address offered in DCC Chats and Files:"), this));
    const QStringList captions{QStringLiteral("Local address"), QStringLiteral("Address as the server sees it"),
                               QStringLiteral("This address:")};
    // Button ids are the caption positions 0 to 2, stored as DccAddressChoice values; the button
    // matching the stored choice starts checked.
    for (int id = 0; id < captions.size(); ++id) {
        auto *button = new QRadioButton(captions.at(id), this);
        choice->addButton(button, id);
        button->setChecked(id == int(values.dccAddressChoice));
        // Only the third pass builds the address line edit beside its button. given exists only
        // because there are three captions, and the connect and showOffered below rely on it.
        if (id < 2) {
            layout->addWidget(button);
            continue;
        }
        auto *row = new QHBoxLayout;
        given = new QLineEdit(values.dccGivenAddress, this);
        given->setAccessibleName(QStringLiteral("This address"));
        given->setPlaceholderText(QStringLiteral("203.0.113.7 or 2001:db8::7"));
        row->addWidget(button);
        row->addWidget(given, 1);
        layout->addLayout(row);
    }
    choice->button(1)->setToolTip(QStringLiteral("Behind a home router: the router's public address, learned from the server after login"));

    offered = new QLabel(this);
    offered->setObjectName(QStringLiteral("offeredAddress"));
    offered->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(offered);

    auto *ports = new QHBoxLayout;
    first = new QSpinBox(this);
    last = new QSpinBox(this);
    // The range 1 to 65535 covers every port number.
    for (QSpinBox *box : {first, last})
        box->setRange(1, 65535);
    first->setValue(values.dccFirstPort);
    last->setValue(values.dccLastPort);
    first->setAccessibleName(QStringLiteral("First port"));
    last->setAccessibleName(QStringLiteral("Last port"));
    ports->addWidget(new QLabel(QStringLiteral("Listen on Ports"), this));
    ports->addWidget(first);
    ports->addWidget(new QLabel(QStringLiteral("to"), this));
    ports->addWidget(last);
    ports->addStretch(1);
    layout->addLayout(ports);

    passive = new QCheckBox(QStringLiteral("Passive DCC: the other user listens (when nobody can connect to you)"), this);
    passive->setChecked(values.dccPassive);
    layout->addWidget(passive);

    connect(choice, &QButtonGroup::idClicked, this, [this](int id) {
        client.settings().dccAddressChoice = DccAddressChoice(id);
        showOffered();
    });
    connect(given, &QLineEdit::textChanged, this, [this](const QString &text) {
        client.settings().dccGivenAddress = text.trimmed();
        showOffered();
    });
    // The range stays whole: moving one end past the other moves that one too.
    connect(first, &QSpinBox::valueChanged, this, [this](int value) {
        // Setting last runs last's own handler, which stores it too. With 5000 to 5010, raising
        // first to 5020 saves both ends as 5020.
        if (last->value() < value)
            last->setValue(value);
        client.settings().dccFirstPort = value;
    });
    connect(last, &QSpinBox::valueChanged, this, [this](int value) {
        if (first->value() > value)
            first->setValue(value);
        client.settings().dccLastPort = value;
    });
    connect(passive, &QCheckBox::toggled, this, [this](bool on) { client.settings().dccPassive = on; });
    connect(&client.serverSeenAddress(), &ServerSeenAddress::learnedAddress, this, &DccAddressBox::showOffered);
    connect(&client.connection(), &ServerConnection::stateChanged, this, &DccAddressBox::showOffered);
    showOffered();
}

void DccAddressBox::showOffered()
{
    // QHostAddress parses the typed text; a null result means it is not an IP address, such as a
    // host name.
    const bool givenUsable = !QHostAddress(given->text().trimmed()).isNull();
    // The address field is editable only while "This address:" is chosen.
    given->setEnabled(choice->checkedId() == int(DccAddressChoice::Given));
    QString text;
    const QString address = client.dccOfferAddress();
    // When the client has no offer address yet, explanatory text is shown in its place.
    if (address.isEmpty())
        text = QStringLiteral("Offering: the address of the connection, once connected");
    else
        text = QStringLiteral("Offering: ") + address;
    const QString seen = client.serverSeenAddress().address();
    if (!seen.isEmpty())
        text += QStringLiteral("  (the server sees ") + seen + u')';
    // The warning appears only when the typed address is both chosen and unparsable.
    if (choice->checkedId() == int(DccAddressChoice::Given) && !givenUsable)
        text += QStringLiteral("  - This address is not an IP address; the local address is offered.");
    offered->setText(text);
}

} // namespace halyx
