#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

class QSslCertificate;

namespace halyx {

// Certificates the user chose to trust for a server although they could not be verified (a
// self-signed one, say): each kept as its SHA-256 fingerprint per host, in a file of the program
// folder ("host fingerprint" per line), so the next connect to that host goes through without
// asking, and a different certificate is noticed.
class CertificateTrust
{
public:
    enum class Verdict { Unknown, Trusted, Changed };

    static QString fileName() { return QStringLiteral("trustedcerts.txt"); }

    // Reads the kept fingerprints from path (a missing file holds none); later trusts are saved there.
    void load(const QString &path);

    Verdict check(const QString &host, const QByteArray &fingerprint) const;
    // Keeps fingerprint as the one certificate trusted for host; false when the file could not
    // be written (the trust then lasts until the program ends).
    bool trust(const QString &host, const QByteArray &fingerprint);

    static QByteArray fingerprintOf(const QSslCertificate &certificate);
    // "AB:CD:..." as certificate viewers show it.
    static QString displayed(const QByteArray &fingerprint);

private:
    QString path;
    QHash<QString, QByteArray> fingerprints; // lower-case host -> raw SHA-256
};

} // namespace halyx
