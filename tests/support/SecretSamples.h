#pragma once

#include "support/TestHome.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QString>

#include <gtest/gtest.h>

#include <array>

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

// Five synced dotfiles kept in ~/Dropbox, each linked from its usual place
// (git's credentials by a relative link), holding `contents` in the order
// aws, kube, gh, netrc, git-credentials. `h` is the home as the test names it.
inline ::testing::AssertionResult linkSyncedDotfiles(const TestHome& home, const QString& h,
                                                     const std::array<QByteArray, 5>& contents)
{
    home.write("Dropbox/aws/credentials", contents[0]);
    home.write("Dropbox/kube/config", contents[1]);
    home.write("Dropbox/gh/hosts.yml", contents[2]);
    home.write("Dropbox/netrc", contents[3]);
    home.write("Dropbox/git-credentials", contents[4]);
    QDir().mkpath(h + "/.config");
    const bool linked = QFile::link(h + "/Dropbox/aws", h + "/.aws") && QFile::link(h + "/Dropbox/kube", h + "/.kube")
                        && QFile::link(h + "/Dropbox/gh", h + "/.config/gh")
                        && QFile::link(h + "/Dropbox/netrc", h + "/.netrc")
                        && QFile::link("Dropbox/git-credentials", h + "/.git-credentials");
    return linked ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << "a link could not be made";
}

} // namespace SecretSamples
