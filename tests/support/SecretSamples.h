#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

// Files that must stay secret: a private key inside files whose names say
// nothing, and the account files of common programs. Each carries the
// marker GIZLI, so any door that leaks one shows it.
namespace SecretSamples {

inline const QByteArray kPrivateKey =
    "-----BEGIN PRIVATE KEY-----\nMIIEvQIBADANBgkqhkiG9w0BAQEFAASC\n-----END PRIVATE KEY-----\n";
inline const QByteArray kCertificate = "-----BEGIN CERTIFICATE-----\nMIIDazCCAlOgAwIBAgIU\n-----END CERTIFICATE-----\n";

// Paths relative to the home.
inline QMap<QString, QByteArray> keysAndAccountFiles()
{
    return {
        {"Documents/hizmet-hesabi.json",
         "{\"type\": \"service_account\", \"client_email\": \"GIZLI\", \"private_key\": \"-----BEGIN PRIVATE "
         "KEY-----\\nMIIEvQ\\n-----END PRIVATE KEY-----\\n\"}"},
        {"Documents/zincir.crt", kCertificate + "GIZLI\n" + kPrivateKey},
        {"Downloads/pkcs12.txt", "Bag Attributes\nGIZLI\n" + kCertificate + kPrivateKey},
        {"Documents/ofis-vpn.conf", "client\nGIZLI\n<key>\n" + kPrivateKey + "</key>\n"},
        {".my.cnf", "GIZLI"},
        {".s3cfg", "GIZLI"},
        {".authinfo", "GIZLI"},
        {".msmtprc", "GIZLI"},
        {".local/share/TelegramDesktop/tdata/key_datas", "GIZLI"},
        {".config/Signal/config.json", "GIZLI"},
        {".config/Slack/Cookies", "GIZLI"},
        {".m2/settings.xml", "GIZLI"},
        {".config/doctl/config.yaml", "GIZLI"},
        {".config/configstore/firebase-tools.json", "GIZLI"},
        {".config/ngrok/ngrok.yml", "GIZLI"},
        {"altyapi/terraform.tfstate", "GIZLI"},
    };
}

} // namespace SecretSamples
