/*
 * Keeps one SHA-256 fingerprint per lower-cased host, read by load from a text file of "host
 * hexdigest" lines and rewritten whole by trust. load sets the file path, so until it has run,
 * trust keeps the fingerprint only in memory and returns false. check compares a presented
 * fingerprint with the kept one. fingerprintOf and displayed turn a certificate into its raw
 * digest and into colon-separated upper-case hex.
 */
#include "net/CertificateTrust.h"

#include "base/AtomicFile.h"

#include <QFile>
#include <QSslCertificate>
#include <QStringList>

#include <algorithm>

namespace halyx {

void CertificateTrust::load(const QString &filePath)
{
    path = filePath;
    // Cleared before the open, so a missing or unreadable file leaves no trusts from an earlier
    // load.
    fingerprints.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray &line : lines) {
        // Trimming also removes the CR of the "\r\n" that trust writes; doubled spaces or extra
        // fields give more than two fields, and that line is skipped.
        const QList<QByteArray> fields = line.trimmed().split(' ');
        if (fields.size() != 2)
            continue;
        const QByteArray digest = QByteArray::fromHex(fields.at(1));
        // A line that is not a whole SHA-256 digest is not a trust.
        if (digest.size() == 32)
            fingerprints.insert(QString::fromUtf8(fields.at(0)).toLower(), digest);
    }
}

CertificateTrust::Verdict CertificateTrust::check(const QString &host, const QByteArray &fingerprint) const
{
    const auto found = fingerprints.constFind(host.toLower());
    if (found == fingerprints.constEnd())
        return Verdict::Unknown;
    // An empty fingerprint never matches, so a null certificate under a known host gives Changed,
    // not Trusted.
    return *found == fingerprint && !fingerprint.isEmpty() ? Verdict::Trusted : Verdict::Changed;
}

bool CertificateTrust::trust(const QString &host, const QByteArray &fingerprint)
{
    // The entry replaces any earlier one for the host before the write, so the trust holds for
    // this run even when saving fails.
    fingerprints.insert(host.toLower(), fingerprint);
    if (path.isEmpty())
        return false;
    QStringList hosts = fingerprints.keys();
    // Sorting makes the file's order independent of the hash order.
    std::sort(hosts.begin(), hosts.end());
    QByteArray text;
    for (const QString &name : hosts)
        text += name.toUtf8() + ' ' + fingerprints.value(name).toHex() + "\r\n";
    return saveFileAtomically(path, text);
}

QByteArray CertificateTrust::fingerprintOf(const QSslCertificate &certificate)
{
    return certificate.isNull() ? QByteArray() : certificate.digest(QCryptographicHash::Sha256);
}

QString CertificateTrust::displayed(const QByteArray &fingerprint)
{
    return QString::fromLatin1(fingerprint.toHex(':').toUpper());
}

} // namespace halyx
