#include "gui/remotesettingsbox.h"

#include "remote/remoteserver.h"
#include "remote/remotetoken.h"
#include "settings/settingsglobals.h"
#include "settings/settingsstore.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGridLayout>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkInterface>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>

#include <qrencode.h>

namespace {
constexpr int QR_QUIET = 4; // modules around the code
constexpr int QR_SCALE = 3; // screen pixels per module
} // namespace

RemoteSettingsBox::RemoteSettingsBox(QWidget* parent)
    : QGroupBox(parent), m_enabled(new QCheckBox(this)), m_address(new QComboBox(this)),
      m_port(new QSpinBox(this)), m_control(new QCheckBox(this)), m_link(new QLineEdit(this)),
      m_copy(new QPushButton(this)), m_qr(new QLabel(this)), m_lblAddress(new QLabel(this)),
      m_lblPort(new QLabel(this))
{
    setObjectName(QStringLiteral("groupBoxRemote"));
    m_enabled->setObjectName(QStringLiteral("checkBoxRemoteEnabled"));
    m_address->setObjectName(QStringLiteral("cboRemoteAddress"));
    m_port->setObjectName(QStringLiteral("spinRemotePort"));
    m_control->setObjectName(QStringLiteral("checkBoxRemoteControl"));
    m_link->setObjectName(QStringLiteral("leRemoteLink"));
    m_copy->setObjectName(QStringLiteral("btnRemoteCopy"));
    m_qr->setObjectName(QStringLiteral("lblRemoteQr"));
    m_address->setEditable(true);
    m_port->setRange(1, 65535);
    m_link->setReadOnly(true);

    auto* grid = new QGridLayout(this);
    grid->addWidget(m_enabled, 0, 0, 1, 4);
    grid->addWidget(m_lblAddress, 1, 0);
    grid->addWidget(m_address, 1, 1);
    grid->addWidget(m_lblPort, 1, 2);
    grid->addWidget(m_port, 1, 3);
    grid->addWidget(m_control, 2, 0, 1, 4);
    grid->addWidget(m_link, 3, 0, 1, 3);
    grid->addWidget(m_copy, 3, 3);
    grid->addWidget(m_qr, 0, 4, 4, 1);
    grid->setColumnStretch(1, 1);

    connect(m_enabled, &QCheckBox::toggled, this, &RemoteSettingsBox::onEnabledToggled);
    connect(m_address, &QComboBox::currentTextChanged, this, [this] {
        showLink();
        emit changed();
    });
    connect(m_port, QOverload<int>::of(&QSpinBox::valueChanged), this, [this] {
        showLink();
        emit changed();
    });
    connect(m_control, &QCheckBox::toggled, this, &RemoteSettingsBox::changed);
    connect(m_copy, &QPushButton::clicked, this,
            [this] { QApplication::clipboard()->setText(m_link->text()); });
    retranslate();
}

void RemoteSettingsBox::retranslate()
{
    setTitle(tr("Remote Page"));
    m_enabled->setText(tr("Show the print on a web page"));
    m_lblAddress->setText(tr("Address"));
    m_lblPort->setText(tr("Port"));
    m_control->setText(tr("The page may pause, resume and abort"));
    m_copy->setText(tr("Copy Link"));
}

QStringList RemoteSettingsBox::offeredAddresses()
{
    QStringList list{QStringLiteral("127.0.0.1")};
    for (const QHostAddress& a : QNetworkInterface::allAddresses()) {
        if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback())
            list << a.toString();
    }
    list.removeDuplicates();
    return list;
}

void RemoteSettingsBox::fill()
{
    const QSignalBlocker b1(m_enabled), b2(m_address), b3(m_port), b4(m_control);
    m_address->clear();
    m_address->addItems(offeredAddresses());
    m_address->setCurrentText(SETTINGS_REMOTE_ADDRESS);
    m_port->setValue(SETTINGS_REMOTE_PORT);
    m_control->setChecked(SETTINGS_REMOTE_CONTROL);
    m_enabled->setChecked(SETTINGS_REMOTE_ENABLED);
    m_token = SETTINGS_REMOTE_TOKEN;
    showLink();
}

void RemoteSettingsBox::onEnabledToggled(bool on)
{
    // The first switch-on makes the token; it stays the same afterwards, so a link once given
    // keeps working.
    if (on && !RemoteToken::isUsable(m_token.toLatin1()))
        m_token = QString::fromLatin1(RemoteToken::make());
    showLink();
    emit changed();
}

void RemoteSettingsBox::save(SettingsStore& store)
{
    const QString& r = SETTINGS_REMOTE_SECTION;
    store.setParameter(SETTINGS_PARAMETER_REMOTE_ENABLED, m_enabled->isChecked(), r);
    // An address that is not one keeps the stored one.
    const QHostAddress address(m_address->currentText().trimmed());
    store.setParameter(SETTINGS_PARAMETER_REMOTE_ADDRESS,
                       address.isNull() ? SETTINGS_REMOTE_ADDRESS : address.toString(), r);
    store.setParameter(SETTINGS_PARAMETER_REMOTE_PORT, m_port->value(), r);
    if (!m_token.isEmpty())
        store.setParameter(SETTINGS_PARAMETER_REMOTE_TOKEN, m_token, r);
    store.setParameter(SETTINGS_PARAMETER_REMOTE_CONTROL, m_control->isChecked(), r);
}

void RemoteSettingsBox::showLink()
{
    const bool on = m_enabled->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{m_address, m_port, m_control, m_link,
                                                      m_lblAddress, m_lblPort})
        w->setEnabled(on);
    const QHostAddress address(m_address->currentText().trimmed());
    // Copy Link only while there is a link: copying an empty one would clear the clipboard.
    m_copy->setEnabled(false);
    if (!on || address.isNull() || m_token.isEmpty()) {
        m_link->clear();
        m_qr->clear();
        return;
    }
    const QString link = RemoteServer::link(address, quint16(m_port->value()), m_token.toLatin1());
    m_link->setText(link);
    m_copy->setEnabled(true);
    const QImage code = qrCode(link);
    m_qr->setPixmap(code.isNull() ? QPixmap()
                                  : QPixmap::fromImage(code.scaled(code.size() * QR_SCALE)));
}

QImage RemoteSettingsBox::qrCode(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    QRcode* code = QRcode_encodeString(utf8.constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1);
    if (!code)
        return QImage();
    const int n = code->width;
    QImage image(n + 2 * QR_QUIET, n + 2 * QR_QUIET, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            if (code->data[y * n + x] & 1)
                image.setPixel(x + QR_QUIET, y + QR_QUIET, qRgb(0, 0, 0));
    QRcode_free(code);
    return image;
}
