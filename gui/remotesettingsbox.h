#pragma once
// The settings dialog's "Remote Page" group: serving the page on or off, the address (the
// machine's own addresses offered) and port, whether the page may pause, resume and abort, and
// the link with its token (made at random the first time the page is switched on), to copy or
// to scan as a QR code. Reads the settings globals; writes through the dialog's store. GUI
// thread only.

#include <QGroupBox>
#include <QImage>
#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class SettingsStore;

class RemoteSettingsBox : public QGroupBox
{
    Q_OBJECT
public:
    explicit RemoteSettingsBox(QWidget* parent = nullptr);

    void fill();                     // from the settings globals
    void save(SettingsStore& store); // the form's values (without flushing)
    void retranslate();

    // The link's QR code, one pixel per module with a 4-module quiet zone; null when the text
    // cannot be encoded.
    static QImage qrCode(const QString& text);
    // 127.0.0.1 first, then the machine's other IPv4 addresses.
    static QStringList offeredAddresses();

signals:
    void changed();

private:
    void showLink();
    void onEnabledToggled(bool on);

    QCheckBox* m_enabled;
    QComboBox* m_address;
    QSpinBox* m_port;
    QCheckBox* m_control;
    QLineEdit* m_link;
    QPushButton* m_copy;
    QLabel* m_qr;
    QLabel* m_lblAddress;
    QLabel* m_lblPort;
    QString m_token; // the form's token: the stored one, or the one made when switched on
};
