#include "tools/Keyring.h"

#include <qt6keychain/keychain.h>

namespace halyx {

namespace {

QString errorText(const QKeychain::Job &job)
{
    const QString reason = job.errorString().trimmed();
    return reason.isEmpty() ? QStringLiteral("the desktop keyring answered with error %1").arg(int(job.error())) : reason;
}

// A job belongs to nobody: the keyring library still calls into it after its request returns,
// so deleting it early (with the client, say) would leave that call a freed object. It deletes
// itself once finished; the connections below end with this object.
template <typename Job>
Job *newJob()
{
    return new Job(Keyring::service());
}

} // namespace

void Keyring::read(const QString &key, std::function<void(const ReadResult &)> done)
{
    auto *job = newJob<QKeychain::ReadPasswordJob>();
    job->setInsecureFallback(false);
    job->setKey(key);
    connect(job, &QKeychain::Job::finished, this, [done](QKeychain::Job *finished) {
        auto *reader = static_cast<QKeychain::ReadPasswordJob *>(finished);
        ReadResult result;
        if (reader->error() == QKeychain::NoError) {
            result.found = true;
            result.secret = reader->textData();
        } else if (reader->error() != QKeychain::EntryNotFound) {
            result.error = errorText(*reader);
        }
        done(result);
    });
    job->start();
}

void Keyring::write(const QString &key, const QString &secret, std::function<void(const QString &)> done)
{
    auto *job = newJob<QKeychain::WritePasswordJob>();
    job->setInsecureFallback(false);
    job->setKey(key);
    job->setTextData(secret);
    connect(job, &QKeychain::Job::finished, this, [done](QKeychain::Job *finished) {
        if (done)
            done(finished->error() == QKeychain::NoError ? QString() : errorText(*finished));
    });
    job->start();
}

void Keyring::remove(const QString &key, std::function<void(const QString &)> done)
{
    auto *job = newJob<QKeychain::DeletePasswordJob>();
    job->setInsecureFallback(false);
    job->setKey(key);
    connect(job, &QKeychain::Job::finished, this, [done](QKeychain::Job *finished) {
        if (done)
            done(finished->error() == QKeychain::NoError || finished->error() == QKeychain::EntryNotFound
                     ? QString()
                     : errorText(*finished));
    });
    job->start();
}

} // namespace halyx
